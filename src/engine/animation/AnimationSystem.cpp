/*
 * Runs the animation step of a frame: sequences, then clips, then animators. Both lists of
 * references are made before anything advances, and each entry is checked again at its turn,
 * because an earlier event may have destroyed or disabled it.
 */
#include "engine/animation/AnimationSystem.hpp"

#include <vector>

#include "engine/animation/Animation.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/animation/Sequencer.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

template <class T>
std::vector<Ref<T>> LiveOnes(const World& world) {
  std::vector<Ref<T>> live;
  for (T* each : world.FindAll<T>()) {
    if (each->isActiveAndEnabled()) live.emplace_back(*each);
  }
  return live;
}

}  // namespace

void AnimationSystem::Animate(World& world, float gameSeconds) {
  const std::vector<Ref<Sequencer>> sequences = LiveOnes<Sequencer>(world);
  const std::vector<Ref<Animation>> clips = LiveOnes<Animation>(world);
  for (const Ref<Sequencer>& sequence : sequences) {
    if (sequence && sequence->isActiveAndEnabled()) sequence->Advance(gameSeconds);
  }
  for (const Ref<Animation>& clip : clips) {
    if (clip && clip->isActiveAndEnabled()) clip->Advance(gameSeconds);
  }
  // Characters last: a sequence may have told one to play a clip this frame.
  if (!(gameSeconds > 0.0f)) return;
  // Found only now, after the events have run. The ground probes come before any posing, so each
  // works from the foot goals its animator last set.
  const std::vector<Animator*> animators = world.FindAll<Animator>();
  for (Animator* animator : animators) {
    if (animator->isActiveAndEnabled()) animator->ProbeGround();
  }
  for (Animator* animator : animators) {
    if (animator->isActiveAndEnabled()) animator->Animate(gameSeconds);
  }
}

}  // namespace engine
