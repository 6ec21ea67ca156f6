#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/animation/BonePose.hpp"
#include "engine/animation/Gait.hpp"
#include "engine/animation/HumanBodyBones.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

struct BoneBinding;

// The bones of an Animator's rig as the animation works on them: their rest pose (as the rig was
// built), and, each frame, their local rotations and their poses in the root's frame (the Animator's
// object), parents before children.
class AnimatorRig {
 public:
  struct Bone {
    HumanBodyBones bone = HumanBodyBones::Hips;
    Ref<Transform> transform;
    int parent = -1;  // index of the nearest bone above it, or -1
    Pose base;        // for a bone without one: the frame of its parent in the root's frame
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat restModel{1.0f, 0.0f, 0.0f, 0.0f};  // its rotation in the root's frame at rest
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Pose model;
  };

  // Takes the bound bones below `root` as they stand now as the rest pose.
  void Build(const std::vector<BoneBinding>& bindings, Transform& root);
  bool empty() const { return bones_.empty(); }
  const RigMeasures& measures() const { return measures_; }

  // Index of a humanoid bone in the rig, or -1.
  int IndexOf(HumanBodyBones bone) const { return index_[static_cast<size_t>(bone)]; }
  Bone& at(int index) { return bones_[static_cast<size_t>(index)]; }
  const Bone& at(int index) const { return bones_[static_cast<size_t>(index)]; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }

  // Sets the local values from a pose relative to rest, then the root-frame poses.
  void Load(const BonePose& pose);
  // Recomputes the root-frame poses from the local values: of every bone, or of those on the way
  // from bone `from` down to bone `to` (both included).
  void Compose();
  void ComposeBetween(int from, int to);
  // The frame a bone's local values are given in, in the root's frame.
  Pose ParentModel(const Bone& bone) const;
  // Turns a bone so that its root-frame rotation becomes `rotation` (the poses below it are stale
  // until the next Compose).
  void SetModelRotation(int index, glm::quat rotation);
  // Writes the local values into the bones' transforms.
  void Write() const;

 private:
  std::vector<Bone> bones_;
  std::vector<uint64_t> above_;  // per bone: itself and the bones above it, one bit each
  std::array<int, kHumanBodyBoneCount> index_{};
  RigMeasures measures_;
};

}  // namespace engine
