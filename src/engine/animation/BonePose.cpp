/*
 * Blends humanoid poses in three ways: moving one pose towards another, layering a relative pose
 * on top, and averaging a number of weighted poses. The first two work bone by bone under an
 * optional mask, with the hips offset tied to the mark of the Hips bone. The accumulator keeps raw
 * sums and a running total of the weights, and only Result turns them into a usable pose.
 */
#include "engine/animation/BonePose.hpp"

#include <algorithm>

namespace engine {
namespace {

// A bone past the end of a non-empty mask counts as unmarked, so a short mask is allowed.
bool Marked(std::span<const bool> mask, size_t bone) {
  return mask.empty() || (bone < mask.size() && mask[bone]);
}

FootGoal MixGoal(const FootGoal& from, const FootGoal& to, float weight) {
  return {glm::mix(from.position, to.position, weight), from.pitch + (to.pitch - from.pitch) * weight,
          from.weight + (to.weight - from.weight) * weight};
}

}  // namespace

BonePose BonePose::Mix(const BonePose& from, const BonePose& to, float weight, std::span<const bool> mask) {
  if (weight <= 0.0f) return from;
  // Under a mask even full weight must go through the loop, because the unmarked bones keep the
  // rotations of `from`.
  if (weight >= 1.0f && mask.empty()) return to;
  weight = std::min(weight, 1.0f);
  BonePose mixed = from;
  for (size_t bone = 0; bone < mixed.rotations.size(); ++bone) {
    if (Marked(mask, bone))
      mixed.rotations[bone] = glm::slerp(from.rotations[bone], to.rotations[bone], weight);
  }
  if (Marked(mask, static_cast<size_t>(HumanBodyBones::Hips))) {
    mixed.hipsOffset = glm::mix(from.hipsOffset, to.hipsOffset, weight);
    for (size_t foot = 0; foot < 2; ++foot)
      mixed.feet[foot] = MixGoal(from.feet[foot], to.feet[foot], weight);
  }
  return mixed;
}

void BonePose::Add(BonePose& base, const BonePose& delta, float weight, std::span<const bool> mask) {
  if (weight <= 0.0f) return;
  for (size_t bone = 0; bone < base.rotations.size(); ++bone) {
    if (!Marked(mask, bone)) continue;
    const glm::quat part = glm::slerp(kIdentity, delta.rotations[bone], std::min(weight, 1.0f));
    // Multiplying on the right turns the bone about its own, already posed axes. Normalising stops
    // rounding errors from building up over stacked layers. The feet's goals stay as the base has
    // them.
    base.rotations[bone] = glm::normalize(base.rotations[bone] * part);
  }
  if (Marked(mask, static_cast<size_t>(HumanBodyBones::Hips))) base.hipsOffset += delta.hipsOffset * weight;
}

void PoseAccumulator::Add(const BonePose& pose, float weight) {
  // Written as a negation so that a NaN weight is rejected too.
  if (!(weight > 0.0f)) return;
  for (size_t bone = 0; bone < rotations_.size(); ++bone) {
    const glm::quat& q = pose.rotations[bone];
    // Keep every sample in the hemisphere of the first, so that q and -q do not cancel.
    const float sign = total_ > 0.0f && glm::dot(rotations_[bone], q) < 0.0f ? -1.0f : 1.0f;
    rotations_[bone] += q * (weight * sign);
  }
  hipsOffset_ += pose.hipsOffset * weight;
  for (size_t foot = 0; foot < 2; ++foot) {
    feet_[foot].position += pose.feet[foot].position * weight;
    feet_[foot].pitch += pose.feet[foot].pitch * weight;
    feet_[foot].weight += pose.feet[foot].weight * weight;
  }
  total_ += weight;
}

BonePose PoseAccumulator::Result() const {
  BonePose pose;
  if (!(total_ > 0.0f)) return pose;
  // Dividing by the total makes other sums of weights work as well: offsets of 0 and 0.4 weighted
  // 1 and 3 sum to 1.2, and 1.2 / 4 gives 0.3.
  const float scale = 1.0f / total_;
  for (size_t bone = 0; bone < rotations_.size(); ++bone) {
    const float length = glm::length(rotations_[bone]);
    // Rotations need only their length divided out, not the total. Samples that cancel leave
    // almost no length to divide by, so the bone falls back to rest.
    pose.rotations[bone] = length > 1e-6f ? rotations_[bone] / length : kIdentity;
  }
  pose.hipsOffset = hipsOffset_ * scale;
  for (size_t foot = 0; foot < 2; ++foot) {
    pose.feet[foot] = {feet_[foot].position * scale, feet_[foot].pitch * scale, feet_[foot].weight * scale};
  }
  return pose;
}

}  // namespace engine
