/*
 * Provides a behaviour, a data asset and a plain struct whose fields cover the value kinds that
 * content can set, together with operations that content events can call. Each type lists its
 * fields and operations in Describe, and RegisterFixtures must run on a world's registry before
 * content naming Gadget or Tuning is loaded. Some members are left out of Describe on purpose, so
 * that tests can observe what happened at run time.
 */
#pragma once

// Small types that exercise every kind of content value.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/DataAsset.hpp"
#include "engine/content/EventList.hpp"
#include "engine/content/Picture.hpp"
#include "engine/content/TemplateRef.hpp"
#include "engine/content/TextAsset.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace fixtures {
enum class Mode { Quiet = 0, Loud = 1 };
}  // namespace fixtures

// Before any field of the type is registered, so that content may name the values.
template <>
struct engine::EnumNames<fixtures::Mode> {
  // Pairs each number with the name used in content; a new value of Mode needs an entry here and a
  // larger array size.
  static constexpr std::array<engine::EnumName, 2> values{{{0, "Quiet"}, {1, "Loud"}}};
};

namespace fixtures {

// An element of Gadget's route. It has no registration of its own and is reached through that
// field.
struct Waypoint {
  std::string label;
  glm::vec3 at{0.0f};
  static void Describe(engine::TypeBuilder<Waypoint>& t) {
    t.Field("label", &Waypoint::label);
    t.Field("at", &Waypoint::at);
  }
};

class Tuning : public engine::DataAsset {
 public:
  float speed = 0.0f;
  int32_t lives = 0;
  std::shared_ptr<Tuning> fallback;
  engine::TemplateRef spawn;
  int32_t timesReset = 0;  // live: not in the file
  void Reset() { ++timesReset; }
  static void Describe(engine::TypeBuilder<Tuning, engine::DataAsset>& t) {
    t.Field("speed", &Tuning::speed);
    t.Field("lives", &Tuning::lives);
    t.Field("fallback", &Tuning::fallback);
    t.Field("spawn", &Tuning::spawn);
    t.Operation("Reset", &Tuning::Reset);
  }
};

class Gadget : public engine::Behaviour {
 public:
  bool on = false;
  int32_t count = 0;
  float speed = 0.0f;
  std::string title;
  Mode mode = Mode::Quiet;
  glm::vec3 offset{0.0f};
  // The constructor takes w first, so this is the identity. Content lists w last: [0, 0, 0, 1].
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Color tint;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Gadget> partner;
  engine::Ref<engine::Transform> anchor;
  std::vector<Waypoint> route;
  std::shared_ptr<Tuning> tuning;
  std::shared_ptr<const engine::Picture> icon;
  std::shared_ptr<const engine::Picture> swatch;
  std::shared_ptr<const engine::TextAsset> notes;
  engine::TemplateRef spawn;
  engine::EventList onPoke;

  // Not described, so content cannot set it; -1 means OnCreate has not run.
  int countAtCreate = -1;
  std::string lastName;

  // The three operations differ in what they take: nothing, a number and a string.
  void Bump() { ++count; }
  void Add(int32_t amount) { count += amount; }
  void Rename(const std::string& name) { lastName = name; }

  static void Describe(engine::TypeBuilder<Gadget, engine::Behaviour>& t) {
    t.Field("on", &Gadget::on);
    t.Field("count", &Gadget::count);
    t.Field("speed", &Gadget::speed);
    t.Field("title", &Gadget::title);
    t.Field("mode", &Gadget::mode);
    t.Field("offset", &Gadget::offset);
    t.Field("turn", &Gadget::turn);
    t.Field("tint", &Gadget::tint);
    t.Field("target", &Gadget::target);
    t.Field("partner", &Gadget::partner);
    t.Field("anchor", &Gadget::anchor);
    t.Field("route", &Gadget::route);
    t.Field("tuning", &Gadget::tuning);
    t.Field("icon", &Gadget::icon);
    t.Field("swatch", &Gadget::swatch);
    t.Field("notes", &Gadget::notes);
    t.Field("spawn", &Gadget::spawn);
    t.Field("onPoke", &Gadget::onPoke);
    t.Operation("Bump", &Gadget::Bump);
    t.Operation("Add", &Gadget::Add);
    t.Operation("Rename", &Gadget::Rename);
  }

 protected:
  // Records what was visible at creation: the partner's count if the reference is already set,
  // otherwise its own. This reveals whether all fields were filled in before any object came to
  // life.
  void OnCreate() override { countAtCreate = partner ? partner->count : count; }
};

inline void RegisterFixtures(engine::TypeRegistry& registry) {
  registry.Register<Gadget>();
  registry.Register<Tuning>();
}

}  // namespace fixtures
