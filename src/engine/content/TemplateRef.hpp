#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

// A template object to copy into a scene (a character, a robot, a ship, an effect), assigned or
// not. Templates loaded from the resources live in the world's template store; any scene object
// may serve as one too. One named by a data asset is loaded when it is first used (Deferred): an
// asset names many templates that a run mostly never copies, and the asset is read at the start.
class TemplateRef {
 public:
  TemplateRef() = default;
  TemplateRef(std::string path, SceneObject& root);
  explicit TemplateRef(SceneObject& object);
  // The template of the current world's resources at `path`, loaded when it is first asked about.
  static TemplateRef Deferred(std::string path);

  // Assigned and its object not destroyed (a deferred template is loaded first).
  bool assigned() const { return static_cast<bool>(Get()); }
  explicit operator bool() const { return assigned(); }
  SceneObject* Get() const;
  const std::string& path() const { return path_; }
  // Named, and not loaded yet.
  bool deferred() const { return deferred_; }

  // A copy at a world position and rotation, under `parent` when given. Needs an assigned template.
  SceneObject& Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent = nullptr) const;
  // A copy at the template's own position and rotation.
  SceneObject& Instantiate(Transform* parent = nullptr) const;

  const Ref<SceneObject>& ref() const {
    Get();
    return root_;
  }
  void Rebind(Ref<SceneObject> root) {
    root_ = std::move(root);
    deferred_ = false;
  }

 private:
  std::string path_;
  // Filled in on first use while deferred.
  mutable Ref<SceneObject> root_;
  mutable bool deferred_ = false;
};

// In content a template is its resources path ("Templates/Robot") or null.
template <>
struct FieldCodec<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::Template;
  static void Copy(const TemplateRef& source, TemplateRef& target, const RefRemap& remap) {
    target = source;
    // One not loaded yet is outside every copied hierarchy; the copy loads it when it needs it.
    if (!source.deferred()) target.Rebind(Ref<SceneObject>::FromAnchor(remap.Map(source.ref().anchor())));
  }
  // As every resource field (detail::ReadResource), but without loading a deferred template to see
  // whether it is there.
  static bool Read(const nlohmann::json& value, TemplateRef& out, LoadContext& context) {
    std::optional<std::string> path;
    if (!detail::ReadResourcePath(value, path, "a template", context)) return false;
    if (!path) {
      out = TemplateRef();
      return true;
    }
    TemplateRef loaded = context.LoadTemplate(*path);
    if (!loaded.deferred() && !loaded.assigned()) return false;
    out = std::move(loaded);
    return true;
  }
  static void Write(const TemplateRef& value, nlohmann::json& out) {
    // The path names the template even when its object is gone.
    detail::WriteResourcePath(!value.path().empty() ? &value.path() : nullptr, out);
  }
};

}  // namespace engine
