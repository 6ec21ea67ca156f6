/*
 * Checks how the effect system makes, ages and drops particles, decals, lights and camera shake.
 * Some tests step the system alone with Advance, while others tick the whole world so that Effect
 * components feed it. Simulation has to be switched on first, since otherwise nothing is made.
 */
#include <gtest/gtest.h>

#include "engine/render/Effect.hpp"
#include "engine/render/EffectSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "support/WorldTest.hpp"

namespace {

class EffectSystemTest : public WorldTest {
 protected:
  // Looked up on each call and not held, because one test restarts the world between its uses.
  engine::EffectSystem& effects() { return world().Get<engine::EffectSystem>(); }
  size_t Count(engine::ParticleKind kind) { return effects().particles(kind).size(); }
};

TEST_F(EffectSystemTest, ParticlesAreMadeAgeAndDieByTheirKindsLook) {
  effects().SetSimulating(true);
  for (size_t index = 0; index < engine::kParticleKindCount; ++index) {
    const auto kind = static_cast<engine::ParticleKind>(index);
    if (kind == engine::ParticleKind::Tracer) continue;  // made by EmitTracer, below
    const engine::ParticleLook& look = engine::ParticleLook::Of(kind);
    SCOPED_TRACE(index);
    effects().Emit(kind, {0, 5, 0}, engine::kUp, 12);
    ASSERT_EQ(Count(kind), 12u);
    for (const auto& p : effects().particles(kind)) {
      EXPECT_GE(p.life, look.lifeMin);
      EXPECT_LE(p.life, look.lifeMax);
      // Lift can add at most its own length to the speed, so the sum of both is the upper bound,
      // with a little room for rounding.
      EXPECT_LE(glm::length(p.velocity), look.speedMax + look.lift + 1e-3f);
    }
    effects().Advance(look.lifeMin * 0.5f);
    ASSERT_EQ(Count(kind), 12u) << "none dies before the shortest life";
    EXPECT_FLOAT_EQ(effects().particles(kind).front().age, look.lifeMin * 0.5f);
    // The ages now come to half the shortest life plus the whole longest one, which is past any
    // life in the range.
    effects().Advance(look.lifeMax);
    EXPECT_EQ(Count(kind), 0u) << "all gone after the longest";
  }
}

TEST_F(EffectSystemTest, ATracerFliesToItsTargetAndEndsThere) {
  effects().SetSimulating(true);
  effects().EmitTracer({0, 1, 0}, {0, 1, 52});
  ASSERT_EQ(Count(engine::ParticleKind::Tracer), 1u);
  const auto& tracer = effects().particles(engine::ParticleKind::Tracer).front();
  // A tracer's life is its distance divided by its speed: the two points are 52 apart, so life
  // times speed gives 52 back.
  EXPECT_FLOAT_EQ(tracer.life * engine::EffectSystem::kTracerSpeed, 52.0f);
  effects().Advance(tracer.life * 0.5f);
  // The particle is fetched again after Advance instead of through the earlier reference. Half its
  // life has passed, so it is halfway, at 26 of 52.
  EXPECT_NEAR(effects().particles(engine::ParticleKind::Tracer).front().position.z, 26.0f, 1e-3f);
  effects().Advance(1.0f);
  EXPECT_EQ(Count(engine::ParticleKind::Tracer), 0u);
  effects().EmitTracer({0, 1, 0}, {0, 1, 0.5f});
  EXPECT_EQ(Count(engine::ParticleKind::Tracer), 0u) << "too short to show";
}

TEST_F(EffectSystemTest, ADestroyedEmittersParticlesFinishTheirLives) {
  effects().SetSimulating(true);
  engine::SceneObject& smoke = engine::Effect::Spawn(world(), engine::EffectKind::Smoke, {0, 0, 0});
  // A minute is far longer than the ticks below, so the emitter ends only because the test
  // destroys it.
  smoke.GetComponent<engine::Effect>()->lifetime = 60.0f;
  Tick(30);
  const size_t made = Count(engine::ParticleKind::Smoke);
  EXPECT_GT(made, 3u) << "smoke keeps rising while it lives";
  world().DestroyImmediate(smoke);
  Tick();
  EXPECT_EQ(Count(engine::ParticleKind::Smoke), made) << "what it made lives on, and no more comes";
  // Waiting out the longest smoke life counts from the last particle made, so even the youngest
  // must be gone.
  world().RunFor(engine::ParticleLook::Of(engine::ParticleKind::Smoke).lifeMax + 0.1f, kFrame);
  EXPECT_EQ(Count(engine::ParticleKind::Smoke), 0u);
}

TEST_F(EffectSystemTest, HeadlessNothingIsMadeAndTheGamesRandomNumbersAreUntouched) {
  // Both runs begin from a restarted world and spawn the same effects. The number drawn at the end
  // is equal only if drawing the effects took nothing from the world's own generator.
  auto play = [&](bool drawn) {
    RestartWorld(OptionsFor(dataDir));
    effects().SetSimulating(drawn);
    engine::Effect::Spawn(world(), engine::EffectKind::Explosion, {0, 1, 0});
    engine::Effect::Spawn(world(), engine::EffectKind::RobotHit, {0, 1, 0});
    Tick(10);
    EXPECT_EQ(effects().liveParticles() > 0, drawn);
    EXPECT_EQ(effects().decals().size(), drawn ? 1u : 0u);
    return world().random().Range(0, 1 << 30);
  };
  EXPECT_EQ(play(false), play(true));
}

TEST_F(EffectSystemTest, TheQualityTakesItsShareOfParticlesButNeverNone) {
  effects().SetSimulating(true);
  world().Get<engine::RenderSettings>().SetQuality(engine::GraphicsQuality::Low);
  effects().Emit(engine::ParticleKind::Fire, {}, engine::kUp, 20);
  // Low quality makes 7 of the 20 asked for, about a third.
  EXPECT_EQ(Count(engine::ParticleKind::Fire), 7u);
  // The same share of a single particle would round down to nothing, so one is the least a call
  // makes.
  effects().Emit(engine::ParticleKind::Flash, {}, engine::kUp, 1);
  EXPECT_EQ(Count(engine::ParticleKind::Flash), 1u);
  // At 7 a call the loop asks for 700 more on top of the 7 already there, which must stop at the
  // cap.
  for (int i = 0; i < 100; ++i)
    effects().Emit(engine::ParticleKind::Fire, {}, engine::kUp, 20);
  EXPECT_EQ(Count(engine::ParticleKind::Fire), engine::EffectSystem::kMaxParticlesPerKind);
}

TEST_F(EffectSystemTest, MarksLightsAndShakesFadeAndTheOldestMarkGivesWay) {
  effects().SetSimulating(true);
  for (size_t i = 0; i < engine::EffectSystem::kMaxDecals + 2; ++i)
    effects().Mark(engine::DecalKind::BulletHole, {static_cast<float>(i), 0, 0}, engine::kUp, 0.1f, 10.0f);
  ASSERT_EQ(effects().decals().size(), engine::EffectSystem::kMaxDecals);
  // With two marks too many, the mark numbered kMaxDecals takes the place of mark 0 in slot 0. The
  // list is therefore not in order of age once it is full.
  EXPECT_FLOAT_EQ(effects().decals()[0].position.x, static_cast<float>(engine::EffectSystem::kMaxDecals));
  effects().Lighten({}, {}, 2.0f, 5.0f, 0.1f);
  effects().Shake(0.6f);
  // Two shakes of 0.6 would come to 1.2, so the sum is held at 1.
  effects().Shake(0.6f);
  EXPECT_FLOAT_EQ(effects().trauma(), 1.0f) << "shakes add up to the most";
  // This outlasts the light's 0.1 but not the shake, which has faded and still turns the view.
  effects().Advance(0.2f);
  EXPECT_TRUE(effects().lights().empty());
  EXPECT_LT(effects().trauma(), 1.0f);
  EXPECT_NE(effects().shakeAngles(), glm::vec3(0.0f));
  effects().Advance(10.0f);
  EXPECT_TRUE(effects().decals().empty());
  EXPECT_FLOAT_EQ(effects().trauma(), 0.0f);
  EXPECT_EQ(effects().shakeAngles(), glm::vec3(0.0f));
  // Bad input is ignored, never stored.
  effects().Mark(engine::DecalKind::Scorch, glm::vec3(NAN), engine::kUp, 1.0f, 5.0f);
  // One value that is not a number drops the whole call, so none of the five particles appears.
  effects().Emit(engine::ParticleKind::Dust, {}, engine::kUp, 5, NAN);
  EXPECT_TRUE(effects().decals().empty());
  EXPECT_EQ(effects().liveParticles(), 0u);
}

}  // namespace
