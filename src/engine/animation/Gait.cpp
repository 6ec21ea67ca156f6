#include "engine/animation/Gait.hpp"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.hpp"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float Smooth(float u) {
  return u * u * (3.0f - 2.0f * u);
}

float Wrap(double phase) {
  return static_cast<float>(phase - std::floor(phase));
}

// Where a foot is along the way of travel (metres from its rest spot), how high it is lifted and
// how its sole is pitched, at `phase` of its own cycle (0 is the moment it strikes the ground).
struct FootPlace {
  float along;
  float lift;
  float pitch;
};

FootPlace PlaceFoot(float phase, float stride, float duty, float stepHeight) {
  const float reach = stride * duty * 0.5f;
  if (phase < duty) {
    // Planted: the body passes over it at the speed of travel.
    const float u = phase / duty;
    return {reach * (1.0f - 2.0f * u), 0.0f, 0.0f};
  }
  const float u = (phase - duty) / (1.0f - duty);
  const float arc = std::sin(kPi * std::pow(u, 0.8f));
  // Toes down as it leaves the ground, up as it reaches for the next step.
  const float pitch = 28.0f * (1.0f - u) * arc - 12.0f * u * arc;
  return {reach * (2.0f * Smooth(u) - 1.0f), stepHeight * arc, pitch};
}

}  // namespace

void GaitSettings::Describe(TypeBuilder<GaitSettings>& t) {
  t.Field("speed", &GaitSettings::speed);
  t.Field("stride", &GaitSettings::stride);
  t.Field("duty", &GaitSettings::duty);
  t.Field("stepHeight", &GaitSettings::stepHeight);
  t.Field("crouch", &GaitSettings::crouch);
  t.Field("bob", &GaitSettings::bob);
  t.Field("sway", &GaitSettings::sway);
  t.Field("twist", &GaitSettings::twist);
  t.Field("lean", &GaitSettings::lean);
  t.Field("armSwing", &GaitSettings::armSwing);
  t.Field("elbow", &GaitSettings::elbow);
  t.Field("width", &GaitSettings::width);
}

GaitSettings GaitSettings::Mix(const GaitSettings& a, const GaitSettings& b, float weight) {
  auto mix = [weight](float x, float y) { return x + (y - x) * weight; };
  GaitSettings m;
  m.speed = mix(a.speed, b.speed);
  m.stride = mix(a.stride, b.stride);
  m.duty = mix(a.duty, b.duty);
  m.stepHeight = mix(a.stepHeight, b.stepHeight);
  m.crouch = mix(a.crouch, b.crouch);
  m.bob = mix(a.bob, b.bob);
  m.sway = mix(a.sway, b.sway);
  m.twist = mix(a.twist, b.twist);
  m.lean = mix(a.lean, b.lean);
  m.armSwing = mix(a.armSwing, b.armSwing);
  m.elbow = mix(a.elbow, b.elbow);
  m.width = mix(a.width, b.width);
  return m;
}

void Gait::Apply(const GaitSettings& gait, double phase, float rate, glm::vec3 velocity,
                 const RigMeasures& rig, BonePose& pose) {
  const float s = rig.scale;
  const glm::vec2 flat(velocity.x, velocity.z);
  const float speed = glm::length(flat);
  const glm::vec2 way = speed > 1e-4f ? flat / speed : glm::vec2(0.0f, 1.0f);
  // Metres per cycle at this speed, so that the planted foot moves back exactly as fast as the
  // body moves on.
  const float stride = rate > 1e-4f ? speed / rate : 0.0f;
  // Small steps barely lift the feet; a cycle at its own speed lifts them fully.
  const float effort = gait.speed > 0.0f ? std::clamp(speed / (0.6f * gait.speed), 0.0f, 1.0f) : 0.0f;
  const float duty = std::clamp(gait.duty, 0.2f, 0.9f);
  const float p = Wrap(phase);
  const float cycle = 2.0f * kPi * p;

  for (size_t foot = 0; foot < 2; ++foot) {
    const FootPlace place =
        PlaceFoot(Wrap(phase + 0.5 * static_cast<double>(foot)), stride, duty, gait.stepHeight * s * effort);
    const float side = foot == 0 ? -1.0f : 1.0f;
    FootGoal& goal = pose.feet[foot];
    goal.position = rig.footRest[foot] + glm::vec3(side * gait.width * 0.5f * s, 0.0f, 0.0f) +
                    glm::vec3(way.x * place.along, place.lift, way.y * place.along);
    goal.pitch = place.pitch * effort;
    goal.weight = 1.0f;
  }

  // The hips are lowest as the feet spread (twice a cycle) and sway over the planted foot.
  const float twice = std::cos(2.0f * cycle);
  pose.hipsOffset += glm::vec3(gait.sway * s * effort * std::sin(cycle),
                               -gait.crouch * s - gait.bob * s * effort * (0.5f + 0.5f * twice), 0.0f);
  const float forwardShare = way.y;
  const float twist = gait.twist * effort * std::sin(cycle) * forwardShare;
  const float lean = gait.lean * effort;
  auto turn = [&pose](HumanBodyBones bone, glm::quat by) { pose.rotation(bone) = pose.rotation(bone) * by; };
  turn(HumanBodyBones::Hips, Euler(0.0f, twist, 0.0f));
  // Lean into the way of travel, and counter the hips' turn in the chest so the head keeps steady.
  turn(HumanBodyBones::Spine, Euler(lean * way.y, 0.0f, -lean * way.x * 0.6f));
  turn(HumanBodyBones::Chest, Euler(lean * 0.5f * way.y, -twist * 1.6f, 0.0f));
  turn(HumanBodyBones::Neck, Euler(-lean * 0.8f * way.y, twist * 0.6f, 0.0f));
  // Arms swing against the legs: the left arm goes back as the left foot strikes.
  const float swing = gait.armSwing * effort * std::cos(cycle) * std::max(0.3f, std::abs(forwardShare));
  turn(HumanBodyBones::LeftUpperArm, Euler(swing, 0.0f, 4.0f * effort));
  turn(HumanBodyBones::RightUpperArm, Euler(-swing, 0.0f, -4.0f * effort));
  const float leftBend = gait.elbow * effort * (0.6f + 0.4f * std::max(0.0f, -std::cos(cycle)));
  const float rightBend = gait.elbow * effort * (0.6f + 0.4f * std::max(0.0f, std::cos(cycle)));
  turn(HumanBodyBones::LeftLowerArm, Euler(-leftBend, 0.0f, 0.0f));
  turn(HumanBodyBones::RightLowerArm, Euler(-rightBend, 0.0f, 0.0f));
}

}  // namespace engine
