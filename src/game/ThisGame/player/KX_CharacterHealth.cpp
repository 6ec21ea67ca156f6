/*
 * Builds a humanoid's hit boxes from a fixed table of bone pairs. SetupHitColliders first clears
 * the boxes of an earlier rig, then turns each table row into one trigger capsule that starts at
 * bone a and reaches towards bone b. The capsule can lie only along an axis, so findLocal picks
 * the bone axis nearest to the line between the two bones, and the height, centre and direction
 * follow from it.
 */
#include "game/ThisGame/player/KX_CharacterHealth.hpp"

#include <cmath>
#include <vector>

#include "engine/animation/Animator.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/BodyPartHealth.hpp"

namespace {

// One capsule from bone a towards bone b. The extension is how many radii the height gains over
// the distance between the bones; the offset is how many radii the centre moves further towards b.
struct HitBoxRow {
  engine::HumanBodyBones a;
  engine::HumanBodyBones b;
  float damage;
  float radius;
  float extension;
  float offset;
};

using Bone = engine::HumanBodyBones;

// Along the spine, the head, the arms from the shoulders to the middle fingers, and the legs down
// to the toes.
constexpr HitBoxRow kRig[] = {
    {Bone::Hips, Bone::Chest, 1.0f, 0.2f, 1, 0},
    {Bone::Chest, Bone::Neck, 1.0f, 0.2f, 1, 0},
    {Bone::Neck, Bone::Head, 5.0f, 0.15f, 2, 1},
    {Bone::LeftUpperArm, Bone::LeftLowerArm, 0.8f, 0.1f, 2, 0},
    {Bone::LeftLowerArm, Bone::LeftMiddleDistal, 0.8f, 0.1f, 1, 0},
    {Bone::RightUpperArm, Bone::RightLowerArm, 0.8f, 0.1f, 2, 0},
    {Bone::RightLowerArm, Bone::RightMiddleDistal, 0.8f, 0.1f, 1, 0},
    {Bone::LeftUpperLeg, Bone::LeftLowerLeg, 0.8f, 0.1f, 2, 0},
    {Bone::LeftLowerLeg, Bone::LeftFoot, 0.8f, 0.1f, 2, 0},
    {Bone::LeftFoot, Bone::LeftToes, 0.5f, 0.1f, 2, 0},
    {Bone::RightUpperLeg, Bone::RightLowerLeg, 0.8f, 0.1f, 2, 0},
    {Bone::RightLowerLeg, Bone::RightFoot, 0.8f, 0.1f, 2, 0},
    {Bone::RightFoot, Bone::RightToes, 0.5f, 0.1f, 2, 0},
};

// The smallest positive single-precision value.
constexpr float kEpsilon = 1.4e-45f;

}  // namespace

void KX_CharacterHealth::Describe(engine::TypeBuilder<KX_CharacterHealth, shooter::CharacterHealth>&) {}

void KX_CharacterHealth::SetupHitColliders(engine::Animator& animator) {
  // Old boxes go first, since the loop below only adds: a second call would otherwise leave two
  // boxes on each bone pair.
  removeHitColliders(transform());
  RegisterHits = false;
  for (const HitBoxRow& row : kRig) {
    addColliderBetween(row.damage, animator.GetBoneTransform(row.a), animator.GetBoneTransform(row.b),
                       row.radius, row.extension, row.offset);
  }
}

void KX_CharacterHealth::removeHitColliders(engine::Transform& transform) {
  // The children present at the start, each once: destroying one changes the list.
  std::vector<engine::Ref<engine::Transform>> children;
  children.reserve(transform.childCount());
  for (size_t i = 0; i < transform.childCount(); ++i)
    children.emplace_back(transform.GetChild(i));
  for (const engine::Ref<engine::Transform>& child : children) {
    engine::Transform* each = child.Get();
    if (each == nullptr) continue;
    // A box is known by its relay, not by its name, so any object below that carries a
    // BodyPartHealth is destroyed too. Other children are searched in turn.
    if (each->sceneObject().GetComponent<shooter::BodyPartHealth>() != nullptr) {
      engine::DestroyImmediate(each->sceneObject());
    } else {
      removeHitColliders(*each);
    }
  }
}

void KX_CharacterHealth::addColliderBetween(float damage, engine::Transform* a, engine::Transform* b,
                                            float radius, float extension, float offset) {
  if (a == nullptr || b == nullptr) return;
  // Made under the bone but turned back to the world's axes, as a box made unrotated and moved under
  // the bone keeping its world pose would be; then exactly at the bone.
  engine::SceneObject& box = sceneObject().world().CreateObject("HitBox", &a->sceneObject());
  box.transform().SetRotation(engine::kIdentity);
  box.transform().SetLocalPosition(glm::vec3(0.0f));

  box.AddComponent<shooter::BodyPartHealth>().DamageScale = damage;
  auto& capsule = box.AddComponent<engine::CapsuleCollider>();
  capsule.SetRadius(radius);
  capsule.SetIsTrigger(true);

  const glm::vec3 diff = b->position() - a->position();
  const float length = glm::length(diff);
  // For the head row (radius 0.15, extension 2, offset 1) and bones 0.1 apart, the height is 0.3 +
  // 0.1 = 0.4 and the centre lies 0.05 + 0.15 = 0.2 along u, so the capsule runs from the neck
  // bone to 0.4 beyond it.
  capsule.SetHeight(radius * extension + length);
  const glm::vec3 u = findLocal(*a, diff);
  capsule.SetCenter(u * length * 0.5f + u * radius * offset);
  const glm::vec3 size = glm::abs(u);
  // The direction number is the axis with the largest share of u: (0.1, -0.99, 0) gives 1, the y
  // axis. The sign does not matter, because a capsule is the same both ways.
  if (size.x > size.y && size.x > size.z) {
    capsule.SetDirection(0);
  } else if (size.y > size.z) {
    capsule.SetDirection(1);
  } else {
    capsule.SetDirection(2);
  }
}

glm::vec3 KX_CharacterHealth::findLocal(const engine::Transform& transform, glm::vec3 diff) {
  glm::vec3 n = diff;
  // Bones at one spot give a zero vector, which cannot be normalized. Left as zero, it makes all
  // the dot products equal, and forward stays the answer.
  if (glm::dot(n, n) > kEpsilon) n = glm::normalize(n);
  glm::vec3 best = transform.forward();
  compare(best, -transform.forward(), n);
  compare(best, transform.up(), n);
  compare(best, -transform.up(), n);
  compare(best, transform.right(), n);
  compare(best, -transform.right(), n);
  return best;
}

void KX_CharacterHealth::compare(glm::vec3& current, glm::vec3 value, glm::vec3 diff) {
  if (glm::dot(current, diff) < glm::dot(value, diff)) current = value;
}
