#include "engine/content/TemplateRef.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/Instantiate.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

TemplateRef::TemplateRef(std::string path, SceneObject& root) : path_(std::move(path)), root_(root) {}

TemplateRef::TemplateRef(SceneObject& object) : path_(object.name()), root_(object) {}

SceneObject& TemplateRef::Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent) const {
  return engine::Instantiate(*root_, position, rotation, parent);
}

SceneObject& TemplateRef::Instantiate(Transform* parent) const {
  return engine::Instantiate(*root_, parent);
}

namespace detail {

bool ReadTemplate(const nlohmann::json& value, TemplateRef& out, LoadContext& context) {
  if (value.is_null()) {
    out = TemplateRef();
    return true;
  }
  if (!value.is_string()) {
    context.Fail("expected the resources path of a template or null, got " + std::string(value.type_name()));
    return false;
  }
  TemplateRef loaded = context.LoadTemplate(value.get<std::string>());
  if (!loaded.assigned()) return false;
  out = std::move(loaded);
  return true;
}

void WriteTemplate(const TemplateRef& value, nlohmann::json& out) {
  // The path names the template even when its object is gone.
  if (!value.path().empty()) {
    out = value.path();
  } else {
    out = nullptr;
  }
}

}  // namespace detail
}  // namespace engine
