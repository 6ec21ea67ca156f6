/*
 * Builds template references and copies their objects through the engine's free Instantiate
 * functions.
 */
#include "engine/content/TemplateRef.hpp"

#include "engine/scene/Instantiate.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

TemplateRef::TemplateRef(std::string path, SceneObject& root) : path_(std::move(path)), root_(root) {}

TemplateRef::TemplateRef(SceneObject& object) : path_(object.name()), root_(object) {}

SceneObject& TemplateRef::Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent) const {
  // The `engine::` is required: inside the class, the plain name would find these member functions
  // instead.
  return engine::Instantiate(*root_, position, rotation, parent);
}

SceneObject& TemplateRef::Instantiate(Transform* parent) const {
  return engine::Instantiate(*root_, parent);
}

}  // namespace engine
