#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

// A template object to copy into a scene (a character, a robot, a ship, an effect), assigned or
// not. Templates loaded from the resources live in the world's template store; any scene object
// may serve as one too.
class TemplateRef {
 public:
  TemplateRef() = default;
  TemplateRef(std::string path, SceneObject& root);
  explicit TemplateRef(SceneObject& object);

  // Assigned and its object not destroyed.
  bool assigned() const { return static_cast<bool>(root_); }
  explicit operator bool() const { return assigned(); }
  SceneObject* Get() const { return root_.Get(); }
  const std::string& path() const { return path_; }

  // A copy at a world position and rotation, under `parent` when given. Needs an assigned template.
  SceneObject& Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent = nullptr) const;
  // A copy at the template's own position and rotation.
  SceneObject& Instantiate(Transform* parent = nullptr) const;

  const Ref<SceneObject>& ref() const { return root_; }
  void Rebind(Ref<SceneObject> root) { root_ = std::move(root); }

 private:
  std::string path_;
  Ref<SceneObject> root_;
};

// In content a template is its resources path ("Templates/Robot") or null.
template <>
struct FieldCodec<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::Template;
  static void Copy(const TemplateRef& source, TemplateRef& target, const RefRemap& remap) {
    target = source;
    target.Rebind(Ref<SceneObject>::FromAnchor(remap.Map(source.ref().anchor())));
  }
  static bool Read(const nlohmann::json& value, TemplateRef& out, LoadContext& context) {
    return detail::ReadResource(value, out, "a template", context,
                                [&context](const std::string& path) { return context.LoadTemplate(path); });
  }
  static void Write(const TemplateRef& value, nlohmann::json& out) {
    // The path names the template even when its object is gone.
    detail::WriteResourcePath(!value.path().empty() ? &value.path() : nullptr, out);
  }
};

}  // namespace engine
