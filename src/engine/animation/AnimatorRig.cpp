/*
 * Turns the bound transforms into a flat array of bones and carries poses between it and the
 * scene. Build records the rest pose, the parent links and the leg measures; after that a frame's
 * pose goes in through Load, can be adjusted bone by bone with SetModelRotation, and goes out
 * through Write. Local values are the source and root-frame poses are derived from them, so a
 * changed local value needs a Compose before the poses below it are read. The array holds parents
 * before children, which lets one forward pass do that.
 */
#include "engine/animation/AnimatorRig.hpp"

#include <algorithm>

#include "engine/animation/Animator.hpp"

namespace engine {
namespace {

int Depth(const Transform& transform) {
  int depth = 0;
  for (const Transform* up = transform.parent(); up != nullptr; up = up->parent())
    ++depth;
  return depth;
}

// Gives the rest position only while the local values are still those of rest, as they are in
// Build after its Compose.
glm::vec3 RestModelPosition(const AnimatorRig& rig, HumanBodyBones bone, glm::vec3 otherwise) {
  const int index = rig.IndexOf(bone);
  return index >= 0 ? rig.at(index).model.position : otherwise;
}

}  // namespace

// The transforms must stand in the rest pose when this is called: after a Write it would take the
// animated pose for rest.
void AnimatorRig::Build(const std::vector<BoneBinding>& bindings, Transform& root) {
  bones_.clear();
  index_.fill(-1);
  std::vector<std::pair<int, size_t>> order;
  for (size_t i = 0; i < bindings.size(); ++i) {
    Transform* transform = bindings[i].transform.Get();
    const size_t slot = static_cast<size_t>(bindings[i].bone);
    // A skipped binding does not claim its slot, so a later binding of the same bone can still
    // count.
    if (transform == nullptr || slot >= index_.size() || index_[slot] != -1 || !transform->IsChildOf(root))
      continue;
    index_[slot] = 0;  // taken; the real index is set below
    order.emplace_back(Depth(*transform), i);
  }
  // Fewer ancestors come first, so a bone's parent is already in `bones_` when the search below
  // looks for it. Bones of equal depth keep the order of their bindings.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  index_.fill(-1);
  for (const auto& [depth, i] : order) {
    Bone bone;
    bone.bone = bindings[i].bone;
    bone.transform = bindings[i].transform;
    Transform& transform = *bone.transform;
    bone.restPosition = bone.localPosition = transform.localPosition();
    bone.restRotation = bone.localRotation = transform.localRotation();
    // The nearest bound bone above; the frames in between count as fixed.
    Pose between;
    for (Transform* up = transform.parent(); up != nullptr && up != &root; up = up->parent()) {
      auto found =
          std::find_if(bones_.begin(), bones_.end(), [&](const Bone& b) { return b.transform.Get() == up; });
      if (found != bones_.end()) {
        bone.parent = static_cast<int>(found - bones_.begin());
        break;
      }
      // Walking upwards, each frame goes in front of those gathered so far, so the result leads
      // from the found bone, or from the root, down to this bone's parent.
      between = Pose::Compose(up->localPose(), between);
    }
    // Kept for bones with a parent bone too, where it is relative to that bone.
    bone.base = between;
    index_[static_cast<size_t>(bone.bone)] = static_cast<int>(bones_.size());
    bones_.push_back(bone);
  }
  above_.assign(bones_.size(), 0);
  for (size_t i = 0; i < bones_.size() && i < 64; ++i) {
    const int parent = bones_[i].parent;
    // The parent's mask is complete because its index is lower. In a chain of bones 0, 1, 2 the
    // masks are 1, 3 and 7.
    above_[i] = (uint64_t{1} << i) | (parent >= 0 ? above_[static_cast<size_t>(parent)] : 0);
  }
  Compose();
  for (Bone& bone : bones_)
    bone.restModel = bone.model.rotation;

  // The build of the legs, for gaits and foot placement.
  const glm::vec3 hips = RestModelPosition(*this, HumanBodyBones::Hips, glm::vec3(0.0f, 1.0f, 0.0f));
  measures_.hipsRest = hips;
  measures_.footRest[0] =
      RestModelPosition(*this, HumanBodyBones::LeftFoot, hips + glm::vec3(-0.1f, -0.9f, 0.0f));
  measures_.footRest[1] =
      RestModelPosition(*this, HumanBodyBones::RightFoot, hips + glm::vec3(0.1f, -0.9f, 0.0f));
  const glm::vec3 upper = RestModelPosition(*this, HumanBodyBones::LeftUpperLeg, hips);
  const glm::vec3 knee =
      RestModelPosition(*this, HumanBodyBones::LeftLowerLeg, (upper + measures_.footRest[0]) * 0.5f);
  measures_.legLength = glm::length(knee - upper) + glm::length(measures_.footRest[0] - knee);
  // Written as a negation so that a NaN length takes the default too.
  if (!(measures_.legLength > 1e-3f)) measures_.legLength = 0.85f;
  // A leg of 0.85 gives scale 1. With no bones bound the fallbacks put the hips at (0, 1, 0) and
  // the left foot at (-0.1, 0.1, 0), a leg of about 0.906 and a scale of about 1.07.
  measures_.scale = measures_.legLength / 0.85f;
}

Pose AnimatorRig::ParentModel(const Bone& bone) const {
  return bone.parent >= 0 ? Pose::Compose(bones_[static_cast<size_t>(bone.parent)].model, bone.base)
                          : bone.base;
}

void AnimatorRig::Load(const BonePose& pose) {
  for (Bone& bone : bones_) {
    // The pose's turn applies within the bone's rest frame, so an identity rotation leaves the
    // bone at rest.
    bone.localRotation = bone.restRotation * pose.rotation(bone.bone);
    // Starting from rest each time keeps the hips' offsets from adding up over frames.
    bone.localPosition = bone.restPosition;
  }
  const int hips = IndexOf(HumanBodyBones::Hips);
  if (hips >= 0) {
    // With an unrotated base of scale 2, an offset of 0.1 becomes 0.05 in local units.
    Bone& bone = bones_[static_cast<size_t>(hips)];
    // The offset is in the root's frame, the hips' position in their parent's (the fixed frames
    // between the hips and the root: the hips are the top of a rig).
    bone.localPosition += glm::inverse(bone.base.rotation) * pose.hipsOffset / bone.base.scale;
  }
  Compose();
}

void AnimatorRig::Compose() {
  for (Bone& bone : bones_)
    bone.model =
        Pose::Compose(ParentModel(bone), Pose{bone.localPosition, bone.localRotation, glm::vec3(1.0f)});
}

// The models above `from` must be current, since its own is built on them. Bones branching off the
// path keep their old models, and nothing is recomputed when `from` is not above `to`.
void AnimatorRig::ComposeBetween(int from, int to) {
  if (from < 0 || to < 0 || static_cast<size_t>(to) >= above_.size() || from >= 64) {
    Compose();
    return;
  }
  const uint64_t path = above_[static_cast<size_t>(to)];
  for (size_t i = static_cast<size_t>(from); i < bones_.size() && i < 64; ++i) {
    // The first test keeps bones on the way up from `to`, the second those at or below `from`. In
    // a chain 0 to 3, going from 1 to 3 recomputes 1, 2 and 3.
    if ((path & (uint64_t{1} << i)) == 0 || (above_[i] & (uint64_t{1} << from)) == 0) continue;
    Bone& bone = bones_[i];
    bone.model =
        Pose::Compose(ParentModel(bone), Pose{bone.localPosition, bone.localRotation, glm::vec3(1.0f)});
  }
}

// The parent's model must be current, as the local rotation is worked out against it. The bone's
// own position stays valid, because turning a bone does not move its origin.
void AnimatorRig::SetModelRotation(int index, glm::quat rotation) {
  Bone& bone = bones_[static_cast<size_t>(index)];
  bone.localRotation = glm::normalize(glm::inverse(ParentModel(bone).rotation) * rotation);
  bone.model.rotation = rotation;
}

void AnimatorRig::Write() const {
  for (const Bone& bone : bones_) {
    Transform* transform = bone.transform.Get();
    // A transform destroyed since Build is passed over; its bone still takes part in the
    // composing.
    if (transform == nullptr) continue;
    if (transform->localRotation() != bone.localRotation) transform->SetLocalRotation(bone.localRotation);
    if (transform->localPosition() != bone.localPosition) transform->SetLocalPosition(bone.localPosition);
  }
}

}  // namespace engine
