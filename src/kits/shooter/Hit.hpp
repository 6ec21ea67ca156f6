#pragma once

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/SceneObject.hpp"

namespace shooter {

// One hit of a bullet, blade, explosion or script, as the struck health sees it.
struct Hit {
  float damage = 0.0f;
  // Where it struck, in world space, and the struck surface's normal there.
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  // Which way it travelled (unit length, or zero when it has no direction, as damage by code).
  glm::vec3 direction{0.0f};
  // Who dealt it; empty for damage without a source.
  engine::Ref<engine::SceneObject> attacker;

  static void Describe(engine::TypeBuilder<Hit>& t) {
    t.Field("damage", &Hit::damage);
    t.Field("point", &Hit::point);
    t.Field("normal", &Hit::normal);
    t.Field("direction", &Hit::direction);
    t.Field("attacker", &Hit::attacker);
  }
};

}  // namespace shooter
