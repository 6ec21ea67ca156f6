// The shipped characters' animation as a player sees it: feet that stay put while they carry the
// body, a gun that points where the aim is, feet on a slope, a body that falls and lies still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.hpp"
#include "engine/animation/LimpBody.hpp"
#include "engine/content/Resources.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterInventory.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/EnemyBrain.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/ThirdPersonController.hpp"

namespace {

using Bone = engine::HumanBodyBones;

// A stance: the frame at which the foot came down, and how far it moved along the ground while it
// stood.
struct Stance {
  size_t start = 0;
  float spread = 0.0f;
};

// The stances in a run of an ankle's positions, one a frame: each run of frames with the foot at its
// lowest (to 3 mm) that starts and ends inside the run. A foot that slid would show as a stance whose spots
// spread. A rise of a frame or three within a stance (a hair over the 3 mm, as rounding may give on another
// processor) does not split it in two: a step's swing is far longer.
std::vector<Stance> Stances(const std::vector<glm::vec3>& ankle) {
  constexpr size_t kLongestBlip = 3;
  const float lowest =
      std::min_element(ankle.begin(), ankle.end(), [](glm::vec3 a, glm::vec3 b) { return a.y < b.y; })->y;
  auto down = [&](size_t frame) { return ankle[frame].y <= lowest + 0.003f; };
  std::vector<Stance> stances;
  for (size_t start = 0; start < ankle.size();) {
    if (!down(start)) {
      ++start;
      continue;
    }
    size_t end = start;
    size_t last = start;
    float spread = 0.0f;
    for (; end < ankle.size() && end - last <= kLongestBlip; ++end) {
      if (!down(end)) continue;
      const glm::vec2 shift(ankle[end].x - ankle[start].x, ankle[end].z - ankle[start].z);
      spread = std::max(spread, glm::length(shift));
      last = end;
    }
    const bool endsInside = end < ankle.size();
    if (last + 1 - start >= 4 && start > 0 && endsInside) stances.push_back({start, spread});
    start = last + 1;
  }
  return stances;
}

// Frames from one footfall of a foot to its next: the shortest shift of the ankle's height over the
// run that lines it up with itself nearly as well as any (the height's own period, whatever the
// rounding of one stance's last millimetres).
float StepPeriod(const std::vector<glm::vec3>& ankle) {
  double mean = 0.0;
  for (glm::vec3 spot : ankle)
    mean += spot.y;
  mean /= static_cast<double>(ankle.size());
  std::vector<double> match(ankle.size() / 2, 0.0);
  double best = 0.0;
  for (size_t shift = 10; shift < match.size(); ++shift) {
    for (size_t i = 0; i + shift < ankle.size(); ++i)
      match[shift] += (ankle[i].y - mean) * (ankle[i + shift].y - mean);
    match[shift] /= static_cast<double>(ankle.size() - shift);
    best = std::max(best, match[shift]);
  }
  for (size_t shift = 10; shift < match.size(); ++shift) {
    if (match[shift] >= 0.9 * best) return static_cast<float>(shift);
  }
  return 0.0f;
}

// Rex, the first character, standing on a floor whose top is at y = 0, driven by commands given to
// its motor (its touch input switched off).
class CharacterAnimationTest : public GameTest {
 protected:
  CharacterAnimationTest() { Box({0, -0.5f, 0}, {200, 1, 200}); }

  engine::SceneObject& Box(glm::vec3 position, glm::vec3 size, glm::quat rotation = engine::kIdentity) {
    engine::SceneObject& box = world().CreateObject("Ground");
    box.transform().SetPositionAndRotation(position, rotation);
    box.AddComponent<engine::BoxCollider>().size = size;
    return box;
  }

  shooter::CharacterMotor& Rex(glm::vec3 position) {
    engine::SceneObject& rex = engine::Resources::Load<engine::TemplateRef>("Templates/Characters/Rex")
                                   .Instantiate(position, engine::kIdentity);
    rex.GetComponent<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad>()->SetEnabled(false);
    return *rex.GetComponent<shooter::CharacterMotor>();
  }

  static engine::Animator& animator(shooter::CharacterMotor& motor) {
    return *motor.GetComponent<engine::Animator>();
  }
  static engine::Transform& bone(shooter::CharacterMotor& motor, Bone which) {
    return *animator(motor).GetBoneTransform(which);
  }

  // One frame of moving along +z with the gait `magnitude`, looking ahead.
  void Walk(shooter::CharacterMotor& motor, float magnitude) {
    motor.SetMovement({engine::kForward, magnitude, 0.0f, false});
    motor.SetBodyTarget(motor.transform().position() + glm::vec3(0, 1.5f, 30));
    motor.SetAimTarget(motor.transform().position() + glm::vec3(0, 1.5f, 30));
    world().Tick(1.0f / 60);
  }
};

// A planted foot holds its spot on the ground from the frame it lands to the frame it lifts, at a
// walk, a run and a sprint: a foot that slid would show as a stance whose spots spread.
TEST_F(CharacterAnimationTest, TheStanceFootKeepsItsPlaceAtAWalkARunAndASprint) {
  struct Case {
    float magnitude;
    float speed;
  };
  for (const Case& gait : {Case{0.5f, 2.0f}, Case{1.0f, 4.5f}, Case{2.0f, 6.5f}}) {
    SCOPED_TRACE(gait.speed);
    shooter::CharacterMotor& motor = Rex({0, 0, 0});
    for (int frame = 0; frame < 150; ++frame)
      Walk(motor, gait.magnitude);
    ASSERT_NEAR(glm::length(motor.velocity()), gait.speed, 0.05f);
    // Three seconds of frames: the left ankle's positions.
    std::vector<glm::vec3> ankle;
    for (int frame = 0; frame < 180; ++frame) {
      Walk(motor, gait.magnitude);
      ankle.push_back(bone(motor, Bone::LeftFoot).position());
    }
    const std::vector<Stance> stances = Stances(ankle);
    for (const Stance& stance : stances)
      EXPECT_LT(stance.spread, 0.02f);
    EXPECT_GE(stances.size(), 2u);
    engine::DestroyImmediate(motor.sceneObject());
  }
}

// The aim layer turns the upper body so that the gun in hand points at the aim, within 3 degrees,
// whether it lies ahead, high, low, or off to the side of where the body faces.
TEST_F(CharacterAnimationTest, TheAimLayerPointsTheGunAtTheAimPoint) {
  shooter::CharacterMotor& motor = Rex({0, 0, 0});
  world().Tick(1.0f / 60);
  const shooter::Gun* gun = motor.ActiveGun();
  ASSERT_NE(gun, nullptr);
  for (glm::vec3 aim : {glm::vec3(0, 1.4f, 15), glm::vec3(0, 9, 15), glm::vec3(0, -2, 8),
                        glm::vec3(10, 1.4f, 12), glm::vec3(-6, 4, 10)}) {
    SCOPED_TRACE(aim.x + aim.y * 100);
    for (int frame = 0; frame < 60; ++frame) {
      motor.SetBodyTarget({0, 1.5f, 20});  // the body keeps facing ahead; only the upper body turns
      motor.SetAimTarget(aim);
      world().Tick(1.0f / 60);
    }
    const engine::Transform& muzzle = *gun->Muzzle;
    const glm::vec3 wanted = glm::normalize(aim - muzzle.position());
    const float off = glm::degrees(std::acos(std::clamp(glm::dot(muzzle.forward(), wanted), -1.0f, 1.0f)));
    EXPECT_LT(off, 3.0f);
  }
}

// With a rifle the left hand holds its fore-end, whether it aims ahead, high, low or to a side, and
// lets go while the rifle reloads.
TEST_F(CharacterAnimationTest, TheLeftHandHoldsATwoHandedGunsForeEnd) {
  shooter::CharacterMotor& motor = Rex({0, 0, 0});
  world().Tick(1.0f / 60);
  motor.InputEquip(motor.GetComponent<shooter::CharacterInventory>()->Weapons[1]);
  shooter::Gun* rifle = motor.ActiveGun();
  ASSERT_TRUE(rifle != nullptr && rifle->TwoHanded && rifle->SupportGrip);
  const engine::Transform& hand = bone(motor, Bone::LeftHand);
  auto aimAt = [&](glm::vec3 aim, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      motor.SetBodyTarget({0, 1.5f, 20});
      motor.SetAimTarget(aim);
      world().Tick(1.0f / 60);
    }
  };
  for (glm::vec3 aim :
       {glm::vec3(0, 1.4f, 15), glm::vec3(0, 8, 15), glm::vec3(0, -1, 8), glm::vec3(8, 1.4f, 12)}) {
    SCOPED_TRACE(aim.x + aim.y * 100);
    aimAt(aim, 0.75f);
    EXPECT_LT(glm::distance(hand.position(), rifle->SupportGrip->position()), 0.02f);
  }
  rifle->LoadedBullets = 0;
  rifle->Reload();
  aimAt({0, 1.4f, 15}, 0.5f);
  EXPECT_GT(glm::distance(hand.position(), rifle->SupportGrip->position()), 0.05f);
}

// On a slope of 15 degrees, up ahead or to the side, each ankle stands its height above the ground
// beneath it and each sole lies along the ground.
TEST_F(CharacterAnimationTest, FootPlacementPutsEachFootOnASlope) {
  for (glm::vec3 axis : {engine::kRight, engine::kForward}) {
    SCOPED_TRACE(axis.x);
    const glm::quat tilt = engine::AngleAxis(-15.0f, axis);
    engine::SceneObject& slope = Box({0, 5, 0}, {20, 1, 20}, tilt);
    const glm::vec3 normal = tilt * engine::kUp;
    const glm::vec3 top = glm::vec3(0, 5, 0) + normal * 0.5f;
    shooter::CharacterMotor& motor = Rex(top + glm::vec3(0, 0.5f, 0));
    for (int frame = 0; frame < 90; ++frame)
      world().Tick(1.0f / 60);
    ASSERT_TRUE(motor.IsGrounded());
    for (Bone foot : {Bone::LeftFoot, Bone::RightFoot}) {
      SCOPED_TRACE(static_cast<int>(foot));
      const engine::Transform& ankle = bone(motor, foot);
      EXPECT_NEAR(glm::dot(ankle.position() - top, normal), 0.1f, 0.015f);
      EXPECT_GT(glm::dot(ankle.up(), normal), std::cos(glm::radians(4.0f)));
    }
    engine::DestroyImmediate(motor.sceneObject());
    engine::DestroyImmediate(slope);
  }
}

// At death the body goes limp, falls, and comes to rest lying on the floor: no part ever sinks
// further into it than a contact gives (a tunnelling part would be far below), and at rest every part
// lies on its top. So whether it stood still or was running and was shot in the back.
TEST_F(CharacterAnimationTest, ADeadCharacterFallsAsARagdollAndRestsOnTheGround) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    shooter::CharacterMotor& motor = Rex({0, 0, 0});
    for (int frame = 0; frame < 60; ++frame)
      Walk(motor, running ? 1.0f : 0.0f);
    shooter::Hit shot;
    shot.damage = 1000;
    shot.direction = engine::kForward;
    motor.health()->OnHit(shot);
    float lowest = 1e9f;
    const engine::LimpBody* limp = nullptr;
    for (int frame = 0; frame < 480; ++frame) {
      world().Tick(1.0f / 60);
      limp = animator(motor).limpBody();
      ASSERT_NE(limp, nullptr);
      for (size_t part = 0; part < limp->ragdoll().partCount(); ++part)
        lowest = std::min(lowest, limp->ragdoll().Bottom(part));
    }
    EXPECT_GT(lowest, -0.03f);
    EXPECT_TRUE(limp->ragdoll().resting());
    for (size_t part = 0; part < limp->ragdoll().partCount(); ++part)
      EXPECT_GT(limp->ragdoll().Bottom(part), -0.005f) << "part " << part;
    EXPECT_LT(bone(motor, Bone::Chest).position().y, 0.5f);
    EXPECT_LT(bone(motor, Bone::Head).position().y, 0.5f);
    engine::DestroyImmediate(motor.sceneObject());
  }
}

// The robots, the heavy robots and the boss, driven as their brains drive them (through their
// controllers' inputs, the brains switched off).
class RobotAnimationTest : public CharacterAnimationTest {
 protected:
  engine::SceneObject& Robot(const char* name, glm::vec3 position) {
    engine::SceneObject& robot =
        engine::Resources::Load<engine::TemplateRef>(std::string("Templates/") + name)
            .Instantiate(position, engine::kIdentity);
    robot.GetComponent<shooter::EnemyBrain>()->SetEnabled(false);
    robot.GetComponent<shooter::ThirdPersonController>()->WaitForUpdateCall = false;
    return robot;
  }
  void Drive(engine::SceneObject& robot, float magnitude, glm::vec3 aim) {
    auto& controller = *robot.GetComponent<shooter::ThirdPersonController>();
    controller.MovementInput = {engine::kForward, magnitude, 0.0f, false};
    controller.BodyTargetInput = robot.transform().position() + glm::vec3(0, 0, 30);
    controller.AimTargetInput = aim;
    world().Tick(1.0f / 60);
  }
};

constexpr const char* kRobots[] = {"Robot", "RobotHeavy", "Boss"};

// Each walks on planted feet, and the bigger it is the fewer steps it takes a second.
TEST_F(RobotAnimationTest, EachWalksOnPlantedFeetWithAHeavierGaitTheBiggerItIs) {
  std::vector<float> periods;
  for (const char* name : kRobots) {
    SCOPED_TRACE(name);
    engine::SceneObject& robot = Robot(name, {0, 0, 0});
    const engine::Transform& foot = *robot.GetComponent<engine::Animator>()->GetBoneTransform(Bone::LeftFoot);
    std::vector<glm::vec3> ankle;
    for (int frame = 0; frame < 540; ++frame) {
      Drive(robot, 0.5f, robot.transform().position() + glm::vec3(0, 1.5f, 30));
      if (frame >= 120) ankle.push_back(foot.position());
    }
    const std::vector<Stance> stances = Stances(ankle);
    for (const Stance& stance : stances)
      EXPECT_LT(stance.spread, 0.02f);
    EXPECT_GE(stances.size(), 3u);
    periods.push_back(StepPeriod(ankle));
    engine::DestroyImmediate(robot);
  }
  EXPECT_LT(periods[0], periods[1]);
  EXPECT_LT(periods[1], periods[2]);
}

// Its upper body turns its gun (a pistol, a cannon arm) onto the aim, within 3 degrees, ahead, high,
// low or to a side.
TEST_F(RobotAnimationTest, EachPointsItsGunAtTheAimPoint) {
  for (const char* name : kRobots) {
    SCOPED_TRACE(name);
    engine::SceneObject& robot = Robot(name, {0, 0, 0});
    const shooter::CharacterMotor& motor = *robot.GetComponent<shooter::CharacterMotor>();
    for (glm::vec3 aim :
         {glm::vec3(0, 2, 25), glm::vec3(0, 12, 25), glm::vec3(0, 0, 14), glm::vec3(12, 2, 20)}) {
      SCOPED_TRACE(aim.x + aim.y * 100);
      for (int frame = 0; frame < 60; ++frame)
        Drive(robot, 0.0f, aim);
      const engine::Transform& muzzle = *motor.ActiveGun()->Muzzle;
      const glm::vec3 wanted = glm::normalize(aim - muzzle.position());
      EXPECT_LT(glm::degrees(std::acos(std::clamp(glm::dot(muzzle.forward(), wanted), -1.0f, 1.0f))), 3.0f);
    }
    engine::DestroyImmediate(robot);
  }
}

// Shot dead, it falls as a ragdoll and lies on the floor, while its hit box, the one capsule on its
// root, tips over as a robot's always has: what a dead robot blocks is as it was.
TEST_F(RobotAnimationTest, ADeadRobotFallsAsARagdollAndItsCapsuleLiesDownAsBefore) {
  for (const char* name : kRobots) {
    SCOPED_TRACE(name);
    engine::SceneObject& robot = Robot(name, {0, 0, 0});
    const std::vector<engine::Collider*> colliders = robot.GetComponentsInChildren<engine::Collider>();
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_EQ(&colliders[0]->sceneObject(), &robot);
    for (int frame = 0; frame < 60; ++frame)
      Drive(robot, 0.5f, robot.transform().position() + glm::vec3(0, 1.5f, 30));
    robot.GetComponent<shooter::CharacterHealth>()->Deal(100000);
    const engine::Animator& rig = *robot.GetComponent<engine::Animator>();
    float lowest = 1e9f;
    for (int frame = 0; frame < 290; ++frame) {  // its body is cleared away at 5 s
      world().Tick(1.0f / 60);
      ASSERT_NE(rig.limpBody(), nullptr);
      for (size_t part = 0; part < rig.limpBody()->ragdoll().partCount(); ++part)
        lowest = std::min(lowest, rig.limpBody()->ragdoll().Bottom(part));
    }
    EXPECT_GT(lowest, -0.05f);
    EXPECT_TRUE(rig.limpBody()->ragdoll().resting());
    const float height = robot.GetComponent<shooter::CharacterMotor>()->Height;
    EXPECT_LT(rig.GetBoneTransform(Bone::Head)->position().y, 0.4f * height);
    EXPECT_NEAR(robot.transform().up().y, 0.0f, 1e-3f);
    engine::DestroyImmediate(robot);
  }
}

}  // namespace
