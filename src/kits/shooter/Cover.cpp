/*
 * Places angles and points relative to a cover, which is in its world's Covers list while enabled.
 * The side tests all measure an angle from the cover's forward direction flattened onto the
 * ground, so tilting the object does not skew them.
 */
#include "kits/shooter/Cover.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/Covers.hpp"
#include "kits/shooter/Util.hpp"

namespace shooter {

void Cover::Describe(engine::TypeBuilder<Cover, engine::Behaviour>& t) {
  t.Field("Size", &Cover::Size);
}

void Cover::OnEnable() {
  sceneObject().world().Get<Covers>().Join(*this);
}

void Cover::OnDisable() {
  // The lookup can give null, and then there is no list to leave.
  if (auto* covers = sceneObject().world().GetSubsystem<Covers>()) covers->Leave(*this);
}

glm::vec3 Cover::Forward() const {
  glm::vec3 forward = transform().forward();
  forward.y = 0.0f;
  const float length = glm::length(forward);
  // An object facing straight up or down has no horizontal part, and dividing by its length would
  // give NaN.
  return length > 1e-6f ? forward / length : engine::kForward;
}

glm::vec3 Cover::Right() const {
  return glm::cross(engine::kUp, Forward());
}

glm::vec3 Cover::Left() const {
  return -Right();
}

float Cover::Offset(float angle) const {
  return Util::DeltaAngle(Util::HorizontalAngle(Forward()), angle);
}

bool Cover::IsLeft(float angle, float margin) const {
  const float offset = Offset(angle);
  // With a margin of 30, offsets from -150 to -30 are left; a margin above 90 leaves no range at
  // all.
  return offset <= -margin && offset >= -(180.0f - margin);
}

bool Cover::IsRight(float angle, float margin) const {
  const float offset = Offset(angle);
  return offset >= margin && offset <= 180.0f - margin;
}

bool Cover::IsBack(float angle, float margin) const {
  return std::abs(Offset(angle)) >= 180.0f - margin;
}

glm::vec3 Cover::ClosestPoint(glm::vec3 point) const {
  glm::vec3 center{0.0f};
  glm::vec3 size = Size;
  if (const auto* box = GetComponent<engine::BoxCollider>()) {
    center = box->center;
    size = box->size;
  }
  const glm::vec3 local = transform().InverseTransformPoint(point);
  // A negative size would otherwise swap the clamp's bounds. Clamping in local space follows the
  // box's rotation, and a point already inside comes back as itself.
  const glm::vec3 half = glm::abs(size) * 0.5f;
  return transform().TransformPoint(glm::clamp(local, center - half, center + half));
}

}  // namespace shooter
