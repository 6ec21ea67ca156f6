// The player's parts around its input: the hit-box rig, the weapon icon, the spawner and the reset
// of the on-screen controls.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/animation/Animator.hpp"
#include "engine/content/Resources.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/ui/Image.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/player/CharacterSpawner.hpp"
#include "game/ThisGame/player/InputRigController.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/ThisGame/player/KX_Gun.hpp"
#include "game/ThisGame/player/KX_GunIcon.hpp"
#include "game/ThisGame/player/KX_Melee.hpp"
#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/ShooterTestKit.hpp"
#include "kits/touch/Input.hpp"
#include "kits/touch/InputRig.hpp"
#include "kits/touch/ScriptedInput.hpp"
#include "support/Near.hpp"

namespace {

using Bone = engine::HumanBodyBones;

// Finds the boxes by their BodyPartHealth and gives their capsules, with null for a box that has
// none. SetupHitColliders removes the old boxes, so the pointers must not be used after the next
// call to it.
std::vector<engine::CapsuleCollider*> HitBoxes(engine::SceneObject& root) {
  std::vector<engine::CapsuleCollider*> boxes;
  for (shooter::BodyPartHealth* part :
       root.GetComponentsInChildren<shooter::BodyPartHealth>(engine::FindOptions{true})) {
    EXPECT_EQ(part->sceneObject().name(), "HitBox");
    boxes.push_back(part->GetComponent<engine::CapsuleCollider>());
  }
  return boxes;
}

// A humanoid standing at the origin, its bones unrotated, as the shipped characters are.
class HitColliderTest : public GameTest {
 protected:
  engine::SceneObject& root = world().CreateObject("Humanoid");
  KX_CharacterHealth& health = root.AddComponent<KX_CharacterHealth>();
  engine::Animator& animator = root.AddComponent<engine::Animator>();

  // The position is in world space. Without a parent the bone goes directly under the root, so in
  // these tests the bones are siblings and moving one leaves the others where they are.
  engine::Transform& AddBone(Bone bone, glm::vec3 position, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& object = world().CreateObject("Bone " + std::to_string(static_cast<int>(bone)),
                                                       parent != nullptr ? parent : &root);
    object.transform().SetPosition(position);
    // The binding is what lets GetBoneTransform find the object; its name plays no part in that.
    animator.bones.push_back(engine::BoneBinding{bone, engine::Ref<engine::Transform>(object.transform())});
    return object.transform();
  }
  // The sizes expected below follow from the gaps between these positions: 0.2 from neck to head,
  // 0.35 from hips to chest and 0.42 from lower leg to foot.
  void AddSkeleton(bool toes) {
    const std::vector<std::pair<Bone, glm::vec3>> bones = {{Bone::Hips, {0, 1, 0}},
                                                           {Bone::Chest, {0, 1.35f, 0}},
                                                           {Bone::Neck, {0, 1.5f, 0}},
                                                           {Bone::Head, {0, 1.7f, 0}},
                                                           {Bone::LeftUpperArm, {-0.2f, 1.45f, 0}},
                                                           {Bone::LeftLowerArm, {-0.2f, 1.15f, 0}},
                                                           {Bone::LeftMiddleDistal, {-0.2f, 0.8f, 0}},
                                                           {Bone::RightUpperArm, {0.2f, 1.45f, 0}},
                                                           {Bone::RightLowerArm, {0.2f, 1.15f, 0}},
                                                           {Bone::RightMiddleDistal, {0.2f, 0.8f, 0}},
                                                           {Bone::LeftUpperLeg, {-0.1f, 0.95f, 0}},
                                                           {Bone::LeftLowerLeg, {-0.1f, 0.5f, 0}},
                                                           {Bone::LeftFoot, {-0.1f, 0.08f, 0}},
                                                           {Bone::RightUpperLeg, {0.1f, 0.95f, 0}},
                                                           {Bone::RightLowerLeg, {0.1f, 0.5f, 0}},
                                                           {Bone::RightFoot, {0.1f, 0.08f, 0}}};
    for (const auto& [bone, position] : bones)
      AddBone(bone, position);
    // The two foot boxes depend on these bones, so leaving them out gives 11 boxes instead of 13.
    if (toes) {
      AddBone(Bone::LeftToes, {-0.1f, 0.02f, 0.14f});
      AddBone(Bone::RightToes, {0.1f, 0.02f, 0.14f});
    }
  }
  engine::CapsuleCollider& BoxOn(Bone bone) {
    engine::Transform* at = animator.GetBoneTransform(bone);
    // Looks at the bone's direct children and takes the first capsule, so the bone must be bound
    // and should carry a single box. It throws when there is none, as a reference cannot be empty.
    for (size_t i = 0; i < at->childCount(); ++i) {
      if (auto* capsule = at->GetChild(i).sceneObject().GetComponent<engine::CapsuleCollider>())
        return *capsule;
    }
    throw std::runtime_error("no hit box");
  }
};

TEST_F(HitColliderTest, ThirteenBoxesElevenWithoutToesAndStillThirteenTheSecondTime) {
  AddSkeleton(false);
  health.SetupHitColliders(animator);
  EXPECT_EQ(HitBoxes(root).size(), 11u);
  // The toes are added to a character that already has its 11 boxes, so a set-up that kept the old
  // rig would end with 24.
  AddBone(Bone::LeftToes, {-0.1f, 0.02f, 0.14f});
  AddBone(Bone::RightToes, {0.1f, 0.02f, 0.14f});
  health.SetupHitColliders(animator);
  EXPECT_EQ(HitBoxes(root).size(), 13u);
  health.SetupHitColliders(animator);
  EXPECT_EQ(HitBoxes(root).size(), 13u) << "the old rig is removed first";
  EXPECT_FALSE(health.RegisterHits);
  for (engine::CapsuleCollider* box : HitBoxes(root))
    EXPECT_TRUE(box->isTrigger);
}

TEST_F(HitColliderTest, TwoBoxesSideBySideUnderOneBoneAreBothRemoved) {
  AddSkeleton(true);
  engine::Transform& chest = *animator.GetBoneTransform(Bone::Chest);
  // Neighbouring children catch a removal that walks the list by index and steps over the one that
  // moves up. A box left behind would make the count 14.
  for (int i = 0; i < 2; ++i)
    world().CreateObject("HitBox", &chest.sceneObject()).AddComponent<shooter::BodyPartHealth>();
  health.SetupHitColliders(animator);
  EXPECT_EQ(HitBoxes(root).size(), 13u);
}

TEST_F(HitColliderTest, TheHeadBoxReachesPastTheHeadAndCountsFiveTimes) {
  AddSkeleton(true);
  health.SetupHitColliders(animator);
  engine::CapsuleCollider& head = BoxOn(Bone::Neck);
  EXPECT_FLOAT_EQ(head.radius, 0.15f);
  EXPECT_NEAR(head.height, 0.5f, 1e-5f) << "0.15 x 2 + 0.2";
  // Half the height of 0.5, so the capsule starts at the neck and ends 0.5 above it, 0.3 beyond
  // the head bone.
  ExpectNear(head.center, glm::vec3(0, 0.25f, 0), 1e-5f);
  // Directions count the axes: 0 is x, 1 is y and 2 is z.
  EXPECT_EQ(head.direction, 1);
  EXPECT_EQ(head.GetComponent<shooter::BodyPartHealth>()->DamageScale, 5.0f);
  EXPECT_EQ(head.transform().parent(), animator.GetBoneTransform(Bone::Neck));
  // The box sits on the bone itself; the shift along the bone is held in the capsule's centre.
  EXPECT_EQ(head.transform().localPosition(), glm::vec3(0.0f));

  engine::CapsuleCollider& spine = BoxOn(Bone::Hips);
  // Hips at 1 and chest at 1.35 give a length of 0.35. A single radius is added here, where the
  // head box gets two.
  EXPECT_NEAR(spine.height, 0.2f + 0.35f, 1e-5f) << "radius + L";
  engine::CapsuleCollider& shin = BoxOn(Bone::LeftLowerLeg);
  EXPECT_EQ(shin.GetComponent<shooter::BodyPartHealth>()->DamageScale, 0.8f);
  // The lower leg at 0.5 and the foot at 0.08 are 0.42 apart, and half of that is 0.21.
  ExpectNear(shin.center, glm::vec3(0, -0.21f, 0), 1e-5f);  // down, along the bone's -up
  EXPECT_EQ(BoxOn(Bone::RightFoot).direction, 2) << "the foot box lies along z";
  EXPECT_EQ(BoxOn(Bone::LeftUpperArm).GetComponent<shooter::BodyPartHealth>()->DamageScale, 0.8f);
  EXPECT_EQ(BoxOn(Bone::LeftFoot).GetComponent<shooter::BodyPartHealth>()->DamageScale, 0.5f);
}

TEST_F(HitColliderTest, BonesInOnePlaceGiveABoxAlongTheFirstBonesForward) {
  AddSkeleton(true);
  // With no distance between the two bones there is no direction to take from them, so the neck's
  // rotation has to supply one.
  animator.GetBoneTransform(Bone::Head)->SetPosition(animator.GetBoneTransform(Bone::Neck)->position());
  // A quarter turn about y swings the neck's forward from z to x, so a box still built along y or
  // z would show.
  animator.GetBoneTransform(Bone::Neck)->SetRotation(engine::Euler(0, 90, 0));
  health.SetupHitColliders(animator);
  engine::CapsuleCollider& head = BoxOn(Bone::Neck);
  // The length between the bones is 0, which leaves the two radii: 0.15 x 2. The centre lies half
  // of that along the forward.
  EXPECT_NEAR(head.height, 0.3f, 1e-5f);
  // The neck's forward, in the box's world-aligned frame.
  ExpectNear(head.center, glm::vec3(1, 0, 0) * 0.15f, 1e-5f);
  EXPECT_EQ(head.direction, 0);
}

TEST_F(HitColliderTest, AHitOnTheHeadCountsFiveTimes) {
  AddSkeleton(true);
  // Both are set, so the starting health is a known 100 and not above its maximum.
  health.MaxHealth = health.Health = 100;
  health.SetupHitColliders(animator);
  shooter::Hit hit;
  hit.damage = 10;
  // The hit goes to the box, which passes it on to the character scaled: 10 x 5 is 50, leaving 50
  // of 100.
  BoxOn(Bone::Neck).GetComponent<shooter::BodyPartHealth>()->OnHit(hit);
  EXPECT_FLOAT_EQ(health.Health, 50.0f);
}

// The shipped characters carry exactly the rig the set-up builds along their bones.
TEST_F(HitColliderTest, EveryShippedCharacterCarriesTheRigOfItsBones) {
  for (const Character& character : DataHolder::GetCharacterData()->characters) {
    SCOPED_TRACE(character.name);
    engine::SceneObject& made = character.GamePrefab.Instantiate();
    const std::vector<engine::CapsuleCollider*> shipped = HitBoxes(made);
    ASSERT_EQ(shipped.size(), 13u);
    // The numbers are copied out because the set-up below destroys the shipped boxes. Keying them
    // by bone pairs each old box with its successor whatever the order, and relies on a bone
    // having one box.
    std::map<const engine::Transform*, std::array<float, 6>> before;
    for (engine::CapsuleCollider* box : shipped) {
      before[box->transform().parent()] = {box->radius,   box->height,   box->center.x,
                                           box->center.y, box->center.z, static_cast<float>(box->direction)};
    }
    // The health component may sit on a child of the prefab's root, while the animator is looked
    // up on the root itself.
    auto* life = made.GetComponentInChildren<KX_CharacterHealth>();
    life->SetupHitColliders(*made.GetComponent<engine::Animator>());
    const std::vector<engine::CapsuleCollider*> built = HitBoxes(made);
    ASSERT_EQ(built.size(), 13u);
    for (engine::CapsuleCollider* box : built) {
      const std::array<float, 6> now = {box->radius,   box->height,   box->center.x,
                                        box->center.y, box->center.z, static_cast<float>(box->direction)};
      // Checked before the lookup below, since operator[] would quietly insert a row of zeros for
      // an unknown bone.
      ASSERT_TRUE(before.contains(box->transform().parent()));
      for (size_t i = 0; i < now.size(); ++i)
        EXPECT_NEAR(now[i], before[box->transform().parent()][i], 1e-4f)
            << box->transform().parent()->sceneObject().name();
    }
  }
}

// The weapon icon over a character built in code with a game gun and a game blade.
class GunIconTest : public GameTestOf<shootertest::ShooterTest> {
 protected:
  shooter::CharacterMotor& motor = Character("Player", {0, 0, 0}, "Player");
  engine::SceneObject& iconObject = world().CreateObject("Icon");
  engine::Image& image = iconObject.AddComponent<engine::Image>();
  KX_GunIcon& icon = iconObject.AddComponent<KX_GunIcon>();
  std::shared_ptr<const engine::Picture> gunPicture = engine::Picture::PlainColour(engine::Color{1, 0, 0, 1});
  std::shared_ptr<const engine::Picture> bladePicture =
      engine::Picture::PlainColour(engine::Color{0, 0, 1, 1});

  // Runs after the members are built, so the icon has its motor before the first tick.
  GunIconTest() { icon.Motor = motor; }

  // Names just the right-hand item, which is enough for the motor to equip it and for the icon to
  // find its picture.
  shooter::WeaponDescription Holding(engine::SceneObject& item) {
    shooter::WeaponDescription weapon;
    weapon.RightItem = item;
    return weapon;
  }
  engine::SceneObject& GunItem() {
    engine::SceneObject& item = world().CreateObject("Pistol", &motor.sceneObject());
    item.AddComponent<KX_Gun>().Icon = gunPicture;
    return item;
  }
  engine::SceneObject& BladeItem() {
    engine::SceneObject& item = world().CreateObject("Knife", &motor.sceneObject());
    item.AddComponent<KX_Melee>().Icon = bladePicture;
    return item;
  }
};

TEST_F(GunIconTest, ShowsTheGunInHandThenTheBladeStillNamedWhenPutAway) {
  motor.InputEquip(Holding(GunItem()));
  Tick();
  EXPECT_EQ(image.picture, gunPicture);
  EXPECT_TRUE(image.enabled());
  // Equipping and putting away happen with no tick between, so the icon never sees the blade in
  // hand and must take its picture from the description alone.
  motor.InputEquip(Holding(BladeItem()));
  motor.InputUnequip();
  Tick();
  EXPECT_EQ(image.picture, bladePicture) << "the description still names the blade";
  EXPECT_TRUE(image.enabled());
}

TEST_F(GunIconTest, HiddenWhenEmptyHandedIfAskedAndAlwaysOnceDead) {
  // A picture is put there beforehand, so that one cleared or replaced by the icon would be
  // noticed.
  image.picture = gunPicture;
  Tick();
  EXPECT_TRUE(image.enabled()) << "HideWhenNone is off by default";
  EXPECT_EQ(image.picture, gunPicture) << "nothing to show leaves the picture";
  icon.HideWhenNone = true;
  Tick();
  EXPECT_FALSE(image.enabled());
  motor.InputEquip(Holding(GunItem()));
  Tick();
  EXPECT_TRUE(image.enabled());
  // Far more damage than is needed, so the character dies from one call. The gun was showing just
  // before, so the hiding comes from the death.
  health(motor).Deal(1000);
  Tick();
  EXPECT_FALSE(image.enabled()) << "dead";
  // HideWhenNone is still on, so the icon coming back also shows that the dead character's weapon
  // still counts as one to show.
  icon.HideWhenDead = false;
  Tick();
  EXPECT_TRUE(image.enabled());
}

TEST_F(GunIconTest, AGunOfAnotherKindIsAContentErrorThatChangesNothing) {
  image.picture = bladePicture;
  // The image starts hidden with the blade's picture, so either a new picture or a switch to
  // visible would give away a change.
  image.SetEnabled(false);
  engine::SceneObject& item = world().CreateObject("Plain gun", &motor.sceneObject());
  item.AddComponent<shooter::Gun>();
  motor.InputEquip(Holding(item));
  // Several frames with the same gun, so a message repeated per frame would raise the count to 3.
  Tick(3);
  EXPECT_EQ(image.picture, bladePicture);
  EXPECT_FALSE(image.enabled());
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u) << "said once, not every frame";
}

using CharacterSpawnerTest = GameTest;

TEST_F(CharacterSpawnerTest, TheSelectedCharacterStandsExactlyWhereTheSpawnerStands) {
  engine::SceneObject& parent = world().CreateObject("Gameplay");
  // The offset parent sets world and local positions apart: the spawner at (3, 0.5, -4) is locally
  // at (2, 0.5, -5), so copying the local one would fail.
  parent.transform().SetPosition({1, 0, 1});
  engine::SceneObject& point = world().CreateObject("PlayerSpawn", &parent);
  point.transform().SetPositionAndRotation({3, 0.5f, -4}, engine::Euler(0, 30, 0));
  // Chosen before the tick in which the spawner creates its player; index 2 also tells the
  // selection from a plain first entry.
  DataHolder::GetCharacterData()->SetSelectedCharacterIndex(2);
  auto& spawner = point.AddComponent<CharacterSpawner>();
  Tick();
  engine::SceneObject* player = spawner.Player();
  ASSERT_NE(player, nullptr) << "created with no listener";
  EXPECT_EQ(player->name(), DataHolder::GetCharacterData()->characters[2].name);
  // The player stands at the top of the scene and not under the spawner or its parent.
  EXPECT_EQ(player->transform().parent(), nullptr);
  EXPECT_EQ(player->transform().position(), glm::vec3(3, 0.5f, -4));
  EXPECT_EQ(player->transform().rotation(), point.transform().rotation());
  EXPECT_EQ(world().FindAll<CharacterSpawner>().size(), 1u);
  // Ten more frames would bring further players, each with its own health component, if the
  // spawner ran again.
  Tick(10);
  EXPECT_EQ(world().FindAll<KX_CharacterHealth>().size(), 1u) << "once";
}

TEST_F(CharacterSpawnerTest, ACharacterWithoutATemplateIsOneErrorLineAndNoPlayer) {
  CharacterData& data = *DataHolder::GetCharacterData();
  // Empties the entry in the very data object the spawner reads, so this has to come before the
  // tick.
  data.characters[0].GamePrefab = engine::TemplateRef();
  data.SetSelectedCharacterIndex(0);
  auto& spawner = world().CreateObject("PlayerSpawn").AddComponent<CharacterSpawner>();
  Tick();
  EXPECT_EQ(spawner.Player(), nullptr);
  // Comparing the whole list checks the wording and also that no other error was logged.
  EXPECT_EQ(log.texts(engine::Log::Level::Error),
            std::vector<std::string>{"GamePrefab is unassigned of Character " + data.characters[0].name +
                                     " in CharacterData."});
}

using InputRigControllerTest = GameTest;

TEST_F(InputRigControllerTest, HidingAndShowingTheControlsLetsGoOfAHeldStick) {
  engine::SceneObject& rig = world().CreateObject("Touch Controls");
  rig.AddComponent<touch::InputRig>();
  rig.AddComponent<InputRigController>();
  touch::ScriptedInput touches(world());
  touches.SetAxis("Vertical", 1.0f);
  touches.Press("Fire");
  Tick();
  // Makes sure the stick really is held, or the zeros below would prove nothing.
  ASSERT_EQ(touch::Input::GetAxis("Vertical"), 1.0f);
  // The axis and the button are read with no tick between, so hiding the rig has to let go of them
  // at once.
  rig.SetActive(false);
  EXPECT_EQ(touch::Input::GetAxis("Vertical"), 0.0f);
  EXPECT_FALSE(touch::Input::GetButton("Fire"));
  // Pushed again while the rig is hidden, so the zero after showing it comes from a second reset
  // and is not left over from the first.
  touches.SetAxis("Vertical", 1.0f);
  rig.SetActive(true);
  Tick();
  EXPECT_EQ(touch::Input::GetAxis("Vertical"), 0.0f) << "zero until touched again";
  // The two log lines show that both the hiding and the showing reached their callbacks.
  EXPECT_TRUE(log.Contains("OnDisable"));
  EXPECT_TRUE(log.Contains("OnEnable"));
}

}  // namespace
