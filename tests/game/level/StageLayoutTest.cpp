// The shipped stages and the arena as a character meets them: the ways a player takes from the spawn
// point to the raised platforms, the tower and the boss's place can be walked, ramps included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Scenes.hpp"
#include "engine/core/Text.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/GameTest.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Cover.hpp"
#include "kits/shooter/ThirdPersonController.hpp"
#include "kits/shooter/Util.hpp"
#include "support/CaseName.hpp"

namespace {

struct Route {
  const char* name;
  const char* scene;
  // Points on the ground plane (x, z), the first where the walk starts; the height the walk ends at.
  std::vector<glm::vec2> points;
  float endHeight;
};

class StageLayoutTest : public GameTest, public testing::WithParamInterface<Route> {
 protected:
  // The scene's level geometry alone: its flow, screens, player and robots switched off.
  void LoadGeometry(const std::string& scene) {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    Tick();
    engine::Scene& loaded = world().activeScene();
    for (size_t i = 0; i < loaded.rootCount(); ++i) {
      engine::SceneObject& root = loaded.root(i);
      root.SetActive(root.name() == "Environment" || root.name() == "Tower");
    }
    Tick();
  }

  shooter::CharacterMotor& Walker(glm::vec2 at) {
    engine::SceneObject& object = world().CreateObject("Walker");
    object.transform().SetPosition({at.x, 0.0f, at.y});
    auto& capsule = object.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.35f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    object.AddComponent<engine::Rigidbody>().SetKinematic(true);
    object.AddComponent<shooter::CharacterHealth>();
    auto& motor = object.AddComponent<shooter::CharacterMotor>();
    object.AddComponent<shooter::ThirdPersonController>();
    return motor;
  }

  // Runs towards `to` until within half a metre of it on the ground plane, or out of time.
  bool WalkTo(shooter::CharacterMotor& motor, glm::vec2 to) {
    auto& controller = *motor.GetComponent<shooter::ThirdPersonController>();
    const glm::vec3 start = motor.transform().position();
    const float seconds = glm::length(glm::vec2(start.x, start.z) - to) / 2.0f + 2.0f;
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
      const glm::vec3 at = motor.transform().position();
      const glm::vec3 way{to.x - at.x, 0.0f, to.y - at.z};
      if (glm::length(way) < 0.5f) return true;
      controller.MovementInput = shooter::CharacterMovement{glm::normalize(way), 1.0f};
      controller.BodyTargetInput = at + way;
      Tick();
    }
    return false;
  }
};

TEST_P(StageLayoutTest, TheWayCanBeWalked) {
  const Route& route = GetParam();
  LoadGeometry(route.scene);
  shooter::CharacterMotor& motor = Walker(route.points.front());
  world().RunFor(0.3f);
  for (size_t i = 1; i < route.points.size(); ++i) {
    ASSERT_TRUE(WalkTo(motor, route.points[i]))
        << "stuck at " << engine::VectorText(motor.transform().position()) << " on the way to point " << i;
  }
  world().RunFor(0.3f);
  EXPECT_TRUE(motor.IsGrounded());
  EXPECT_NEAR(motor.transform().position().y, route.endHeight, 0.06f);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, StageLayoutTest,
    testing::Values(Route{"OutpostWatchPlatform", "1", {{0, -20}, {0, -14}, {10, 0}, {24, 0}}, 2.0f},
                    Route{"OutpostWestDeck", "1", {{0, -20}, {-22, -8}, {-22, 6}}, 1.0f},
                    Route{"OutpostTowerAndBossPlace", "1", {{0, -20}, {0, 18}}, 0.0f},
                    Route{"RuinsMesa", "2", {{0, -20}, {6, -10}, {24, -6}}, 2.5f},
                    Route{"RuinsFloor", "2", {{0, -20}, {12, 8}, {18, 12}, {18, 24}}, 1.2f},
                    Route{"RuinsBossPlace", "2", {{0, -20}, {-4, 2}, {-15, 12}}, 0.0f},
                    Route{"YardDock", "3", {{0, -20}, {-10, -14}, {-26, -14}}, 1.5f},
                    Route{"YardGantry", "3", {{0, -20}, {-2, -2}, {-18, 2}, {-24, 8}, {-24, 24}}, 3.0f},
                    Route{"YardBossPlace", "3", {{0, -20}, {4, -8}, {4, 6}, {13, 13}}, 0.0f},
                    Route{"PlazaWestTerrace", "4", {{0, -20}, {-8, -12}, {-10, -4}, {-26, -4}}, 1.8f},
                    Route{"PlazaEastTerrace", "4", {{0, -20}, {0, -12}, {8, 0}, {10, 4}, {26, 4}}, 1.8f},
                    Route{"PlazaBossPlace", "4", {{0, -20}, {0, -12}, {-6, -3}, {-6, 4}, {-1, 8}}, 0.0f},
                    Route{"ArenaCentre", "ChallengeMode", {{0, -20}, {0, -6}, {0, 6}}, 1.5f},
                    Route{"ArenaNorthWest",
                          "ChallengeMode",
                          {{0, -20}, {-12, -14}, {-9.5f, -4}, {-9.5f, 23}, {-26, 24}},
                          3.0f},
                    Route{"ArenaSouthEast", "ChallengeMode", {{0, -20}, {8, -24}, {26, -24}}, 3.0f}),
    CaseName());

// Every cover of the shipped levels faces somewhere level, so that a character can tell its sides.
TEST_F(GameTest, ShippedCoversStandUpright) {
  for (const char* scene : {"1", "2", "3", "4", "ChallengeMode"}) {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    Tick();
    const auto covers = world().FindAll<shooter::Cover>();
    EXPECT_GE(covers.size(), 8u) << scene;
    for (const shooter::Cover* cover : covers)
      EXPECT_GT(cover->transform().up().y, 0.99f) << scene << ": " << cover->sceneObject().name();
  }
}

}  // namespace
