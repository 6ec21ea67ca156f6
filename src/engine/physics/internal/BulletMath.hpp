#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.hpp"

// Conversions between the engine's glm values and Bullet's. Both use the same axes, so they are
// plain copies.
namespace engine::bullet {

inline btVector3 ToBullet(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBullet(glm::vec3 position, glm::quat rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace engine::bullet
