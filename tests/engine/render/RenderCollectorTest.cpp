/*
 * Builds small scenes and checks the render list the collector makes from them: the chosen camera,
 * the batches of shapes, the sun and fog, the point lights and the effects. Objects are created in
 * the world, then Collect walks it and fills the list. The same list is used for each Collect in a
 * test, as it would be from frame to frame, so batches carry over between calls.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/Camera.hpp"
#include "engine/render/Effect.hpp"
#include "engine/render/EffectSystem.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PointLight.hpp"
#include "engine/render/RenderCollector.hpp"
#include "engine/render/RenderSettings.hpp"
#include "support/WorldTest.hpp"

namespace {

class RenderCollectorTest : public WorldTest {
 protected:
  // The camera keeps the transform it is created with, and the tests count on that: it looks along
  // positive z, so a shape at z 5 is ahead and one at z -5 is behind.
  engine::Camera& MakeCamera(const char* tag = engine::Camera::kMainCameraTag) {
    engine::SceneObject& object = world().CreateObject("Camera");
    object.SetTag(tag);
    return object.AddComponent<engine::Camera>();
  }
  engine::MeshRenderer& MakeShape(glm::vec3 at, engine::MeshShape shape = engine::MeshShape::Box) {
    engine::SceneObject& object = world().CreateObject("Shape");
    object.transform().SetPosition(at);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.shape = shape;
    return renderer;
  }
  // Returns the fixture's own list, so a reference kept from one call shows the contents of the
  // next. The aspect ratio is fixed at 16:9, which the side positions in the culling test depend
  // on.
  const engine::RenderList& Collect() {
    engine::RenderCollector::Collect(world(), 16.0f / 9.0f, list);
    return list;
  }
  // Counts what is really in the batches, as a check on the collector's own drawn counter.
  size_t Instances() const {
    size_t count = 0;
    for (const engine::DrawBatch& batch : list.batches)
      count += batch.instances.size();
    return count;
  }

  engine::RenderList list;
};

TEST_F(RenderCollectorTest, TheMainCameraIsTheLiveOneTaggedSo) {
  MakeCamera("Untagged");
  EXPECT_FALSE(Collect().hasCamera) << "a camera without the tag is not the main one";
  engine::Camera& tagged = MakeCamera();
  tagged.backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
  EXPECT_EQ(engine::Camera::Main(world()), &tagged);
  EXPECT_TRUE(Collect().hasCamera);
  EXPECT_EQ(list.background, tagged.backgroundColor);
  // Switching off the component is enough to lose the main camera. The next test does the same by
  // deactivating the object.
  tagged.SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(world()), nullptr);
  EXPECT_FALSE(Collect().hasCamera);
}

TEST_F(RenderCollectorTest, TheDeepestLiveMainCameraIsDrawnFirstMadeOnATie) {
  engine::Camera& play = MakeCamera();
  engine::Camera& same = MakeCamera();
  EXPECT_EQ(engine::Camera::Main(world()), &play) << "equal depths: the first made";
  // Ordinary comparisons with a NaN are all false, so a depth like this needs a rule of its own to
  // keep the choice predictable.
  same.depth = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(engine::Camera::Main(world()), &play) << "no number is the lowest depth";
  engine::Camera& cutscene = MakeCamera();
  cutscene.depth = 10.0f;
  cutscene.backgroundColor = {0.9f, 0.5f, 0.2f, 1.0f};
  EXPECT_EQ(engine::Camera::Main(world()), &cutscene);
  EXPECT_EQ(Collect().background, cutscene.backgroundColor);
  MakeCamera("Untagged").depth = 20.0f;
  EXPECT_EQ(engine::Camera::Main(world()), &cutscene) << "only tagged cameras count";
  cutscene.sceneObject().SetActive(false);
  EXPECT_EQ(engine::Camera::Main(world()), &play) << "the view goes back when the cutscene's goes";
  play.SetEnabled(false);
  // With the cutscene inactive, play disabled and the depth 20 camera untagged, this is the only
  // candidate left, and a depth below zero does not rule it out.
  same.depth = -1.0f;
  EXPECT_EQ(engine::Camera::Main(world()), &same);
}

TEST_F(RenderCollectorTest, OnlyWhatTheCameraCanSeeIsDrawn) {
  MakeCamera().farClipPlane = 100.0f;
  MakeShape({0, 0, 5});                                        // ahead
  MakeShape({0, 0, -5});                                       // behind
  MakeShape({0, 0, 150});                                      // beyond the far plane
  MakeShape({40, 0, 5});                                       // far off to the side
  // The centre lies outside the view, but the box reaches half a unit towards it. Culling has to
  // go by the bounds, since a test of the centre alone would lose a visible edge.
  MakeShape({5.6f, 0, 5});                                     // just outside the view, its corner inside
  MakeShape({std::numeric_limits<float>::quiet_NaN(), 0, 5});  // nowhere
  Collect();
  // Drawn are the shape ahead and the one with its corner in view. The other four count as culled,
  // the one with no valid position included.
  EXPECT_EQ(list.drawn, 2u);
  EXPECT_EQ(list.culled, 4u);
  EXPECT_EQ(Instances(), 2u);
}

TEST_F(RenderCollectorTest, HiddenShapesAreNeitherDrawnNorCounted) {
  MakeCamera();
  // One shape is hidden by its component and the other by its object. Neither may show up even as
  // culled, since that count is for live shapes out of view.
  MakeShape({0, 0, 5}).SetEnabled(false);
  MakeShape({0, 0, 6}).sceneObject().SetActive(false);
  Collect();
  EXPECT_EQ(list.drawn + list.culled, 0u);
}

TEST_F(RenderCollectorTest, EachShapeAndMaterialIsOneBatchOfInstances) {
  MakeCamera();
  for (int i = 0; i < 3; ++i)
    MakeShape({static_cast<float>(i), 0, 8});
  MakeShape({0, 1, 8}, engine::MeshShape::Sphere);
  MakeShape({1, 1, 8}, engine::MeshShape::Sphere).color = {1, 0, 0, 1};  // a colour is per instance
  MakeShape({0, 2, 8}).picture = engine::Picture::PlainColour({0, 1, 0, 1});
  MakeShape({1, 2, 8}).castShadows = false;
  Collect();
  // The four batches are the three plain boxes, the two spheres, the box with a picture and the
  // box that casts no shadow. Colour does not split a batch, but shape, picture and shadow casting
  // do.
  ASSERT_EQ(list.batches.size(), 4u);
  EXPECT_EQ(list.batches[0].instances.size(), 3u);
  EXPECT_EQ(list.batches[1].instances.size(), 2u);
  EXPECT_EQ(list.batches[1].instances[1].color, glm::vec4(1, 0, 0, 1));
  // The fourth column of a model matrix holds the translation, here that of the third box, at x 2.
  const glm::vec3 placed(list.batches[0].instances[2].model[3]);
  EXPECT_EQ(placed, glm::vec3(2, 0, 8)) << "the instance sits where its object is";

  // The next frame reuses the batches; one no longer needed goes.
  world().FindAll<engine::MeshRenderer>().back()->SetEnabled(false);
  // The disabled shape was alone in its batch. This call leaves the batch empty and the next one
  // finds it still empty and drops it, so whoever walks the batches must accept one without
  // instances.
  Collect();
  EXPECT_EQ(list.batches.size(), 4u) << "emptied this frame, kept for one";
  Collect();
  EXPECT_EQ(list.batches.size(), 3u);
}

TEST_F(RenderCollectorTest, TheFirstLiveLightGivesSunAmbientAndFog) {
  MakeCamera();
  Collect();
  EXPECT_FALSE(list.shadows) << "without a light, a soft light from above and no shadows";
  EXPECT_LT(list.lightDirection.y, 0.0f);

  engine::SceneObject& sun = world().CreateObject("Sun");
  // A quarter turn about x swings forward from along z to straight down.
  sun.transform().SetEulerAngles({90, 0, 0});
  auto& light = sun.AddComponent<engine::Light>();
  light.intensity = 2.0f;
  light.color = {1, 0.5f, 0.25f, 1};
  light.fogStart = 10.0f;
  light.fogEnd = 50.0f;
  Collect();
  EXPECT_TRUE(list.shadows);
  EXPECT_NEAR(list.lightDirection.y, -1.0f, 1e-4f) << "shining along its forward, straight down";
  // Colour is multiplied by intensity: 1, 0.5 and 0.25 times 2 give 2, 1 and 0.5.
  EXPECT_EQ(list.lightColor, glm::vec3(2, 1, 0.5f));
  EXPECT_EQ(list.fogStart, 10.0f);
  EXPECT_EQ(list.fogEnd, 50.0f);
}

TEST_F(RenderCollectorTest, ShapesSmallOnTheScreenAreDrawnCoarse) {
  MakeCamera();
  MakeShape({0, 0, 5}, engine::MeshShape::Sphere);
  MakeShape({0, 0, 90}, engine::MeshShape::Sphere);
  // Size against distance decides: 1 at 5 is 0.2 and 20 at 90 is about 0.22, both fine, while 1 at
  // 90 is about 0.01 and coarse. Coarse and fine instances never share a batch, hence two batches
  // for one shape.
  MakeShape({0, 0, 90}, engine::MeshShape::Sphere).transform().SetLocalScale(glm::vec3(20.0f));
  Collect();
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_FALSE(list.batches[0].coarse);
  EXPECT_EQ(list.batches[0].instances.size(), 2u) << "near, or large far away";
  EXPECT_TRUE(list.batches[1].coarse);
  EXPECT_EQ(list.batches[1].instances.size(), 1u);
}

TEST_F(RenderCollectorTest, UnusableCameraValuesStillGiveAFiniteView) {
  engine::Camera& camera = MakeCamera();
  camera.fieldOfView = 0.0f;
  camera.nearClipPlane = -1.0f;
  camera.farClipPlane = std::numeric_limits<float>::infinity();
  // The aspect ratio of zero is a fourth bad value. Put straight into a perspective formula, these
  // would divide by zero or mix infinities into the matrix.
  const glm::mat4 projection = camera.ProjectionMatrix(0.0f);
  for (int column = 0; column < 4; ++column)
    EXPECT_TRUE(engine::IsFinite(glm::vec3(projection[column]))) << column;
}

TEST_F(RenderCollectorTest, ParticlesAreOneBatchPerKindAndFadeAsTheyAge) {
  MakeCamera();
  world().Get<engine::EffectSystem>().SetSimulating(true);
  engine::Effect::Spawn(world(), engine::EffectKind::Explosion, {0, 0, 10});
  Tick();
  Collect();
  EXPECT_EQ(list.batches.size(), 0u) << "effects are no shapes";
  // The particle batches are indexed by kind. This reference is read again after the second
  // Collect, so the list has to keep the batches in place.
  const engine::ParticleBatch& fire = list.particles[static_cast<size_t>(engine::ParticleKind::Fire)];
  ASSERT_FALSE(fire.instances.empty());
  EXPECT_EQ(fire.kind, engine::ParticleKind::Fire);
  EXPECT_FALSE(list.particles[static_cast<size_t>(engine::ParticleKind::Debris)].instances.empty());
  EXPECT_EQ(list.decals.size(), 1u) << "a scorch mark";
  ASSERT_EQ(list.pointLights.size(), 1u) << "the blast's light";
  // Copied as plain numbers, because the next Collect refills the instances.
  const float firstAlpha = fire.instances.front().color.a;
  const float firstSize = fire.instances.front().centreSize.w;
  Tick(6);
  Collect();
  ASSERT_FALSE(fire.instances.empty());
  EXPECT_LT(fire.instances.front().color.a, firstAlpha);
  EXPECT_GT(fire.instances.front().centreSize.w, firstSize);
}

TEST_F(RenderCollectorTest, TheStrongestPointLightsInViewAreLitWithinTheQualitysBudget) {
  MakeCamera();
  // Without a sun there are no shadows at any quality, and the last check would then prove
  // nothing.
  world().CreateObject("Sun").AddComponent<engine::Light>();
  auto lamp = [&](glm::vec3 at, float intensity) {
    engine::SceneObject& object = world().CreateObject("Lamp");
    object.transform().SetPosition(at);
    object.AddComponent<engine::PointLight>().intensity = intensity;
  };
  // The lamps run from x -5 with intensity 1 to x 4 with intensity 10, so the brightest in view is
  // the one at x 4.
  for (int i = 0; i < 10; ++i)
    lamp({static_cast<float>(i) - 5.0f, 0, 12}, 1.0f + static_cast<float>(i));
  // By intensity alone this lamp would come first, so its absence shows that lights out of view
  // are dropped before the strongest are picked.
  lamp({0, 0, -40}, 100.0f);  // behind the camera, beyond its range
  Collect();
  ASSERT_EQ(list.pointLights.size(), 8u) << "high: eight";
  EXPECT_FLOAT_EQ(list.pointLights.front().position.x, 4.0f) << "the brightest first";
  EXPECT_TRUE(list.shadows);
  world().Get<engine::RenderSettings>().SetQuality(engine::GraphicsQuality::Low);
  Collect();
  EXPECT_EQ(list.pointLights.size(), 2u);
  EXPECT_FALSE(list.shadows) << "low quality draws no shadows";
}

TEST_F(RenderCollectorTest, AnEffectEndsItsObjectAfterItsLifetimeInGameTime) {
  // The reference turns false once the object is gone, so the test can go on asking after the
  // effect has ended.
  const engine::Ref<engine::SceneObject> spark =
      engine::Effect::Spawn(world(), engine::EffectKind::HitSpark, {});
  const float lifetime = spark->GetComponent<engine::Effect>()->lifetime;
  world().time().SetTimeScale(0.0f);
  Tick(120);
  EXPECT_TRUE(spark) << "paused, it waits";
  world().time().SetTimeScale(1.0f);
  // The two runs stop 0.05 before and 0.05 after the lifetime, which leaves room for whole frames
  // not adding up to it exactly.
  world().RunFor(lifetime - 0.05f, kFrame);
  EXPECT_TRUE(spark);
  world().RunFor(0.1f, kFrame);
  EXPECT_FALSE(spark);
}

}  // namespace
