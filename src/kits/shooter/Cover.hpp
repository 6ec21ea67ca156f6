#pragma once

#include "engine/core/Math.hpp"
#include "engine/scene/Behaviour.hpp"

namespace shooter {

// Something a character can take cover behind: a wall, a crate, a low barrier. Its object's forward
// points from the side a character hides on over the cover, towards the danger; left and right run
// along it. Its extent is its object's BoxCollider where there is one, else `Size` around the object.
// A motor standing close enough takes it by itself while its weapon allows covers.
class Cover : public engine::Behaviour {
 public:
  // Full extents along the object's axes, used without a BoxCollider.
  glm::vec3 Size{1.0f};

  glm::vec3 Forward() const;
  glm::vec3 Left() const;
  glm::vec3 Right() const;
  // Where a horizontal angle (degrees) lies, seen from the cover's forward: to its left, to its right
  // or at its back, each by at least `margin` degrees away from the neighbouring sides.
  bool IsLeft(float angle, float margin) const;
  bool IsRight(float angle, float margin) const;
  bool IsBack(float angle, float margin) const;
  // The point of the cover nearest to `point`, in world space.
  glm::vec3 ClosestPoint(glm::vec3 point) const;

  static void Describe(engine::TypeBuilder<Cover, engine::Behaviour>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The signed angle from the cover's forward to `angle`.
  float Offset(float angle) const;
};

}  // namespace shooter
