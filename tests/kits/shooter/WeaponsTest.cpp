/*
 * Fires guns, single shots, blades and grenades in a small world and reads the outcome from the
 * health of those hit. The fixture arms a shooter at the origin and puts a robot with 50 health
 * ten metres down +z. Most tests set inputs on the shooter's controller and then run frames, since
 * an input acts only when the character steps. ShootAlong goes round the gun and fires one shot
 * directly, for the tests about what a shot passes, hits and harms.
 */
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Effect.hpp"
#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/Grenade.hpp"
#include "kits/shooter/ShooterTestKit.hpp"
#include "kits/shooter/Shot.hpp"

namespace {

using shooter::CharacterMotor;

class WeaponsTest : public shootertest::ShooterTest {
 protected:
  // Declared before the gun, which is handed to this character while the members are initialised.
  CharacterMotor& shooterMotor = Character("Shooter", {0, 0, 0}, "Player");
  shooter::Gun& gun = Arm(shooterMotor);
  CharacterMotor& robot = Character("Robot", {0, 0, 10}, "Enemy", 50.0f);

  WeaponsTest() {
    // A shot every quarter of a second from a magazine of three; the times and health values in
    // the tests below are worked out from these numbers.
    gun.Rate = 0.25f;
    gun.ClipSize = 3;
    gun.LoadedBullets = 3;
    gun.ReloadDuration = 1.0f;
    // Both targets lie on the robot's body, 1.2 m up, so a held trigger hits it.
    controller(shooterMotor).BodyTargetInput = controller(shooterMotor).AimTargetInput = {0, 1.2f, 10};
    // Nobody makes this call for the robot, so it does not act by itself and its health changes
    // only through the tests.
    controller(robot).WaitForUpdateCall = true;
    Tick();
  }

  shooter::ShotResult ShootAlong(glm::vec3 origin, glm::vec3 direction, float damage = 10.0f,
                                 engine::SceneObject* from = nullptr) {
    shooter::Shot shot;
    shot.origin = origin;
    shot.direction = direction;
    shot.hit.damage = damage;
    // Without another shooter given, the shot belongs to the fixture's one and so to the "Player"
    // side, which decides whom it may harm.
    shot.shooter = from != nullptr ? from : &shooterMotor.sceneObject();
    return shot.Fire(world());
  }
};

TEST_F(WeaponsTest, AGunFiresAtItsRateUntilTheMagazineIsEmptyThenReloads) {
  controller(shooterMotor).FireInput = true;
  // The trigger stays held: shots at about 0, 0.25 and 0.5 s take 50 down to 20, and the next pull
  // finds the magazine empty and starts the reload.
  world().RunFor(1.0f, kFrame);
  EXPECT_EQ(gun.LoadedBullets, 0);
  EXPECT_EQ(health(robot).Health, 20.0f) << "three shots of 10, a quarter of a second apart";
  EXPECT_TRUE(gun.IsReloading()) << "an empty gun reloads when the trigger is pulled";
  EXPECT_TRUE(shooterMotor.IsReloading());
  // The reload takes 1 s and began at about 0.75 s, so it ends inside this second and leaves time
  // for a further shot.
  world().RunFor(1.0f, kFrame);
  EXPECT_FALSE(gun.IsReloading());
  EXPECT_LT(health(robot).Health, 20.0f) << "firing again once reloaded";
  EXPECT_GT(shooterMotor.VerticalRecoil(), 0.0f);
}

TEST_F(WeaponsTest, ReloadingTakesItsTimeAndAFullGunDoesNotReload) {
  controller(shooterMotor).InputReload();
  Tick();
  EXPECT_FALSE(gun.IsReloading()) << "already full";
  controller(shooterMotor).FireInput = true;
  // One frame with the trigger held is one shot: 3 bullets become 2, and the robot drops from 50
  // to 40.
  Tick();
  controller(shooterMotor).FireInput = false;
  EXPECT_EQ(gun.LoadedBullets, 2);
  controller(shooterMotor).InputReload();
  Tick();
  EXPECT_TRUE(gun.IsReloading());
  // Held through the whole reload, so a shot must come as soon as the reload allows one and not
  // before. The two runs, 0.9 s and 0.2 s, lie on either side of the 1 s mark.
  controller(shooterMotor).FireInput = true;
  world().RunFor(0.9f, kFrame);
  EXPECT_EQ(health(robot).Health, 40.0f) << "no shot while reloading";
  world().RunFor(0.2f, kFrame);
  EXPECT_FALSE(gun.IsReloading());
  EXPECT_LT(health(robot).Health, 40.0f);
}

// Sets up the gun's ray in its update, then steps the character, as the player's input does.
class RayThenStep : public engine::Behaviour {
 public:
  // Has to be set before the first update, which uses it without a check.
  engine::Ref<shooter::Gun> gun;
  // True for the first update only; later frames step the character without a ray.
  bool rayNextFrame = true;
  static void Describe(engine::TypeBuilder<RayThenStep, engine::Behaviour>&) {}

 private:
  void OnUpdate() override {
    // Comes before the step below, because the step is what fires and it takes the ray set up for
    // its own frame.
    if (rayNextFrame) gun->SetupRayCast({4, 1, 0}, {6, 1, 10});
    rayNextFrame = false;
    // The gun hangs directly under its character, so the controller is looked up on the parent
    // object.
    gun->sceneObject()
        .transform()
        .parent()
        ->sceneObject()
        .GetComponent<shooter::ThirdPersonController>()
        ->ManualUpdate();
  }
};

TEST_F(WeaponsTest, ARayOfTheFrameTakesThePlaceOfTheMuzzleAndTheAim) {
  // The ray from (4, 1, 0) to (6, 1, 10) crosses x = 5 at z = 5, the middle of this wall, while
  // the line from the shooter to the robot runs well clear of it. The object hit therefore tells
  // which of the two lines was used.
  engine::SceneObject& wall = Box("Wall", {5, 1, 5}, {1, 4, 1});
  controller(shooterMotor).FireInput = true;
  // Leaves the stepping to the driver alone, so the character cannot fire before its ray is set
  // up.
  controller(shooterMotor).WaitForUpdateCall = true;
  world().CreateObject("Driver").AddComponent<RayThenStep>().gun = gun;
  Tick();
  EXPECT_EQ(gun.lastShot().object.Get(), &wall);
  EXPECT_EQ(health(robot).Health, 50.0f);
  world().RunFor(0.3f, kFrame);  // no ray set up in these frames: muzzle to aim target
  EXPECT_EQ(health(robot).Health, 40.0f);
}

TEST_F(WeaponsTest, ShotsPassTheDeadAndTriggersAndHarmNoOneOfTheirSide) {
  // Stands between the shooter and the robot. While alive it stops the shot without losing health,
  // so the robot behind it is not hit either.
  CharacterMotor& ally = Character("Ally", {0, 0, 5}, "Player");
  const auto blocked = ShootAlong({0, 1.2f, 1}, {0, 0, 1});
  EXPECT_EQ(blocked.object.Get(), &ally.sceneObject());
  EXPECT_FALSE(blocked.damaged);
  EXPECT_EQ(health(ally).Health, 100.0f) << "no friendly fire";

  // Far more than the ally's 100 health, so it is dead for the next shot.
  health(ally).Deal(1000);
  Box("Zone", {0, 1, 7}, {3, 3, 1}).GetComponent<engine::Collider>()->isTrigger = true;
  const auto through = ShootAlong({0, 1.2f, 1}, {0, 0, 1});
  EXPECT_EQ(through.object.Get(), &robot.sceneObject()) << "past the dead ally and through the trigger";
  EXPECT_TRUE(through.damaged);
  EXPECT_EQ(health(robot).Health, 40.0f);
}

// A character whose hit boxes take its hits: the shot goes through its body to the boxes, with their
// damage scale, and through it altogether between the boxes.
TEST_F(WeaponsTest, ShotsReachTheHitBoxesInsideABody) {
  // From here on the robot's body lets shots through, and only its boxes can be hit.
  health(robot).RegisterHits = false;
  engine::SceneObject& head = world().CreateObject("HitBox", &robot.sceneObject());
  head.transform().SetLocalPosition({0, 1.65f, 0});
  // A shot of 5 on this box counts as 5 x 5 = 25, taking the robot from 50 to 25.
  head.AddComponent<shooter::BodyPartHealth>().DamageScale = 5.0f;
  auto& sphere = head.AddComponent<engine::SphereCollider>();
  sphere.radius = 0.15f;
  // A plain trigger is passed by shots, as the zone in the test above shows; this one is hit, with
  // the body part's health on the same object.
  sphere.isTrigger = true;
  engine::SceneObject& wall = Box("Wall", {0, 1, 20}, {10, 4, 1});

  const auto headShot = ShootAlong({0, 1.65f, 1}, {0, 0, 1}, 5.0f);
  EXPECT_TRUE(headShot.damaged);
  EXPECT_EQ(headShot.object.Get(), &head);
  EXPECT_EQ(health(robot).Health, 25.0f);

  // Enters the robot's body beside its axis and far below the head, so it meets no box and goes on
  // to the wall at z = 20.
  const auto between = ShootAlong({0.2f, 0.5f, 1}, {0, 0, 1}, 5.0f);
  EXPECT_EQ(between.object.Get(), &wall);
  EXPECT_EQ(health(robot).Health, 25.0f);
}

TEST_F(WeaponsTest, AShotShowsAFlashAndSparksAndOilWhereItStrikesARobot) {
  controller(shooterMotor).FireInput = true;
  Tick();
  const auto effects = world().FindAll<engine::Effect>();
  // Has to hold before the entries are read by index. One frame gives one shot, and that shot
  // gives exactly these two effects, the flash first.
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0]->kind, engine::EffectKind::MuzzleFlash);
  EXPECT_EQ(effects[1]->kind, engine::EffectKind::RobotHit);
  // The sparks sit on the near side of the robot's body, 0.35 m in front of its axis.
  EXPECT_NEAR(effects[1]->transform().position().z, 10 - 0.35f, 0.05f);
}

TEST_F(WeaponsTest, ABladeStrikesAfterItsDelayAndNotAgainBeforeItsCooldown) {
  engine::SceneObject& blade = world().CreateObject("Knife", &shooterMotor.sceneObject());
  auto& melee = blade.AddComponent<shooter::Melee>();
  melee.Damage = 15.0f;
  shooter::WeaponDescription knife;
  knife.RightItem = blade;
  // Brought from 10 m to 1.5 m, within reach of the blade.
  robot.transform().SetPosition({0, 0, 1.5f});
  shooterMotor.InputEquip(knife);
  EXPECT_FALSE(gun.sceneObject().activeSelf()) << "the gun put away";
  controller(shooterMotor).InputMelee();
  // The strike has only begun in this frame; its 15 points arrive after the delay, during the 0.3
  // s run below.
  Tick();
  EXPECT_EQ(health(robot).Health, 50.0f);
  world().RunFor(0.3f, kFrame);
  EXPECT_EQ(health(robot).Health, 35.0f);
  // Asked for too early, this strike is dropped and not kept for later: the health is still 35
  // half a second on, and the third request takes it down by 15 only once.
  controller(shooterMotor).InputMelee();
  world().RunFor(0.5f, kFrame);
  EXPECT_EQ(health(robot).Health, 35.0f) << "within the cooldown";
  controller(shooterMotor).InputMelee();
  world().RunFor(0.5f, kFrame);
  EXPECT_EQ(health(robot).Health, 20.0f);
  controller(shooterMotor).BlockInput = true;
  Tick();
  EXPECT_TRUE(shooterMotor.IsBlocking());
}

TEST_F(WeaponsTest, AThrownGrenadeFliesAndExplodesOnItsTimerHurtingThoseAroundIt) {
  // Kept in the template store, so the original neither burns down nor counts in the searches
  // below: after the throw they find one grenade, the copy in flight.
  engine::SceneObject& original = world().CreateObjectIn(world().templateStore(), "Grenade");
  original.AddComponent<engine::SphereCollider>().radius = 0.1f;
  original.AddComponent<engine::Rigidbody>().mass = 0.4f;
  auto& fuse = original.AddComponent<shooter::Grenade>();
  fuse.Timer = 1.5f;
  fuse.ExplosionRadius = 4.0f;
  fuse.Damage = 60.0f;
  shooterMotor.Grenade = engine::TemplateRef(original);
  shooterMotor.GrenadeCount = 1;
  // Twelve metres to the side of the robot, far outside the blast radius of 4, whereas the ally
  // below stands about 1.4 m from the robot and is spared only for its side.
  CharacterMotor& far = Character("Far", {12, 0, 10}, "Enemy", 50.0f);
  controller(far).WaitForUpdateCall = true;
  CharacterMotor& ally = Character("Ally", {1, 0, 9}, "Player");

  controller(shooterMotor).InputThrowGrenade();
  Tick();
  EXPECT_FALSE(shooterMotor.HasGrenadeInHand()) << "nothing to throw before one is taken";
  controller(shooterMotor).InputTakeGrenade();
  Tick();
  EXPECT_TRUE(shooterMotor.HasGrenadeInHand());
  // A horizontal angle of 0 points along +z, towards the robot.
  controller(shooterMotor).GrenadeHorizontalAngleInput = 0.0f;
  controller(shooterMotor).GrenadeVerticalAngleInput = 0.0f;
  controller(shooterMotor).InputThrowGrenade();
  Tick();
  EXPECT_FALSE(shooterMotor.HasGrenadeInHand());
  EXPECT_EQ(shooterMotor.GrenadeCount, 0);
  ASSERT_EQ(world().FindAll<shooter::Grenade>().size(), 1u);
  // Just past the 1.5 s timer, so the explosion has happened by the end of the run.
  world().RunFor(1.6f, kFrame);
  EXPECT_TRUE(world().FindAll<shooter::Grenade>().empty()) << "gone in its explosion";
  EXPECT_LT(health(robot).Health, 50.0f) << "thrown towards the robot and bursting near it";
  EXPECT_EQ(health(far).Health, 50.0f);
  EXPECT_EQ(health(ally).Health, 100.0f) << "spares the thrower's side";

  controller(shooterMotor).InputTakeGrenade();
  Tick();
  EXPECT_FALSE(shooterMotor.HasGrenadeInHand()) << "none left";
}

}  // namespace
