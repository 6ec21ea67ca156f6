#pragma once

#include "engine/core/Math.hpp"
#include "kits/shooter/CharacterHealth.hpp"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

// The player's health: the kit's character health, with the game's hit-box rig. The rig is a set of
// thirteen capsule triggers along the bones of a humanoid, each a "HitBox" object under its bone
// with a body-part relay scaling the hits it takes (head 5, torso 1, limbs 0.8, feet 0.5); once it
// exists this health no longer registers hits by itself. Character templates are prepared with it.
class KX_CharacterHealth : public shooter::CharacterHealth {
 public:
  // Builds the rig along the bones of `animator` (the character's humanoid), replacing any rig there
  // was. A bone the animator lacks leaves out the boxes that need it.
  void SetupHitColliders(engine::Animator& animator);

  static void Describe(engine::TypeBuilder<KX_CharacterHealth, shooter::CharacterHealth>& t);

 private:
  void removeHitColliders(engine::Transform& transform);
  void addColliderBetween(float damage, engine::Transform* a, engine::Transform* b, float radius,
                          float extension, float offset);
  // The one of the bone's six axis directions that points most nearly along `diff`.
  static glm::vec3 findLocal(const engine::Transform& transform, glm::vec3 diff);
  static void compare(glm::vec3& current, glm::vec3 value, glm::vec3 diff);
};
