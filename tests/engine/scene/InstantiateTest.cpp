/*
 * Checks that copying an object tree carries over the registered fields, points references inside
 * the tree at the copied objects and leaves references to outside objects alone. Carrier covers
 * many kinds of field, LoudCarrier adds a derived type, and their Describe functions list what a
 * copy takes along. The fixture builds a two-level tree whose references point inward, outward and
 * in a circle. The last test looks up behaviours by type and uses the carriers only as a base and
 * derived pair.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Instantiate.hpp"
#include "engine/scene/RefCodec.hpp"
#include "support/WorldTest.hpp"

namespace {

enum class Mood { Calm = 0, Angry = 1 };

// A described struct held in a vector. Its marker tests that references are redirected even inside
// the elements of a list.
struct Drop {
  std::string label;
  int32_t weight = 0;
  engine::Ref<engine::SceneObject> marker;

  static void Describe(engine::TypeBuilder<Drop>& t) {
    t.Field("label", &Drop::label);
    t.Field("weight", &Drop::weight);
    t.Field("marker", &Drop::marker);
  }
};

class Carrier : public engine::Behaviour {
 public:
  bool flag = false;
  int32_t count = 0;
  float speed = 0.0f;
  std::string title;
  Mood mood = Mood::Calm;
  glm::vec3 offset{0.0f};
  // The glm constructor takes w first, so this is the identity rotation.
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Color tint;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::Transform> anchor;
  engine::Ref<Carrier> partner;
  std::vector<engine::Ref<engine::Transform>> points;
  std::vector<Drop> drops;
  // Left out of Describe on purpose: a copy starts at 0 even though the original holds 99.
  int notCopied = 0;

  // What the partner's count was when this one was created: fields must all be set by then.
  int partnerCountAtCreate = -1;

  static void Describe(engine::TypeBuilder<Carrier, engine::Behaviour>& t) {
    t.Field("flag", &Carrier::flag);
    t.Field("count", &Carrier::count);
    t.Field("speed", &Carrier::speed);
    t.Field("title", &Carrier::title);
    t.Field("mood", &Carrier::mood);
    t.Field("offset", &Carrier::offset);
    t.Field("turn", &Carrier::turn);
    t.Field("tint", &Carrier::tint);
    t.Field("target", &Carrier::target);
    t.Field("anchor", &Carrier::anchor);
    t.Field("partner", &Carrier::partner);
    t.Field("points", &Carrier::points);
    t.Field("drops", &Carrier::drops);
  }

 protected:
  // The value -1 means either that this has not run or that there was no partner. The fixture's
  // own carriers keep -1, since AddComponent runs OnCreate before SetUp links them.
  void OnCreate() override { partnerCountAtCreate = partner ? partner->count : -1; }
};

// A derived type that registers only its own field.
class LoudCarrier : public Carrier {
 public:
  int32_t volume = 0;
  static void Describe(engine::TypeBuilder<LoudCarrier, Carrier>& t) {
    // Only the new field is listed. The inherited ones come from Carrier, which the builder names
    // as the base type.
    t.Field("volume", &LoudCarrier::volume);
  }
};

class InstantiateTest : public WorldTest {
 protected:
  // root (Carrier) -> child (LoudCarrier) ; plus an outside object.
  engine::SceneObject& outside = world().CreateObject("outside");
  // Members are initialised in the order they are declared, so root has to stay above child, and
  // both above the carriers added to them.
  engine::SceneObject& root = world().CreateObject("root");
  engine::SceneObject& child = world().CreateObject("child", &root);
  Carrier& rootCarrier = root.AddComponent<Carrier>();
  LoudCarrier& childCarrier = child.AddComponent<LoudCarrier>();

  void SetUp() override {
    root.SetTag("Robot");
    child.transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    rootCarrier.flag = true;
    rootCarrier.count = 7;
    rootCarrier.speed = 2.5f;
    rootCarrier.title = "boss";
    rootCarrier.mood = Mood::Angry;
    rootCarrier.offset = {1.0f, 2.0f, 3.0f};
    rootCarrier.turn = engine::Euler(0.0f, 90.0f, 0.0f);
    rootCarrier.tint = {0.5f, 0.25f, 0.0f, 1.0f};
    rootCarrier.target = outside;            // outside: stays
    rootCarrier.anchor = child.transform();  // inside: follows
    rootCarrier.partner = childCarrier;      // inside: follows
    // One reference inside the tree and one outside in the same list, so each element has to be
    // decided on its own.
    rootCarrier.points = {child.transform(), outside.transform()};
    rootCarrier.drops = {Drop{"gem", 3, child}, Drop{"coin", 1, outside}};
    rootCarrier.notCopied = 99;
    childCarrier.count = 5;
    childCarrier.volume = 11;
    // Closes a circle, root to child and back. Whichever carrier is copied first refers to one
    // that is copied later, so redirecting needs both copies to exist.
    childCarrier.partner = rootCarrier;
  }
};

TEST_F(InstantiateTest, CopiesEveryRegisteredFieldAndRedirectsInternalReferences) {
  engine::SceneObject& copy = engine::Instantiate(root, {10.0f, 0.0f, 0.0f}, engine::kIdentity);
  auto* copied = copy.GetComponent<Carrier>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copy.childCount(), 1u);
  engine::SceneObject& copiedChild = copy.child(0);
  // Asks for the derived type, which fails if the copy was built as a plain Carrier.
  auto* copiedChildCarrier = copiedChild.GetComponent<LoudCarrier>();
  ASSERT_NE(copiedChildCarrier, nullptr);

  EXPECT_EQ(copy.name(), "root");
  EXPECT_EQ(copy.tag(), "Robot");
  EXPECT_TRUE(copied->flag);
  EXPECT_EQ(copied->count, 7);
  EXPECT_FLOAT_EQ(copied->speed, 2.5f);
  EXPECT_EQ(copied->title, "boss");
  EXPECT_EQ(copied->mood, Mood::Angry);
  EXPECT_EQ(copied->offset, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(copied->tint, rootCarrier.tint);
  EXPECT_EQ(copied->notCopied, 0) << "unregistered state starts fresh";

  // The target is not part of the copied tree, so both carriers share the same outside object.
  EXPECT_EQ(copied->target.Get(), &outside);
  EXPECT_EQ(copied->anchor.Get(), &copiedChild.transform());
  EXPECT_EQ(copied->partner.Get(), copiedChildCarrier);
  ASSERT_EQ(copied->points.size(), 2u);
  EXPECT_EQ(copied->points[0].Get(), &copiedChild.transform());
  EXPECT_EQ(copied->points[1].Get(), &outside.transform());
  ASSERT_EQ(copied->drops.size(), 2u);
  EXPECT_EQ(copied->drops[0].label, "gem");
  EXPECT_EQ(copied->drops[0].weight, 3);
  EXPECT_EQ(copied->drops[0].marker.Get(), &copiedChild);
  EXPECT_EQ(copied->drops[1].marker.Get(), &outside);

  EXPECT_EQ(copiedChildCarrier->volume, 11) << "derived fields";
  EXPECT_EQ(copiedChildCarrier->count, 5) << "base fields of a derived type";
  EXPECT_EQ(copiedChildCarrier->partner.Get(), copied);

  EXPECT_EQ(copy.transform().position(), glm::vec3(10.0f, 0.0f, 0.0f));
  // The child keeps its local offset under the new root: (10, 0, 0) + (0, 2, 0) gives (10, 2, 0).
  EXPECT_EQ(copiedChild.transform().position(), glm::vec3(10.0f, 2.0f, 0.0f));
  // The 5 is the count of the copied child. An OnCreate run before the fields were filled in would
  // have found no partner and left -1, or a partner still at 0.
  EXPECT_EQ(copied->partnerCountAtCreate, 5) << "OnCreate runs once the whole copy is built";
}

TEST_F(InstantiateTest, CopyUnderAParentAndOfAnInactiveOriginal) {
  // The copy takes over the inactive state, which holds back its OnCreate until it is activated
  // below.
  root.SetActive(false);
  engine::SceneObject& copy =
      engine::Instantiate(root, {0.0f, 1.0f, 0.0f}, engine::kIdentity, &outside.transform());
  EXPECT_EQ(copy.parent(), &outside);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_EQ(copy.GetComponent<Carrier>()->partnerCountAtCreate, -1) << "not created while inactive";
  copy.SetActive(true);
  // The late OnCreate finds the partner already linked, just as in a copy that was active from the
  // start.
  EXPECT_EQ(copy.GetComponent<Carrier>()->partnerCountAtCreate, 5);
}

TEST_F(InstantiateTest, DestroyingTheCopyLeavesTheOriginal) {
  engine::SceneObject& copy = engine::Instantiate(root);
  engine::Ref<Carrier> copied(copy.GetComponent<Carrier>());
  engine::DestroyImmediate(copy);
  EXPECT_FALSE(copied);
  // The original still points at its own child, so destroying the copied pair did not reach back
  // through the references.
  EXPECT_EQ(rootCarrier.partner.Get(), &childCarrier);
  // The two left are the original root and child; the child counts because a LoudCarrier is also a
  // Carrier.
  EXPECT_EQ(world().FindAll<Carrier>().size(), 2u);
}

// Uses the plain world fixture, since the carriers that InstantiateTest builds would be found
// first.
TEST_F(WorldTest, FindFirstIsInCreationOrderSkipsInactiveAndSeesDerivedTypes) {
  // No object ever gets this type, so the lookup has to come back empty although other behaviours
  // exist.
  class Base : public engine::Behaviour {
   public:
    static void Describe(engine::TypeBuilder<Base, engine::Behaviour>&) {}
  };
  engine::SceneObject& first = world().CreateObject("first");
  auto& a = first.AddComponent<LoudCarrier>();
  auto& b = world().CreateObject("second").AddComponent<Carrier>();
  EXPECT_EQ(world().FindFirst<Carrier>(), &a);
  EXPECT_EQ(world().FindFirst<LoudCarrier>(), &a);
  first.SetActive(false);
  // The first object is skipped while inactive, so the search moves on to the second. No active
  // LoudCarrier is left, which makes the next lookup null.
  EXPECT_EQ(world().FindFirst<Carrier>(), &b);
  EXPECT_EQ(world().FindFirst<LoudCarrier>(), nullptr);
  EXPECT_EQ(world().FindFirst<Base>(), nullptr);
  engine::DestroyImmediate(b.sceneObject());
  // The behaviour a still exists, but its object is inactive, so destroying b leaves nothing to
  // find.
  EXPECT_EQ(world().FindFirst<Carrier>(), nullptr);
}

}  // namespace
