/*
 * Samples keyed poses at a moment and writes the result to a transform. Sample relies on the time
 * order that SortByTime makes; Apply guards against an empty list but does not sort.
 */
#include "engine/animation/PoseKey.hpp"

#include <algorithm>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

void PoseKey::Describe(TypeBuilder<PoseKey>& t) {
  t.Field("time", &PoseKey::time);
  t.Field("position", &PoseKey::position);
  t.Field("rotation", &PoseKey::rotation);
}

PoseKey PoseKey::Sample(std::span<const PoseKey> keys, double time) {
  // These two returns leave only moments strictly between the first and last key, so the search
  // below finds a key with another before it.
  if (time <= keys.front().time) return keys.front();
  if (time >= keys.back().time) return keys.back();
  // The first key after the moment; the one before it starts the segment.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](double moment, const PoseKey& key) { return moment < key.time; });
  const PoseKey& from = *(next - 1);
  const PoseKey& to = *next;
  const double span = static_cast<double>(to.time) - from.time;
  // Between keys at 1 and 3, a time of 1.5 gives 0.25.
  const float along = span > 0.0 ? static_cast<float>((time - from.time) / span) : 1.0f;
  PoseKey pose;
  pose.time = static_cast<float>(time);
  pose.position = glm::mix(from.position, to.position, along);
  pose.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, along));
  return pose;
}

void PoseKey::Apply(std::span<const PoseKey> keys, double time, Transform& transform) {
  if (keys.empty()) return;
  const PoseKey pose = Sample(keys, time);
  transform.SetLocalPosition(pose.position);
  transform.SetLocalRotation(pose.rotation);
}

void PoseKey::SortByTime(std::vector<PoseKey>& keys) {
  auto earlier = [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; };
  // Keys already in order cost one pass and are not moved, which suits callers that sort before
  // every step.
  if (!std::is_sorted(keys.begin(), keys.end(), earlier)) std::stable_sort(keys.begin(), keys.end(), earlier);
}

}  // namespace engine
