#pragma once

#include <vector>

#include "engine/animation/PoseKey.hpp"
#include "engine/core/Ref.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

// A moment at which an activation track switches its object on or off.
struct ActivationKey {
  float time = 0.0f;
  bool active = true;

  static void Describe(TypeBuilder<ActivationKey>& t) {
    t.Field("time", &ActivationKey::time);
    t.Field("active", &ActivationKey::active);
  }
};

// Switches a scene object on and off at chosen moments of a sequence; switching on an object that
// carries a trigger component is how a sequence calls into the game. In content:
//   {"target": "endTrigger", "keys": [{"time": 9.5, "active": true}]}
struct ActivationTrack {
  Ref<SceneObject> target;
  std::vector<ActivationKey> keys;

  static void Describe(TypeBuilder<ActivationTrack>& t) {
    t.Field("target", &ActivationTrack::target);
    t.Field("keys", &ActivationTrack::keys);
  }
};

// Moves and turns a transform (its local pose) along keys: the cutscene camera, an actor. In content:
//   {"target": "camera", "keys": [{"time": 0, "position": [0, 5, -10]}, {"time": 4, "position": [0, 2, -3]}]}
struct TransformTrack {
  Ref<Transform> target;
  std::vector<PoseKey> keys;

  static void Describe(TypeBuilder<TransformTrack>& t) {
    t.Field("target", &TransformTrack::target);
    t.Field("keys", &TransformTrack::keys);
  }
};

}  // namespace engine
