#pragma once

#include <array>

#include "engine/animation/BonePose.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

// What the animation knows of a rig's build: where the feet (ankles) and the hips rest in the
// root's frame, how long a leg is from hip joint to ankle, and the rig's size against a 1.8 m figure.
struct RigMeasures {
  std::array<glm::vec3, 2> footRest{glm::vec3(-0.1f, 0.1f, 0.0f), glm::vec3(0.1f, 0.1f, 0.0f)};
  glm::vec3 hipsRest{0.0f, 1.0f, 0.0f};
  float legLength = 0.85f;
  float scale = 1.0f;
};

// The settings of a walk, run or sprint cycle, made in code from them: one cycle is two steps, left
// foot first. Lengths are for a 1.8 m figure and scale with the rig.
//
// The feet are placed, not keyed: each stands still on the ground for `duty` of the cycle while
// the body passes over it, then swings forward to its next spot. The cycle's rate follows the
// speed asked for, so that the length of a stride is always speed ÷ rate and the feet never slide
// (at a clip's own `speed` its stride is `stride`); the hips dip as far as the legs need to reach.
struct GaitSettings {
  // Metres a second the cycle was made for, and metres the body travels in one cycle at it.
  float speed = 0.0f;
  float stride = 1.4f;
  // Share of the cycle each foot stands on the ground (above 0.5 walks, below it runs).
  float duty = 0.6f;
  // How high a swinging foot lifts, how far the hips drop and bounce, sway side to side and turn.
  float stepHeight = 0.12f;
  float crouch = 0.0f;
  float bob = 0.02f;
  float sway = 0.02f;
  float twist = 6.0f;
  // Degrees the body leans into the motion, the arms swing and the elbows bend.
  float lean = 4.0f;
  float armSwing = 20.0f;
  float elbow = 15.0f;
  // Extra width between the feet (metres), for heavy walkers.
  float width = 0.0f;

  bool isGait() const { return speed > 0.0f; }
  // Cycles a second at its own speed.
  float rate() const { return stride > 0.0f ? speed / stride : 0.0f; }

  static void Describe(TypeBuilder<GaitSettings>& t);

  // `a` moved `weight` of the way to `b`, setting by setting.
  static GaitSettings Mix(const GaitSettings& a, const GaitSettings& b, float weight);
};

// Poses a rig for a gait at a moment of its cycle.
class Gait {
 public:
  // Adds the cycle's motion at `phase` (0 to 1) for the local `velocity` (root frame, metres a
  // second, y ignored) to `pose`: the feet's goals, the hips' dip, bounce and sway, the lean and
  // twist of the body, the swing of the arms. `rate` is the cycles a second the cycle runs at.
  static void Apply(const GaitSettings& gait, double phase, float rate, glm::vec3 velocity,
                    const RigMeasures& rig, BonePose& pose);
};

}  // namespace engine
