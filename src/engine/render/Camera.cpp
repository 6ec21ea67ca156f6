/*
 * Registers the camera's lens fields and turns them, with the object's world pose, into view and
 * projection matrices. Both are computed afresh on each call, so nothing needs refreshing after a
 * field changes.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void Camera::Describe(TypeBuilder<Camera, Viewpoint>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::Main(const World& world) {
  // A missing viewpoint and one that is not a camera both come out of the cast as null, so callers
  // must test the result.
  return dynamic_cast<Camera*>(Viewpoint::Main(world));
}

Camera* Camera::Main() {
  const World* world = World::CurrentOrNull();
  return world == nullptr ? nullptr : Main(*world);
}

glm::mat4 Camera::ViewMatrix() const {
  const Pose pose = transform().worldPose();
  const glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
  // The engine looks along +z; the renderer's clip space expects -z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // Tested for finiteness first because std::clamp would let NaN through: 200 becomes 179, NaN
  // becomes 60.
  const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
  const float nearPlane = std::isfinite(nearClipPlane) && nearClipPlane > 0.0f ? nearClipPlane : 0.1f;
  // Compared with the near plane already repaired: near 0.1 and far 0.05 give 1000.1.
  const float farPlane =
      std::isfinite(farClipPlane) && farClipPlane > nearPlane ? farClipPlane : nearPlane + 1000.0f;
  const float usableAspect = std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
  return glm::perspective(glm::radians(fov), usableAspect, nearPlane, farPlane);
}

}  // namespace engine
