/*
 * Checks the world's register of living characters, which lists them and finds the nearest to a
 * point. Healths enter and leave it by themselves as they die, revive, are switched on or off, or
 * are destroyed; the tests change a health and then ask the register again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/Characters.hpp"
#include "support/WorldTest.hpp"

namespace {

using shooter::CharacterHealth;

class CharactersTest : public WorldTest {
 protected:
  CharacterHealth& Spawn(const char* name, glm::vec3 position) {
    engine::SceneObject& object = world().CreateObject(name);
    object.transform().SetPosition(position);
    return object.AddComponent<CharacterHealth>();
  }
  shooter::Characters& characters() { return world().Get<shooter::Characters>(); }

  // The order of these three fields is the order of joining, which the first test expects back
  // from Living().
  CharacterHealth& player = Spawn("Player", {0.0f, 0.0f, 0.0f});
  CharacterHealth& near = Spawn("Near", {2.0f, 0.0f, 0.0f});
  CharacterHealth& far = Spawn("Far", {0.0f, 0.0f, 9.0f});
};

TEST_F(CharactersTest, ListsTheLivingInJoinOrderAndFindsTheNearest) {
  EXPECT_EQ(characters().Living(), (std::vector<CharacterHealth*>{&player, &near, &far}));
  EXPECT_EQ(characters().Nearest({0.0f, 0.0f, 0.0f}), &player);
  EXPECT_EQ(characters().Nearest({0.0f, 0.0f, 0.0f}, &player), &near);
  // The second argument is left out of the search. Without the player, Far is 1 away from this
  // point and Near about 8.2.
  EXPECT_EQ(characters().Nearest({0.0f, 0.0f, 8.0f}, &player), &far);
}

TEST_F(CharactersTest, DeadDisabledAndDestroyedCharactersLeave) {
  near.Deal(100.0f);
  EXPECT_FALSE(characters().Contains(near));
  EXPECT_EQ(characters().Nearest({2.0f, 0.0f, 0.0f}, &player), &far);

  far.sceneObject().SetActive(false);
  EXPECT_EQ(characters().Nearest({0.0f, 0.0f, 0.0f}, &player), nullptr);
  far.sceneObject().SetActive(true);
  EXPECT_TRUE(characters().Contains(far));

  engine::Destroy(far.sceneObject());
  EXPECT_TRUE(characters().Contains(far));  // destroys happen at the end of the frame
  Tick();
  EXPECT_EQ(characters().Living(), (std::vector<CharacterHealth*>{&player}));

  // Reviving brings Near back in, just as switching the player's health off takes the player out.
  near.Revive(50.0f);
  player.SetEnabled(false);
  EXPECT_EQ(characters().Living(), (std::vector<CharacterHealth*>{&near}));
}

TEST_F(CharactersTest, HandlersOfTheDeathNoLongerFindTheDeadOne) {
  struct Watcher {
    shooter::Characters* characters;
    // A value the register cannot return here, so a handler that was never called shows up in the
    // check.
    size_t seen = 99;
    void OnDeadHandler() { seen = characters->livingCount(); }
  } watcher{&characters()};
  far.OnDead.Add(&watcher, &Watcher::OnDeadHandler);
  far.Deal(1000.0f);
  // The watcher lives on the stack and Far outlives it, so the handler must be removed before the
  // test returns.
  far.OnDead.Remove(&watcher, &Watcher::OnDeadHandler);
  EXPECT_EQ(watcher.seen, 2u);
}

}  // namespace
