/*
 * Builds a ragdoll from the current pose of a rig and later copies the ragdoll's motion back onto
 * the rig's bones. A fixed plan describes the body parts; Make turns each entry whose bones exist
 * into a world-space part and records its rig bone at the same index. PoseRig walks that list,
 * undoing the root's transform to get from world space back to the rig's model space.
 */
#include "engine/animation/LimpBody.hpp"

#include <array>

#include "engine/animation/AnimatorRig.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

using B = HumanBodyBones;

struct PartPlan {
  B bone;
  B end;         // the bone whose joint ends the part; the bone itself for a part that ends past it
  float reach;   // for such a part: how far past its joint it ends, along the bone's up (metres at scale 1)
  float radius;  // metres at scale 1
  float mass;    // kilograms at scale 1
  // -1 for the pelvis. Every other entry comes after its parent, as Make looks up the parent's
  // part while it walks the plan.
  int parent;    // index in the plan
  RagdollJoint joint;
  // On hinges the sign picks the side the joint bends to: negative at the elbows, positive at the
  // knees.
  float swing;
  float twist;
};

// Pelvis, chest and head, then arms and legs. Knees bend back, elbows forward.
constexpr std::array<PartPlan, 11> kPlan{{
    {B::Hips, B::Chest, 0.0f, 0.14f, 15.0f, -1, RagdollJoint::Ball, 0.0f, 0.0f},
    {B::Chest, B::Neck, 0.0f, 0.15f, 15.0f, 0, RagdollJoint::Ball, 25.0f, 15.0f},
    {B::Head, B::Head, 0.25f, 0.12f, 5.0f, 1, RagdollJoint::Ball, 40.0f, 30.0f},
    {B::LeftUpperArm, B::LeftLowerArm, 0.0f, 0.06f, 2.5f, 1, RagdollJoint::Ball, 80.0f, 40.0f},
    {B::LeftLowerArm, B::LeftHand, 0.0f, 0.05f, 2.0f, 3, RagdollJoint::Hinge, -130.0f, 0.0f},
    {B::RightUpperArm, B::RightLowerArm, 0.0f, 0.06f, 2.5f, 1, RagdollJoint::Ball, 80.0f, 40.0f},
    {B::RightLowerArm, B::RightHand, 0.0f, 0.05f, 2.0f, 5, RagdollJoint::Hinge, -130.0f, 0.0f},
    {B::LeftUpperLeg, B::LeftLowerLeg, 0.0f, 0.08f, 8.0f, 0, RagdollJoint::Ball, 60.0f, 15.0f},
    {B::LeftLowerLeg, B::LeftFoot, 0.0f, 0.06f, 4.0f, 7, RagdollJoint::Hinge, 130.0f, 0.0f},
    {B::RightUpperLeg, B::RightLowerLeg, 0.0f, 0.08f, 8.0f, 0, RagdollJoint::Ball, 60.0f, 15.0f},
    {B::RightLowerLeg, B::RightFoot, 0.0f, 0.06f, 4.0f, 9, RagdollJoint::Hinge, 130.0f, 0.0f},
}};

glm::vec3 ToWorld(const Pose& root, glm::vec3 point) {
  return root.position + root.rotation * (root.scale * point);
}

}  // namespace

std::unique_ptr<LimpBody> LimpBody::Make(const AnimatorRig& rig, const Pose& root, SceneObject& owner,
                                         glm::vec3 velocity, glm::vec3 push, float girth) {
  auto limp = std::make_unique<LimpBody>();
  const float s = rig.measures().scale * root.scale.y;
  std::vector<RagdollPart> parts;
  // Maps plan indices to part indices, which drift apart once an entry is skipped. On a rig
  // without a head, the left upper arm is plan entry 3 but part 2, and its lower arm must take 2
  // as parent.
  std::array<int, kPlan.size()> partOf{};
  partOf.fill(-1);
  for (size_t i = 0; i < kPlan.size(); ++i) {
    const PartPlan& plan = kPlan[i];
    const int bone = rig.IndexOf(plan.bone);
    const int end = rig.IndexOf(plan.end);
    if (bone < 0 || end < 0) continue;
    // A missing part takes all its descendants with it: without a chest, the head and both arms
    // are left out, while the pelvis and legs remain.
    if (plan.parent >= 0 && partOf[static_cast<size_t>(plan.parent)] < 0) continue;
    const Pose& model = rig.at(bone).model;
    RagdollPart part;
    part.start = ToWorld(root, model.position);
    part.rotation = glm::normalize(root.rotation * model.rotation);
    part.end = end == bone ? part.start + part.rotation * (kUp * plan.reach * s)
                           : ToWorld(root, rig.at(end).model.position);
    part.radius = plan.radius * s * girth;
    // Mass grows with volume: at a scale of 2, the pelvis goes from 15 to 120 kg while its radius
    // only doubles. Girth thickens the part without making it heavier.
    part.mass = plan.mass * s * s * s;
    part.parent = plan.parent >= 0 ? partOf[static_cast<size_t>(plan.parent)] : -1;
    part.joint = plan.joint;
    part.swing = plan.swing;
    part.twist = plan.twist;
    partOf[i] = static_cast<int>(parts.size());
    parts.push_back(part);
    // Must stay in step with the parts, since PoseRig uses one index for both.
    limp->bones_.push_back(bone);
  }
  limp->ragdoll_ =
      Ragdoll::Create(owner.world(), parts, owner.transform().root().sceneObject(), velocity, push);
  return limp;
}

void LimpBody::PoseRig(AnimatorRig& rig, const Pose& root) const {
  const glm::quat back = glm::inverse(root.rotation);
  for (size_t part = 0; part < bones_.size(); ++part) {
    const int index = bones_[part];
    AnimatorRig::Bone& bone = rig.at(index);
    // Part 0 can only be the pelvis, because the other entries all descend from it and are dropped
    // when it is missing.
    if (part == 0) {
      // The pelvis carries the rest along: its position too.
      const glm::vec3 at = (back * (ragdoll_->JointPosition(0) - root.position)) / root.scale;
      const Pose parent = rig.ParentModel(bone);
      bone.localPosition = (glm::inverse(parent.rotation) * (at - parent.position)) / parent.scale;
    }
    rig.SetModelRotation(index, glm::normalize(back * ragdoll_->BoneRotation(part)));
    // Composed after each part; as parents come first, a parent's new turn is in place before its
    // child's is set.
    rig.Compose();
  }
}

}  // namespace engine
