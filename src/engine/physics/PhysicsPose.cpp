#include "engine/physics/PhysicsPose.hpp"

#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

PhysicsPose LocalPose(const SceneObject& object) {
  const Transform& t = object.transform();
  return {t.localPosition(), t.localRotation(), t.localScale()};
}

// `inner` expressed in the frame `outer` is given in.
PhysicsPose Compose(const PhysicsPose& outer, const PhysicsPose& inner) {
  return {outer.position + outer.rotation * (outer.scale * inner.position), outer.rotation * inner.rotation,
          outer.scale * inner.scale};
}

}  // namespace

bool PhysicsPose::InWorld(glm::vec3 point) {
  return IsFinite(point) && std::abs(point.x) < kWorldLimit && std::abs(point.y) < kWorldLimit &&
         std::abs(point.z) < kWorldLimit;
}

bool PhysicsPose::IsUsable() const {
  const bool finite = IsFinite(scale) && IsFinite(rotation);
  return finite && InWorld(position) && glm::dot(rotation, rotation) > 1e-12f;
}

PhysicsPose PhysicsPose::OfObject(const SceneObject& object) {
  PhysicsPose pose = LocalPose(object);
  for (const SceneObject* up = object.parent(); up != nullptr; up = up->parent())
    pose = Compose(LocalPose(*up), pose);
  return pose;
}

PhysicsPose PhysicsPose::Relative(const SceneObject& object, const SceneObject& frame) {
  PhysicsPose pose;
  for (const SceneObject* each = &object; each != &frame && each != nullptr; each = each->parent())
    pose = Compose(LocalPose(*each), pose);
  // The frame's own scale stretches what lies below it, though the body it stands for is unscaled.
  glm::vec3 frameScale = frame.transform().localScale();
  for (const SceneObject* up = frame.parent(); up != nullptr; up = up->parent())
    frameScale *= up->transform().localScale();
  pose.position *= frameScale;
  pose.scale *= frameScale;
  return pose;
}

}  // namespace engine
