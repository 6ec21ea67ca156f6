#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/physics/Ragdoll.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

class AnimatorRig;
class SceneObject;

// A rig gone limp: a ragdoll of its pelvis, chest, head, arms and legs (the bones the rig has),
// made from the pose of the moment, that poses those bones from then on; the bones between and
// beyond them keep their last local turn.
class LimpBody {
 public:
  // `girth` thickens every part against a person's.
  static std::unique_ptr<LimpBody> Make(const AnimatorRig& rig, const Pose& root, SceneObject& owner,
                                        glm::vec3 velocity, glm::vec3 push, float girth = 1.0f);

  void Step(float seconds) { ragdoll_->Step(seconds); }
  // Puts the rig's bones where the ragdoll's parts are, for the root standing at `root`.
  void PoseRig(AnimatorRig& rig, const Pose& root) const;
  const Ragdoll& ragdoll() const { return *ragdoll_; }

 private:
  std::unique_ptr<Ragdoll> ragdoll_;
  std::vector<int> bones_;  // the rig's bone of each part
};

}  // namespace engine
