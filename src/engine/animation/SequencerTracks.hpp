#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animator.hpp"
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

// A moment at which an animator track moves its character: it plays a clip of the character's
// controller on its first layer, or (with `state`) changes the layer that has that state to it, fading
// over `fade` seconds. An empty clip and state give the first layer back to its states.
struct AnimatorKey {
  float time = 0.0f;
  std::string clip;
  std::string state;
  float fade = 0.2f;

  static void Describe(TypeBuilder<AnimatorKey>& t) {
    t.Field("time", &AnimatorKey::time);
    t.Field("clip", &AnimatorKey::clip);
    t.Field("state", &AnimatorKey::state);
    t.Field("fade", &AnimatorKey::fade);
  }
};

// Plays clips on a character (its Animator) as the sequence passes its keys. In content:
//   {"target": "bossActor", "keys": [{"time": 2.8, "clip": "Fall"}, {"time": 6, "state": "Locomotion"}]}
struct AnimatorTrack {
  Ref<Animator> target;
  std::vector<AnimatorKey> keys;

  static void Describe(TypeBuilder<AnimatorTrack>& t) {
    t.Field("target", &AnimatorTrack::target);
    t.Field("keys", &AnimatorTrack::keys);
  }
};

}  // namespace engine
