/*
 * Enters Animation, Animator, AnimatorController and Sequencer in the given registry; a further
 * animation type needs its own line here before content can name it.
 */
#include "engine/animation/AnimationTypes.hpp"

#include "engine/animation/Animation.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/animation/AnimatorController.hpp"
#include "engine/animation/Sequencer.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterAnimationTypes(TypeRegistry& registry) {
  registry.Register<Animation>();
  registry.Register<Animator>();
  registry.Register<AnimatorController>();
  registry.Register<Sequencer>();
}

}  // namespace engine
