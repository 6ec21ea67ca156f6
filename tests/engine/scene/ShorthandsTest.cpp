#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/World.hpp"

namespace {

class Described : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Described, engine::Behaviour>&) {}
};
// Forgets its own Describe: TypeOf refuses it at compile time, with a message naming the fix,
// rather than failing deep inside the builder.
class Undescribed : public Described {};

static_assert(engine::detail::DescribesItself<Described>);
static_assert(!engine::detail::DescribesItself<Undescribed>);

TEST(ShorthandsTest, WithoutAWorldFindFirstReportsAndFindsNothing) {
  engine::Log::Capture log;
  ASSERT_EQ(engine::World::CurrentOrNull(), nullptr);
  EXPECT_EQ(engine::FindFirst<Described>(), nullptr);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
}

TEST(ShorthandsTest, ShorthandsGivenAnObjectActOnItsWorld) {
  engine::World first;
  engine::SceneObject& object = first.CreateObject("in the first");
  object.AddComponent<Described>();
  engine::World second;  // now the current one
  engine::Ref<engine::SceneObject> handle(object);
  EXPECT_EQ(engine::FindFirst<Described>(), nullptr) << "the current world has none";
  engine::Destroy(object);
  second.Tick(1.0f / 60);
  EXPECT_TRUE(handle) << "destroyed by the frame of its own world, not the current one";
  first.Tick(1.0f / 60);
  EXPECT_FALSE(handle);
}

}  // namespace
