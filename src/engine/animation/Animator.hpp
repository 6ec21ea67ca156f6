#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/HumanBodyBones.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/StringMap.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

// Which transform of a rig is which humanoid bone. In content: {"bone": "Head", "transform": "head"}.
struct BoneBinding {
  HumanBodyBones bone = HumanBodyBones::Hips;
  Ref<Transform> transform;

  static void Describe(TypeBuilder<BoneBinding>& t) {
    t.Field("bone", &BoneBinding::bone);
    t.Field("transform", &BoneBinding::transform);
  }
};

// The humanoid rig of a character: names its bones, so that code can lay things along the body, and
// holds the named parameters a character's motor sets for its animation (speed, crouching, firing).
// The parameters are stored and read back; nothing plays from them yet.
class Animator : public Behaviour {
 public:
  std::vector<BoneBinding> bones;

  // The transform bound to the bone, or null ("none") when the rig has no such bone or its transform
  // has been destroyed. With a bone bound twice the first binding counts.
  Transform* GetBoneTransform(HumanBodyBones bone) const;

  // Named parameters; one never set reads as 0 / false.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(std::string_view name) const;
  // A trigger stays set until it is reset (by whatever consumes it).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;

  static void Describe(TypeBuilder<Animator, Behaviour>& t);

 private:
  template <class V>
  using Parameters = StringMap<V>;

  Parameters<float> floats_;
  Parameters<bool> bools_;
  Parameters<int32_t> integers_;
  StringSet triggers_;
};

}  // namespace engine
