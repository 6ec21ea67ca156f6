#include "engine/scene/Component.hpp"

#include "engine/core/StateHash.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

// Out of line so that the class's table of virtual functions is made once, here.
Component::~Component() = default;

void Component::HashState(StateHash&) const {}

Transform& Component::transform() const {
  return object_->transform();
}

Behaviour* Component::AsBehaviour() {
  return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr;
}

}  // namespace engine
