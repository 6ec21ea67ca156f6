/*
 * Fills the registry one engine area at a time; the types of a new area stay unknown to it until
 * their call is added here.
 */
#include "engine/EngineTypes.hpp"

#include "engine/animation/AnimationTypes.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/ui/UITypes.hpp"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
  RegisterPhysicsTypes(registry);
  RegisterAnimationTypes(registry);
  RegisterUITypes(registry);
  RegisterRenderTypes(registry);
  RegisterAudioTypes(registry);
}

}  // namespace engine
