#pragma once

#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// Moves every live clip and sequence on in frame step 7, by the frame's game seconds (none while the
// time scale is 0), then poses every live Animator's rig. Made by the first Animation, Sequencer or
// Animator that comes to life.
//
// Each frame works from a list of what was live when the step began: the calls of events and
// triggers may create, activate or destroy objects, and whatever came to life meanwhile starts
// moving in the next frame. Sequences go first, in creation order, then clips, then Animators (whose
// posing calls nothing of the game).
class AnimationSystem : public Subsystem {
 public:
  AnimationSystem() = default;
  explicit AnimationSystem(World&) {}

  void Animate(World& world, float gameSeconds) override;
};

}  // namespace engine
