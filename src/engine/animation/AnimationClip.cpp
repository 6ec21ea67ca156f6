/*
 * Samples a clip's bone and hips keys at one moment and adds them to a pose. Prepare has to run
 * first, since the key search is a binary one and needs sorted times. The length that duration
 * gives decides where a looping curve wraps, and the Animator also divides by it to turn seconds
 * into laps.
 */
#include "engine/animation/AnimationClip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.hpp"

namespace engine {
namespace {

// Catmull-Rom through p1 and p2, with p0 and p3 the keys around them.
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
  // At t = 0 this gives p1 and at t = 1 it gives p2, so neighbouring segments meet at their shared
  // key.
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// The value of keys (sorted by time, each with `time` and a vec3 `get`) at `time`, on a smooth
// curve; a looping curve of `length` seconds wraps around its end.
template <class Key, class Get>
glm::vec3 SampleCurve(const std::vector<Key>& keys, double time, bool loop, float length, Get get) {
  // Needs at least one key, as the index arithmetic below divides by n.
  const size_t n = keys.size();
  if (n == 1) return get(keys[0]);
  const float t = static_cast<float>(time);
  size_t next =
      static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), t,
                                           [](float moment, const Key& key) { return moment < key.time; }) -
                          keys.begin());
  if (!loop) {
    if (next == 0) return get(keys.front());
    if (next == n) return get(keys.back());
  }
  // Indices of the segment's keys and the ones around it; a loop goes on from the last to the first.
  const size_t i1 = (next + n - 1) % n;
  const size_t i2 = next % n;
  // Neighbours past either end: a loop takes them from the other end, as (-1 % 4 + 4) % 4 = 3 does
  // with four keys; otherwise the end key is used again.
  auto at = [&](size_t index, int step) {
    const long long shifted = static_cast<long long>(index) + step;
    if (loop)
      return keys[static_cast<size_t>((shifted % static_cast<long long>(n) + static_cast<long long>(n)) %
                                      static_cast<long long>(n))];
    return keys[static_cast<size_t>(std::clamp<long long>(shifted, 0, static_cast<long long>(n) - 1))];
  };
  float from = keys[i1].time;
  float to = keys[i2].time;
  // The key across the seam is moved by one lap. With keys at 0.2 and 1.0 and a length of 1.2,
  // time 1.1 lies between 1.0 and 0.2 + 1.2 = 1.4, a quarter of the way along.
  if (loop && next == 0) from -= length;
  if (loop && next == n) to += length;
  const float span = to - from;
  // Two keys at one moment leave no span to divide by; the later one then counts.
  const float along = span > 1e-6f ? std::clamp((t - from) / span, 0.0f, 1.0f) : 1.0f;
  return CatmullRom(get(at(i1, -1)), get(keys[i1]), get(keys[i2]), get(at(i2, 1)), along);
}

template <class Key>
void SortKeys(std::vector<Key>& keys) {
  // Stable, so keys with equal times keep their listed order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

void BoneKey::Describe(TypeBuilder<BoneKey>& t) {
  t.Field("time", &BoneKey::time);
  t.Field("rotation", &BoneKey::rotation);
}

void BoneTrack::Describe(TypeBuilder<BoneTrack>& t) {
  t.Field("bone", &BoneTrack::bone);
  t.Field("keys", &BoneTrack::keys);
}

void HipsKey::Describe(TypeBuilder<HipsKey>& t) {
  t.Field("time", &HipsKey::time);
  t.Field("offset", &HipsKey::offset);
}

void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
  t.Field("name", &AnimationClip::name);
  t.Field("length", &AnimationClip::length);
  t.Field("loop", &AnimationClip::loop);
  t.Field("feet", &AnimationClip::feet);
  t.Field("tracks", &AnimationClip::tracks);
  t.Field("hips", &AnimationClip::hips);
  t.Field("gait", &AnimationClip::gait);
}

float AnimationClip::duration() const {
  if (isGait() && gait.stride > 0.0f) return gait.stride / gait.speed;
  float last = length;
  if (!(last > 0.0f)) {
    for (const BoneTrack& track : tracks) {
      for (const BoneKey& key : track.keys)
        last = std::max(last, key.time);
    }
    for (const HipsKey& key : hips)
      last = std::max(last, key.time);
  }
  // Kept above 0 because callers divide by it, also for a clip with no keys or with a single key
  // at 0.
  return last > 1e-3f ? last : 1e-3f;
}

void AnimationClip::Prepare() {
  for (BoneTrack& track : tracks)
    SortKeys(track.keys);
  SortKeys(hips);
}

void AnimationClip::SampleKeys(double time, const RigMeasures& rig, BonePose& pose) const {
  const float clipLength = duration();
  for (const BoneTrack& track : tracks) {
    if (track.keys.empty()) continue;
    const glm::vec3 degrees =
        SampleCurve(track.keys, time, loop, clipLength, [](const BoneKey& k) { return k.rotation; });
    // Multiplied onto the rotation the pose already holds, so the keys add to it.
    pose.rotation(track.bone) = pose.rotation(track.bone) * Euler(degrees);
  }
  if (!hips.empty())
    pose.hipsOffset +=
        rig.scale * SampleCurve(hips, time, loop, clipLength, [](const HipsKey& k) { return k.offset; });
  if (feet == ClipFeet::Planted) {
    for (size_t foot = 0; foot < 2; ++foot)
      pose.feet[foot] = {rig.footRest[foot], 0.0f, 1.0f};
  }
}

}  // namespace engine
