#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

// Where an object is in the world: position, rotation and scale, composed from the local values of
// the object and its ancestors. Composed the same way every time, so an unchanged hierarchy gives a
// bit-identical pose (physics compares poses to tell whether anything moved). The rotation is the
// plain product of the local rotations, not normalised again.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  bool operator==(const Pose&) const = default;

  // `inner`, given in the frame of `outer`, expressed in the frame `outer` is given in.
  static Pose Compose(const Pose& outer, const Pose& inner) {
    return {outer.position + outer.rotation * (outer.scale * inner.position), outer.rotation * inner.rotation,
            outer.scale * inner.scale};
  }
};

// How SetParent treats the pose of the object it moves.
struct ParentOptions {
  // Keep the world pose (the local values change), or else keep the local values.
  bool keepWorldPose = true;
};

// Position, rotation and scale of a scene object, relative to its parent, and the object's place
// in the hierarchy. Every scene object has exactly one, as its first component.
class Transform final : public Component {
 public:
  ~Transform() override;

  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 position) {
    localPosition_ = position;
    Touched();
  }
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat rotation) {
    localRotation_ = glm::normalize(rotation);
    Touched();
  }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 scale) {
    localScale_ = scale;
    Touched();
  }
  glm::vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(Euler(degrees)); }

  // The local values as a pose in the parent's frame.
  Pose localPose() const { return {localPosition_, localRotation_, localScale_}; }
  // World pose, the one way every part of the engine reads it.
  Pose worldPose() const;
  glm::vec3 position() const { return worldPose().position; }
  void SetPosition(glm::vec3 position);
  glm::quat rotation() const;
  void SetRotation(glm::quat rotation);
  void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
  glm::vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(glm::vec3 degrees) { SetRotation(Euler(degrees)); }
  glm::vec3 lossyScale() const { return worldPose().scale; }

  glm::vec3 forward() const { return rotation() * kForward; }
  glm::vec3 right() const { return rotation() * kRight; }
  glm::vec3 up() const { return rotation() * kUp; }

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(glm::vec3 point) const;
  glm::vec3 InverseTransformPoint(glm::vec3 point) const;
  // Directions turn with the rotation only; vectors are scaled as well.
  glm::vec3 TransformDirection(glm::vec3 direction) const { return rotation() * direction; }
  glm::vec3 InverseTransformDirection(glm::vec3 direction) const;
  glm::vec3 TransformVector(glm::vec3 vector) const;
  glm::vec3 InverseTransformVector(glm::vec3 vector) const;

  void Translate(glm::vec3 worldDelta) { SetPosition(position() + worldDelta); }
  // Turns by Euler angles in degrees about the object's own axes.
  void Rotate(glm::vec3 degrees) { SetLocalRotation(localRotation_ * Euler(degrees)); }
  void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = kUp);

  // Hierarchy.
  Transform* parent() const;
  // Makes `parent` (or none) the parent, keeping the world pose unless told otherwise. Refused, with
  // an error line, when it would make a cycle, cross between the template store and a scene, or put
  // the object under one that is being destroyed.
  void SetParent(Transform* parent, ParentOptions options = {});
  Transform& root();
  size_t childCount() const;
  Transform& GetChild(size_t index) const;
  // A descendant by a path of child names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);

  static void Describe(TypeBuilder<Transform, Component>& t);

  void HashState(StateHash& hash) const override;

 private:
  friend class World;
  static constexpr size_t kUnlisted = ~size_t{0};

  // Tells the world that a pose changed, so that whoever mirrors poses (physics) looks at this one
  // (and what is below it) and at nothing that stood still.
  void Touched();
  // The parent's world pose, or the identity for a root.
  Pose parentPose() const;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  size_t changeSlot_ = kUnlisted;  // its place in the world's list of changed transforms
};

}  // namespace engine
