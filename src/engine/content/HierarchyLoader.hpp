#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/ContentContext.hpp"
#include "engine/core/StringMap.hpp"

namespace engine {

class Component;
class Scene;
class SceneObject;
class Transform;
class World;

// Builds scene objects from a scene or template file:
//
//   {"objects": [
//     {"id": "manager", "name": "LevelManager", "tag": "Untagged", "active": true,
//      "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//      "components": [{"type": "LevelManager", "fields": {"hasCutscene": true}}],
//      "children": [ ...objects... ]},
//     {"template": "Templates/Robot", "id": "robot", "transform": {...},
//      "overrides": {"DestroyOnDeath": {"delay": 2}}}
//   ]}
//
// A template file has the same form with exactly one object. Objects refer to each other by id
// within the file. Everything is built and every field set before any object comes to life.
// Problems are reported one line each; what can be built is built.
class HierarchyLoader final : public ContentContext {
 public:
  // How deep objects may nest, a root being level 1, counting the objects that template instances
  // bring. Deeper objects are left out with one error line; the rest of the file loads.
  static constexpr size_t kMaxObjectDepth = 128;

  HierarchyLoader(World& world, std::filesystem::path file);

  // The file's objects as new roots of `scene`, brought to life when the scene is live.
  std::vector<SceneObject*> BuildScene(const nlohmann::json& document, Scene& scene);
  // The single object of a template file, placed in the template store; null when there is none.
  // A file that does not hold exactly one object is reported through `asker` (the instance or field
  // that asked for the template) when given, so that one line names both.
  SceneObject* BuildTemplate(const nlohmann::json& document, LoadContext* asker = nullptr);

  SceneObject* FindObject(std::string_view id) override;

 private:
  struct PendingFields {
    Component* component;
    const nlohmann::json* fields;
    std::string object;
  };

  std::vector<std::unique_ptr<SceneObject>> BuildAll(const nlohmann::json& document, Scene& scene);
  // `depth` is the level the new object takes, a root being 1.
  std::unique_ptr<SceneObject> Build(const nlohmann::json& entry, Scene& scene, size_t depth);
  // An object with its components, without its children.
  std::unique_ptr<SceneObject> BuildObject(const nlohmann::json& entry, Scene& scene);
  void BuildChildren(const nlohmann::json& children, Scene& scene, SceneObject& object, size_t depth);
  std::unique_ptr<SceneObject> BuildInstance(const nlohmann::json& entry, Scene& scene, size_t depth);
  void BuildComponents(const nlohmann::json& list, SceneObject& object);
  void ReadOverrides(const nlohmann::json& overrides, SceneObject& object);
  // Per-use changes of objects inside an instance, by their path below its root ("Panel/Button"):
  // the same keys as an object's own (an id makes the part a target of the file's references), and
  // overrides of its components.
  void ReadParts(const nlohmann::json& parts, SceneObject& instance, const std::string& templatePath);
  void ReadTransform(const nlohmann::json& value, Transform& transform);
  void ReadCommon(const nlohmann::json& entry, SceneObject& object);
  void RememberId(const nlohmann::json& entry, SceneObject& object);
  void ReadPendingFields();
  static std::string Label(const SceneObject& object);

  // Valid for the length of one build. Hashed, since a scene may hold many thousands of ids and each
  // reference looks one up; a short id is kept in its entry, so a look-up reads no other memory.
  StringHashMap<SceneObject*> ids_;
  std::vector<PendingFields> pending_;
};

}  // namespace engine
