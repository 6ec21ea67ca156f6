/*
 * Derives an object's world pose from its local position, rotation and scale by walking up the
 * parents on every call, with nothing cached. The world setters go the other way: they take the
 * parent's world pose out of the given value and store the rest locally, then report the transform
 * to the world through Touched. The destructor clears a pending report, since the world's change
 * list holds plain pointers. SetParent moves the object's ownership in the hierarchy first, then
 * repairs local values and activation.
 */
#include "engine/scene/Transform.hpp"

#include "engine/reflect/TypeBuilder.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Hierarchy.hpp"
#include "engine/scene/internal/Lifecycle.hpp"

namespace engine {

void Transform::Describe(TypeBuilder<Transform, Component>& t) {
  t.Field("localPosition", &Transform::localPosition_);
  t.Field("localRotation", &Transform::localRotation_);
  t.Field("localScale", &Transform::localScale_);
}

void Transform::HashState(StateHash& hash) const {
  hash.Add(localPosition_);
  hash.Add(localRotation_);
  hash.Add(localScale_);
}

Transform::~Transform() {
  if (changeSlot_ != kUnlisted) sceneObject().world().ForgetTransformChange(*this);
}

void Transform::Touched() {
  sceneObject().world().NoteTransformChange(*this);
}

Transform* Transform::parent() const {
  SceneObject* parentObject = sceneObject().parent();
  return parentObject != nullptr ? &parentObject->transform() : nullptr;
}

namespace {

// Divides by the scale where it is not zero: a flattened axis keeps its value rather than becoming
// infinite.
glm::vec3 Unscale(glm::vec3 value, glm::vec3 scale) {
  // A value of (6, 4, 2) over a scale of (2, 0, 1) gives (3, 4, 2).
  for (int axis = 0; axis < 3; ++axis) {
    if (scale[axis] != 0.0f) value[axis] /= scale[axis];
  }
  return value;
}

}  // namespace

Pose Transform::worldPose() const {
  // Composed from the object upwards, as physics has always composed it.
  Pose pose = localPose();
  // A local x of 3 under an unrotated parent at x = 10 with scale 2 gives 10 + 2 * 3 = 16.
  for (const Transform* up = parent(); up != nullptr; up = up->parent())
    pose = Pose::Compose(up->localPose(), pose);
  return pose;
}

Pose Transform::parentPose() const {
  const Transform* up = parent();
  return up != nullptr ? up->worldPose() : Pose{};
}

glm::mat4 Transform::localToWorldMatrix() const {
  const Pose pose = worldPose();
  // The matrix conversion expects a unit quaternion, while the pose carries a plain product of
  // rotations.
  return glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(glm::normalize(pose.rotation)) *
         glm::scale(glm::mat4(1.0f), pose.scale);
}

glm::mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

void Transform::SetPosition(glm::vec3 position) {
  const Pose up = parentPose();
  // Undoes Pose::Compose in reverse: offset, rotation, scale. World x = 16 under an unrotated
  // parent at 10 with scale 2 gives (16 - 10) / 2 = 3.
  localPosition_ = Unscale(glm::inverse(up.rotation) * (position - up.position), up.scale);
  Touched();
}

glm::quat Transform::rotation() const {
  return glm::normalize(worldPose().rotation);
}

void Transform::SetRotation(glm::quat rotation) {
  localRotation_ = glm::normalize(glm::inverse(glm::normalize(parentPose().rotation)) * rotation);
  Touched();
}

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

glm::vec3 Transform::TransformPoint(glm::vec3 point) const {
  const Pose pose = worldPose();
  return pose.position + pose.rotation * (pose.scale * point);
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
  const Pose pose = worldPose();
  return Unscale(glm::inverse(pose.rotation) * (point - pose.position), pose.scale);
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 direction) const {
  return glm::inverse(rotation()) * direction;
}

glm::vec3 Transform::TransformVector(glm::vec3 vector) const {
  const Pose pose = worldPose();
  return pose.rotation * (pose.scale * vector);
}

glm::vec3 Transform::InverseTransformVector(glm::vec3 vector) const {
  const Pose pose = worldPose();
  return Unscale(glm::inverse(pose.rotation) * vector, pose.scale);
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
  const glm::vec3 direction = worldTarget - position();
  // Closer than about 1e-6 units there is no usable direction, and the rotation stays as it was.
  if (glm::dot(direction, direction) < 1e-12f) return;
  SetRotation(LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* newParent, ParentOptions options) {
  SceneObject& self = sceneObject();
  if (newParent == parent()) return;
  // A cycle would leave the upward walks in worldPose, root and IsChildOf without an end.
  if (newParent != nullptr && (newParent == this || newParent->IsChildOf(*this))) {
    Log::Error("cannot make " + newParent->sceneObject().name() + " the parent of " + self.name() +
               ": it is part of its own hierarchy");
    return;
  }
  if (newParent != nullptr &&
      newParent->sceneObject().scene().isTemplateStore() != self.scene().isTemplateStore()) {
    Log::Error("cannot move " + self.name() + " between the template store and a scene");
    return;
  }
  if (newParent != nullptr && newParent->sceneObject().destroying_) {
    // It would be freed with its new parent without ever being told.
    Log::Error("cannot move " + self.name() + " under " + newParent->sceneObject().name() +
               ": it is being destroyed");
    return;
  }
  // Read before Take detaches the object, because worldPose depends on the old parent chain.
  const Pose world = worldPose();
  std::unique_ptr<SceneObject> owned = internal::Hierarchy::Take(self);
  if (!owned) return;
  internal::Hierarchy::Put(std::move(owned), *self.scene_,
                           newParent != nullptr ? &newParent->sceneObject() : nullptr);
  ++self.world().hierarchyVersion_;

  if (options.keepWorldPose) {
    // parentPose now starts at the new parent, so the setters solve against it. A world scale of 4
    // under a parent scaled by 2 becomes a local 2.
    SetPosition(world.position);
    SetRotation(world.rotation);
    localScale_ = Unscale(world.scale, parentPose().scale);
  }
  // Needed even when the local values are kept, since the new parent alone can change the world
  // pose.
  Touched();
  if (!self.destroying_) self.world().lifecycle_->RefreshActivation(self);
}

Transform& Transform::root() {
  Transform* top = this;
  while (Transform* up = top->parent())
    top = up;
  return *top;
}

size_t Transform::childCount() const {
  return sceneObject().childCount();
}

Transform& Transform::GetChild(size_t index) const {
  return sceneObject().child(index).transform();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // For "Arm/Hand" the first turn looks for Arm and leaves Hand; the second finds no slash and
  // empties the path. An empty path gives this transform itself.
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (size_t i = 0; i < current->childCount() && next == nullptr; ++i) {
      // The first child of that name is taken for good: if the rest of the path is missing below
      // it, a later namesake is not tried.
      if (current->GetChild(i).sceneObject().name() == name) next = &current->GetChild(i);
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform, so a transform counts as a child of itself.
  for (const Transform* each = this; each != nullptr; each = each->parent()) {
    if (each == &other) return true;
  }
  return false;
}

size_t Transform::GetSiblingIndex() const {
  return internal::Hierarchy::SiblingIndex(sceneObject());
}

void Transform::SetSiblingIndex(size_t index) {
  internal::Hierarchy::SetSiblingIndex(sceneObject(), index);
}

}  // namespace engine
