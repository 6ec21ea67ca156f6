#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/Behaviour.hpp"

class btCollisionShape;

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderRecord;
}

// A shape that takes part in physics while it is live. On an object with a Rigidbody (or below one,
// with no rigidbody of its own in between) it moves with that body; otherwise it is static level
// geometry that follows its transform. A trigger does not collide: it reports what begins to overlap
// it through OnTriggerBegin. The object's lossy scale applies to the shape.
class Collider : public Behaviour {
 public:
  // Extents a shape is kept within, whatever its fields or its scale.
  static constexpr float kMinimumSize = 0.001f;
  static constexpr float kMaximumSize = 10000.0f;

  ~Collider() override;

  bool isTrigger = false;
  // Middle of the shape in the object's own frame.
  glm::vec3 center{0.0f};

  void SetIsTrigger(bool trigger);
  void SetCenter(glm::vec3 middle);

  // The rigidbody this collider moves with, or null for static geometry or while it is not live:
  // the nearest live one on its object or above, as the hierarchy is when asked (a body added, removed
  // or put above it counts at once).
  Rigidbody* attachedRigidbody() const;

  // The values the shape is built from, other than the trigger flag and the center. A change of any
  // of them, through a setter or noticed before the next step or query, rebuilds the shape.
  virtual std::array<float, 4> shapeParameters() const = 0;
  // The shape around the collider's middle with `scale` applied. Bad field values are clamped; with
  // `report` each gives an error line.
  virtual std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale, bool report) const = 0;

  static void Describe(TypeBuilder<Collider, Behaviour>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

  // Rebuilds the shape at once; the setters call it.
  void ShapeChanged();
  // `value` when it is positive and at most kMaximumSize, else the nearest of the two limits (and,
  // with `report`, an error line).
  float CheckedSize(float value, const char* field, bool report) const;
  // A scaled half extent or radius, kept within the limits without a word (a scale may well be 0).
  static float ClampedHalf(float value);
  void ReportBadValue(const char* field, const std::string& value, const std::string& replacement) const;

 private:
  friend class PhysicsWorld;
  detail::ColliderRecord* record_ = nullptr;  // owned by the physics world while this is live
};

}  // namespace engine
