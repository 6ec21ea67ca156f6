#pragma once

#include <array>
#include <span>

#include "engine/animation/HumanBodyBones.hpp"
#include "engine/core/Math.hpp"

namespace engine {

// Where a foot should be, in the frame of the character's root (the Animator's object), and how
// much the legs' IK follows it rather than the keyed rotations of the legs (0: not at all).
struct FootGoal {
  glm::vec3 position{0.0f};
  // Degrees the sole is pitched (toes down positive), as a heel lifts off or a toe strikes.
  float pitch = 0.0f;
  float weight = 0.0f;
};

// A pose of a humanoid rig as clips give it and layers mix it: each bone's rotation relative to its
// rest pose, how far the hips are moved from theirs (in the root's frame), and the goals of the
// feet. Bones a clip does not key stay at identity, that is, at rest.
struct BonePose {
  std::array<glm::quat, kHumanBodyBoneCount> rotations;
  glm::vec3 hipsOffset{0.0f};
  std::array<FootGoal, 2> feet{};  // left, right

  BonePose() { rotations.fill(kIdentity); }

  glm::quat& rotation(HumanBodyBones bone) { return rotations[static_cast<size_t>(bone)]; }
  const glm::quat& rotation(HumanBodyBones bone) const { return rotations[static_cast<size_t>(bone)]; }

  // `from` moved `weight` (0 to 1) of the way to `to`, over the bones `mask` marks (every bone
  // for an empty mask); the hips and the feet move with the Hips bone's mark.
  static BonePose Mix(const BonePose& from, const BonePose& to, float weight,
                      std::span<const bool> mask = {});
  // Adds `delta` (a pose relative to rest) on top of `base` by `weight`, over the bones `mask` marks.
  static void Add(BonePose& base, const BonePose& delta, float weight, std::span<const bool> mask = {});
};

// Sums poses by weights that add up to 1: the rotations are averaged in one hemisphere and
// normalised at the end, the positions and goals summed.
class PoseAccumulator {
 public:
  void Add(const BonePose& pose, float weight);
  // The weighted average; the rest pose when nothing was added.
  BonePose Result() const;

 private:
  std::array<glm::quat, kHumanBodyBoneCount> rotations_{};
  glm::vec3 hipsOffset_{0.0f};
  std::array<FootGoal, 2> feet_{};
  float total_ = 0.0f;
};

}  // namespace engine
