#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

// Position, rotation and scale of a scene object, relative to its parent, and the object's place
// in the hierarchy. Every scene object has exactly one, as its first component.
class Transform final : public Component {
 public:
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

  // World pose.
  glm::vec3 position() const;
  void SetPosition(glm::vec3 position);
  glm::quat rotation() const;
  void SetRotation(glm::quat rotation);
  void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
  glm::vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(glm::vec3 degrees) { SetRotation(Euler(degrees)); }
  glm::vec3 lossyScale() const;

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
  // Makes `parent` (or none) the parent. With worldPositionStays the world pose is kept, otherwise
  // the local values are. Refused, with an error line, when it would make a cycle.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  size_t childCount() const;
  Transform& GetChild(size_t index) const;
  // A descendant by a path of child names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);

  static void Describe(TypeBuilder<Transform>& t);

 private:
  // Tells the world that a pose changed, so that whoever mirrors poses (physics) can skip its check
  // when nothing moved.
  void Touched();

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
};

}  // namespace engine
