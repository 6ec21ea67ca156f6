/*
 * Reaches the owning object's transform, and casts to Behaviour on the word of a flag, which must
 * therefore be true only for real ones.
 */
#include "engine/Component.hpp"

#include "engine/Behaviour.hpp"
#include "engine/SceneObject.hpp"

namespace engine {

Transform& Component::transform() const {
  return object_->transform();
}

Behaviour* Component::AsBehaviour() {
  return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr;
}

}  // namespace engine
