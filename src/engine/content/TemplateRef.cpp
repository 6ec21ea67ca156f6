/*
 * Resolves a template reference to its object, loading a deferred one through the current world's
 * Resources on the first Get. Both Instantiate overloads go through Get, so a copy can trigger
 * that load.
 */
#include "engine/content/TemplateRef.hpp"

#include "engine/content/Resources.hpp"
#include "engine/scene/Instantiate.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"

namespace engine {

TemplateRef::TemplateRef(std::string path, SceneObject& root) : path_(std::move(path)), root_(root) {}

TemplateRef::TemplateRef(SceneObject& object) : path_(object.name()), root_(object) {}

TemplateRef TemplateRef::Deferred(std::string path) {
  TemplateRef deferred;
  deferred.path_ = std::move(path);
  deferred.deferred_ = true;
  return deferred;
}

SceneObject* TemplateRef::Get() const {
  if (deferred_) {
    // Cleared before the load, so a failed one is not tried again and a nested Get on this
    // reference returns the still empty root instead of recursing.
    deferred_ = false;
    // A template that cannot be loaded is one error line, then stays unassigned.
    if (World* world = World::CurrentOrNull(); world != nullptr)
      root_ = world->Get<Resources>().LoadTemplate(path_).ref();
  }
  return root_.Get();
}

SceneObject& TemplateRef::Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent) const {
  return engine::Instantiate(*Get(), position, rotation, parent);
}

SceneObject& TemplateRef::Instantiate(Transform* parent) const {
  return engine::Instantiate(*Get(), parent);
}

}  // namespace engine
