/*
 * Composes the poses physics works with, in the world or relative to an ancestor, and tests
 * whether they can be used.
 */
#include "engine/physics/PhysicsPose.hpp"

#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

PhysicsPose FromPose(const Pose& pose) {
  return {pose.position, pose.rotation, pose.scale};
}

}  // namespace

bool PhysicsPose::InWorld(glm::vec3 point) {
  return IsFinite(point) && std::abs(point.x) < kWorldLimit && std::abs(point.y) < kWorldLimit &&
         std::abs(point.z) < kWorldLimit;
}

bool PhysicsPose::IsUsable() const {
  const bool finite = IsFinite(scale) && IsFinite(rotation);
  // A rotation of almost no length could not be normalised later, so it is refused here.
  return finite && InWorld(position) && glm::dot(rotation, rotation) > 1e-12f;
}

PhysicsPose PhysicsPose::OfObject(const SceneObject& object) {
  return FromPose(object.transform().worldPose());
}

PhysicsPose PhysicsPose::Relative(const SceneObject& object, const SceneObject& frame) {
  Pose composed;
  // Walks upwards, wrapping each parent's pose around the result so far, and stops before the
  // frame's own pose.
  for (const SceneObject* each = &object; each != &frame && each != nullptr; each = each->parent())
    composed = Pose::Compose(each->transform().localPose(), composed);
  PhysicsPose pose = FromPose(composed);
  // The frame's own scale stretches what lies below it, though the body it stands for is unscaled.
  glm::vec3 frameScale = frame.transform().localScale();
  for (const SceneObject* up = frame.parent(); up != nullptr; up = up->parent())
    frameScale *= up->transform().localScale();
  // Under a frame scale of 2, a child at x = 3 ends up at 6.
  pose.position *= frameScale;
  pose.scale *= frameScale;
  return pose;
}

}  // namespace engine
