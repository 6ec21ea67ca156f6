/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and while
 * it is in, `record_` is set and shape changes are passed on. The size helpers hold all derived
 * shapes to the same limits.
 */
#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

namespace engine {

// Out of line so that the class's table of virtual functions is made once, here.
Collider::~Collider() = default;

void Collider::Describe(TypeBuilder<Collider, Behaviour>& t) {
  t.Field("isTrigger", &Collider::isTrigger);
  t.Field("center", &Collider::center);
}

void Collider::SetIsTrigger(bool trigger) {
  isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetCenter(glm::vec3 middle) {
  center = middle;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (record_ == nullptr) return nullptr;
  auto* physics = sceneObject().world().GetSubsystem<PhysicsWorld>();
  return physics != nullptr ? physics->BodyOf(*this) : nullptr;
}

void Collider::OnEnable() {
  sceneObject().world().Get<PhysicsWorld>().Add(*this);
}

// Unlike OnEnable, this puts up with a world that has no physics subsystem.
void Collider::OnDisable() {
  if (auto* physics = sceneObject().world().GetSubsystem<PhysicsWorld>()) physics->Remove(*this);
}

void Collider::ShapeChanged() {
  // Without a record the collider is not live, so a setter only stores its value.
  if (record_ == nullptr) return;
  if (auto* physics = sceneObject().world().GetSubsystem<PhysicsWorld>()) physics->Rebuild(*this);
}

float Collider::CheckedSize(float value, const char* field, bool report) const {
  if (value > 0.0f && value <= kMaximumSize) return value;
  // With the limits as they are, -2 becomes 0.001 and 20000 becomes 10000.
  const float used = value > kMaximumSize ? kMaximumSize : kMinimumSize;  // NaN counts as too small
  if (report) {
    ReportBadValue(field, NumberText(value), NumberText(used));
  }
  return used;
}

float Collider::ClampedHalf(float value) {
  // std::clamp cannot be relied on for NaN, so non-finite values are sorted out first; infinity
  // ends at the minimum too. The limits are halved to suit a half extent: 0.0005 to 5000.
  return std::isfinite(value) ? std::clamp(value, 0.5f * kMinimumSize, 0.5f * kMaximumSize)
                              : 0.5f * kMinimumSize;
}

void Collider::ReportBadValue(const char* field, const std::string& value,
                              const std::string& replacement) const {
  Log::Error("the " + std::string(field) + " of the " + type().name() + " on " + sceneObject().name() +
             " is " + value + ", which no shape can have; using " + replacement);
}

}  // namespace engine
