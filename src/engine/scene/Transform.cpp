#include "engine/scene/Transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void Transform::Describe(TypeBuilder<Transform>& t) {
  t.Base<Component>();
  t.Field("localPosition", &Transform::localPosition_);
  t.Field("localRotation", &Transform::localRotation_);
  t.Field("localScale", &Transform::localScale_);
}

void Transform::Touched() {
  sceneObject().world().NoteTransformChange();
}

Transform* Transform::parent() const {
  SceneObject* parentObject = sceneObject().parent();
  return parentObject != nullptr ? &parentObject->transform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
  const Transform* up = parent();
  return up != nullptr ? up->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
  const Transform* up = parent();
  return up != nullptr ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 position) {
  const Transform* up = parent();
  localPosition_ = up != nullptr ? up->InverseTransformPoint(position) : position;
  Touched();
}

glm::quat Transform::rotation() const {
  const Transform* up = parent();
  return up != nullptr ? glm::normalize(up->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(glm::quat rotation) {
  const Transform* up = parent();
  localRotation_ = glm::normalize(up != nullptr ? glm::inverse(up->rotation()) * rotation : rotation);
  Touched();
}

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

glm::vec3 Transform::lossyScale() const {
  const Transform* up = parent();
  return up != nullptr ? up->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 point) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 direction) const {
  return glm::inverse(rotation()) * direction;
}

glm::vec3 Transform::TransformVector(glm::vec3 vector) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(vector, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(glm::vec3 vector) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(vector, 0.0f));
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
  const glm::vec3 direction = worldTarget - position();
  if (glm::dot(direction, direction) < 1e-12f) return;
  SetRotation(LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject& self = sceneObject();
  if (newParent == parent()) return;
  if (newParent != nullptr && (newParent == this || newParent->IsChildOf(*this))) {
    Log::Error("cannot make " + newParent->sceneObject().name() + " the parent of " + self.name() +
               ": it is part of its own hierarchy");
    return;
  }
  if (newParent != nullptr && newParent->sceneObject().scene().live() != self.scene().live()) {
    Log::Error("cannot move " + self.name() + " between the template store and a live scene");
    return;
  }
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();

  World& world = self.world();
  std::unique_ptr<SceneObject> owned = world.TakeFromOwner(self);
  if (!owned) return;
  if (newParent != nullptr) {
    SceneObject& parentObject = newParent->sceneObject();
    self.parent_ = &parentObject;
    parentObject.children_.push_back(std::move(owned));
    if (self.scene_ != parentObject.scene_) world.SetSceneOfTree(self, *parentObject.scene_);
  } else {
    world.AdoptRoot(*self.scene_, std::move(owned));
  }

  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    const glm::vec3 parentScale = newParent != nullptr ? newParent->lossyScale() : glm::vec3(1.0f);
    for (int axis = 0; axis < 3; ++axis) {
      localScale_[axis] = parentScale[axis] != 0.0f ? worldScale[axis] / parentScale[axis] : worldScale[axis];
    }
  }
  Touched();
  if (!self.destroying_) world.RefreshActivation(self);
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
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (size_t i = 0; i < current->childCount() && next == nullptr; ++i) {
      if (current->GetChild(i).sceneObject().name() == name) next = &current->GetChild(i);
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* each = this; each != nullptr; each = each->parent()) {
    if (each == &other) return true;
  }
  return false;
}

size_t Transform::GetSiblingIndex() const {
  const SceneObject& self = sceneObject();
  const auto& siblings = self.parent_ != nullptr ? self.parent_->children_ : self.scene_->roots_;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == &self) return i;
  }
  return 0;
}

void Transform::SetSiblingIndex(size_t index) {
  SceneObject& self = sceneObject();
  auto& siblings = self.parent_ != nullptr ? self.parent_->children_ : self.scene_->roots_;
  const size_t from = GetSiblingIndex();
  const size_t to = std::min(index, siblings.size() - 1);
  if (from == to) return;
  std::unique_ptr<SceneObject> moving = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
}

}  // namespace engine
