#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/animation/BonePose.hpp"
#include "engine/animation/Gait.hpp"
#include "engine/animation/HumanBodyBones.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

// One key of a bone's rotation: Euler degrees (about z, then x, then y) relative to the rest pose.
struct BoneKey {
  float time = 0.0f;
  glm::vec3 rotation{0.0f};

  static void Describe(TypeBuilder<BoneKey>& t);
};

// The keys of one bone, in any order. In content:
//   {"bone": "Chest", "keys": [{"time": 0, "rotation": [2, 0, 0]}, {"time": 1.6, "rotation": [-1, 0, 0]}]}
struct BoneTrack {
  HumanBodyBones bone = HumanBodyBones::Hips;
  std::vector<BoneKey> keys;

  static void Describe(TypeBuilder<BoneTrack>& t);
};

// One key of where the hips are moved from their rest spot, in the root's frame (metres, scaled with
// the rig).
struct HipsKey {
  float time = 0.0f;
  glm::vec3 offset{0.0f};

  static void Describe(TypeBuilder<HipsKey>& t);
};

// What a clip does with the feet.
enum class ClipFeet {
  Planted = 0,  // the feet stay on their rest spots (and on the ground), the legs bend to reach
  Keyed = 1,    // the legs follow the clip's keys (a jump, a fall)
};

template <>
struct EnumNames<ClipFeet> {
  static constexpr std::array<EnumName, 2> values{{{0, "Planted"}, {1, "Keyed"}}};
};

// A clip of a humanoid rig, made for our rigs by keys in content or, for a walk, a run and the like,
// by a gait in code (`gait` with a speed above 0) on top of whatever its keys add. Keys are eased
// through with smooth curves (each angle on its own, through the keys before and after), and a
// looping clip's curve runs on across its end to its start.
struct AnimationClip {
  std::string name;
  // Seconds; 0 takes the time of the last key. A gait's cycle lasts stride ÷ speed instead.
  float length = 0.0f;
  bool loop = false;
  ClipFeet feet = ClipFeet::Planted;
  std::vector<BoneTrack> tracks;
  std::vector<HipsKey> hips;
  GaitSettings gait;

  bool isGait() const { return gait.isGait(); }
  // Seconds of one play (of one cycle for a gait); never 0.
  float duration() const;
  // Sorts keys by time; called once the clip is loaded.
  void Prepare();
  // Writes the keyed part of the clip at `time` seconds into `pose` (bones it keys; the hips' offset
  // added) and, for planted feet, the feet's goals at their rest spots.
  void SampleKeys(double time, const RigMeasures& rig, BonePose& pose) const;

  static void Describe(TypeBuilder<AnimationClip>& t);
};

}  // namespace engine
