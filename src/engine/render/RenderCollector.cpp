/*
 * Turns the live scene into one frame's render list, with no drawing of its own. The collector
 * first empties the list and places the camera, then takes the sun, the sky, the point lights, the
 * meshes and last the effects. The helpers write straight into the shared list and some read what
 * was put there before them: the sun needs the budget's shadow setting, the point lights need the
 * camera's position and the frustum. Batches live on between frames, so their memory is used
 * again.
 */
#include "engine/render/RenderCollector.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.hpp"
#include "engine/render/EffectSystem.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PointLight.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Sky.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

glm::vec3 Rgb(Color c) {
  return {c.r, c.g, c.b};
}

glm::vec4 Rgba(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// Used before clamping, since NaN fails every comparison and would pass through a clamp unchanged.
float Finite(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

template <class T>
const T* FirstLive(const World& world) {
  // Inactive objects are passed over, so switching one off hands its place to the next active one
  // in the world's order, or to null.
  for (const T* each : world.FindAll<T>()) {
    if (each->isActiveAndEnabled()) return each;
  }
  return nullptr;
}

void TakeLight(const World& world, RenderList& out) {
  const Light* light = FirstLive<Light>(world);
  if (light == nullptr) {
    out.lightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    out.lightColor = glm::vec3(0.9f);
    out.ambient = glm::vec3(0.4f);
    out.groundAmbient = glm::vec3(0.3f);
    out.shadows = false;
    // Equal distances mean no fog, so the fog's colour can stay as it was.
    out.fogEnd = out.fogStart = 0.0f;
    return;
  }
  const glm::vec3 forward = light->transform().forward();
  // A forward of zero length cannot be normalised and would give NaN; the light then shines
  // straight down.
  out.lightDirection = IsFinite(forward) && glm::length(forward) > 0.0f ? glm::normalize(forward)
                                                                        : glm::vec3(0.0f, -1.0f, 0.0f);
  out.lightColor = Rgb(light->color) * std::max(0.0f, Finite(light->intensity, 1.0f));
  out.ambient = Rgb(light->ambientColor);
  out.groundAmbient = Rgb(light->groundColor);
  // Arrives holding the quality budget's answer, so the collector must set it before this call;
  // shadows need both the budget and the light to agree.
  out.shadows = out.shadows && light->shadows;
  out.fogColor = Rgb(light->fogColor);
  out.fogStart = Finite(light->fogStart, 0.0f);
  out.fogEnd = Finite(light->fogEnd, 0.0f);
}

void TakeSky(const World& world, RenderList& out) {
  const Sky* sky = FirstLive<Sky>(world);
  // Without a sky the look keeps its old values, so hasSky must be checked before reading them;
  // the exposure stays at the 1 that Clear gave it.
  out.hasSky = sky != nullptr;
  if (sky == nullptr) return;
  SkyLook& look = out.sky;
  look.zenith = Rgb(sky->zenithColor);
  look.horizon = Rgb(sky->horizonColor);
  look.ground = Rgb(sky->groundColor);
  look.sun = Rgb(sky->sunColor);
  look.sunSize = std::clamp(Finite(sky->sunSize, 0.0f), 0.0f, 30.0f);
  look.cloudCover = std::clamp(Finite(sky->cloudCover, 0.0f), 0.0f, 1.0f);
  look.cloudColor = Rgb(sky->cloudColor);
  // Drifting with the game's time, so that a pause holds them too.
  const auto seconds = static_cast<float>(std::fmod(world.time().time(), 3600.0));
  // The direction (0.8, 0.6) has length 1, so cloudSpeed is in metres a second: 5 for 10 seconds
  // drifts (40, 30), which is 50 metres. The seconds start again from 0 each 3600, and the offset
  // with them.
  look.cloudOffset = glm::vec2(0.8f, 0.6f) * seconds * Finite(sky->cloudSpeed, 0.0f);
  look.stars = std::clamp(Finite(sky->stars, 0.0f), 0.0f, 1.0f);
  out.exposure = std::clamp(Finite(sky->exposure, 1.0f), 0.05f, 20.0f);
}

// The strongest lights as the camera sees them (near, bright and wide first), as many as allowed.
void TakePointLights(const World& world, const Frustum& frustum, size_t allowed, RenderList& out) {
  struct Candidate {
    PointLightInstance light;
    float weight;
  };
  std::vector<Candidate> candidates;
  auto consider = [&](glm::vec3 position, Color color, float intensity, float range) {
    // Written as negated comparisons so that NaN is turned away too. The range serves as the
    // light's radius against the frustum, so a lamp outside the view still counts when its glow
    // may reach in.
    if (!IsFinite(position) || !(range > 0.0f) || !std::isfinite(range) || !(intensity > 0.0f) ||
        !std::isfinite(intensity) || !frustum.MayContain(position, range))
      return;
    const float distance = glm::distance(position, out.cameraPosition);
    // At the camera the weight is the intensity itself, and it halves at a distance of one range:
    // intensity 2 and range 10 weigh 2 at 0 metres and 1 at 10 metres.
    candidates.push_back({{position, range, Rgb(color) * intensity}, intensity * range / (distance + range)});
  };
  for (const PointLight* light : world.FindAll<PointLight>()) {
    if (light->isActiveAndEnabled())
      consider(light->transform().position(), light->color, light->intensity, light->range);
  }
  // Flashes compete with lamps for the same places. They dim evenly with age: intensity 4 at half
  // its life counts as 2, and at the end of its life it is 0 and is dropped.
  if (const EffectSystem* effects = world.GetSubsystem<EffectSystem>()) {
    for (const EffectSystem::Light& flash : effects->lights())
      consider(flash.position, flash.color, flash.intensity * (1.0f - flash.age / flash.life), flash.range);
  }
  // Stable, so that lights of equal weight keep the order they were gathered in, lamps before
  // flashes.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
  for (size_t i = 0; i < candidates.size() && i < allowed; ++i)
    out.pointLights.push_back(candidates[i].light);
}

glm::vec4 Lerp(Color a, Color b, float t) {
  return Rgba(a) + (Rgba(b) - Rgba(a)) * t;
}

void TakeParticles(const EffectSystem& effects, RenderList& out) {
  for (size_t kind = 0; kind < kParticleKindCount; ++kind) {
    const auto particleKind = static_cast<ParticleKind>(kind);
    const ParticleLook& look = ParticleLook::Of(particleKind);
    ParticleBatch& batch = out.particles[kind];
    batch.kind = particleKind;
    for (const EffectSystem::Particle& p : effects.particles(particleKind)) {
      // The share of its life the particle has lived, from 0 to 1; the small floor keeps a life of
      // 0 from dividing by zero.
      const float t = std::clamp(p.age / std::max(p.life, 1e-4f), 0.0f, 1.0f);
      ParticleInstance& drawn = batch.instances.emplace_back();
      const float size = (look.sizeStart + (look.sizeEnd - look.sizeStart) * t) * p.size;
      drawn.centreSize = glm::vec4(p.position, size);
      drawn.color = Lerp(look.colorStart, look.colorEnd, t) * Rgba(p.tint);
      glm::vec3 trail = -p.velocity * look.stretch;
      // Replaces the look's stretch by the distance flown so far, held between 1.5 and 5 metres:
      // at 260 metres a second, an age of 0.01 gives a tail of 2.6 metres. A tracer standing still
      // has no direction, so it gets no tail.
      if (particleKind == ParticleKind::Tracer) {
        // A tracer's tail reaches back towards the gun, a few metres at most.
        const float speed = glm::length(p.velocity);
        trail = speed > 0.0f ? -p.velocity / speed * std::clamp(p.age * speed, 1.5f, 5.0f) : glm::vec3(0.0f);
      }
      drawn.axis = glm::vec4(trail, glm::radians(p.rotation));
    }
  }
}

void TakeDecals(const EffectSystem& effects, RenderList& out) {
  for (const EffectSystem::Decal& decal : effects.decals()) {
    // With a life of 10 seconds the fade takes the last 2.5, so 1 second left gives an opacity of
    // 0.4.
    const float left = decal.life - decal.age;
    // Fades over its last quarter.
    const float opacity = std::clamp(left / (decal.life * 0.25f), 0.0f, 1.0f);
    const glm::vec3 n = decal.normal;
    // On floors and ceilings the normal is almost parallel to up, and their cross product would be
    // too short to normalise well, so a fixed direction stands in.
    const glm::vec3 side = std::abs(n.y) < 0.95f ? glm::normalize(glm::cross(kUp, n)) : kRight;
    const glm::vec3 up = glm::cross(n, side);
    const float turn = glm::radians(decal.rotation);
    DecalInstance& drawn = out.decals.emplace_back();
    drawn.centreSize = glm::vec4(decal.position, decal.size);
    drawn.normalKind = glm::vec4(n, static_cast<float>(decal.kind));
    drawn.tangent = glm::vec4(side * std::cos(turn) + up * std::sin(turn), 0.0f);
    drawn.color = glm::vec4(Rgb(decal.tint), decal.tint.a * opacity);
  }
}

// A shape whose bounds cover less than this fraction of the screen's height is drawn coarse.
constexpr float kCoarseBelow = 0.03f;

}  // namespace

// Leaves the camera, light and fog values of the last frame in place; hasCamera tells whether they
// belong to this one.
void RenderList::Clear() {
  for (DrawBatch& batch : batches)
    batch.instances.clear();
  for (ParticleBatch& batch : particles)
    batch.instances.clear();
  decals.clear();
  pointLights.clear();
  drawn = culled = 0;
  hasCamera = false;
  hasSky = false;
  exposure = 1.0f;
}

size_t RenderList::particleCount() const {
  size_t count = 0;
  for (const ParticleBatch& batch : particles)
    count += batch.instances.size();
  return count;
}

// Pictures are matched by pointer, not by content, and two nulls match. Adding a batch may move
// the others in memory, so use the returned reference before the next call.
DrawBatch& RenderList::BatchFor(MeshShape shape, const std::shared_ptr<const Picture>& picture,
                                bool castShadows, bool coarse) {
  for (DrawBatch& batch : batches) {
    if (batch.shape == shape && batch.picture == picture && batch.castShadows == castShadows &&
        batch.coarse == coarse)
      return batch;
  }
  DrawBatch& made = batches.emplace_back();
  made.shape = shape;
  made.picture = picture;
  made.castShadows = castShadows;
  made.coarse = coarse;
  return made;
}

void RenderCollector::Collect(const World& world, float aspect, RenderList& out) {
  // Batches the last frame left empty go, so that pictures no longer shown are let go; the others
  // keep their memory for this frame.
  std::erase_if(out.batches, [](const DrawBatch& batch) { return batch.instances.empty(); });
  // Has to come after the erase above: once cleared, every batch is empty and would be thrown away
  // with its memory.
  out.Clear();
  const Camera* camera = Camera::Main(world);
  if (camera == nullptr) return;
  const RenderSettings* settings = world.GetSubsystem<RenderSettings>();
  const RenderBudget budget = settings != nullptr ? settings->budget() : RenderBudget{};
  const EffectSystem* effects = world.GetSubsystem<EffectSystem>();
  out.hasCamera = true;
  out.view = camera->ViewMatrix();
  if (effects != nullptr && effects->trauma() > 0.0f) {
    // The shake turns only what is drawn: aim and the game's rays keep the camera's true pose.
    const glm::vec3 shake = glm::radians(effects->shakeAngles());
    // Multiplied on the left of the view, so the turn happens about the camera's own axes and not
    // the world's.
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), shake.x, kRight) *
                           glm::rotate(glm::mat4(1.0f), shake.y, kUp) *
                           glm::rotate(glm::mat4(1.0f), shake.z, glm::vec3(0.0f, 0.0f, -1.0f));
    out.view = turn * out.view;
  }
  out.projection = camera->ProjectionMatrix(aspect);
  out.cameraPosition = camera->transform().position();
  out.cameraForward = camera->transform().forward();
  out.nearPlane = camera->nearClipPlane;
  out.farPlane = camera->farClipPlane;
  out.background = camera->backgroundColor;
  out.shadows = budget.shadows;
  out.shadowMapSize = budget.shadowMapSize;
  out.surfaceDetail = budget.surfaceDetail;
  TakeLight(world, out);
  TakeSky(world, out);

  // Built from the shaken view, so that culling matches what is drawn.
  const Frustum frustum(out.projection * out.view);
  // A negative budget is raised to 0 before the cast; as a size_t it would become huge and allow
  // the full kMaxPointLights.
  TakePointLights(world, frustum,
                  std::min(static_cast<size_t>(std::max(budget.pointLights, 0)), RenderList::kMaxPointLights),
                  out);
  // Screen heights per metre of radius at one metre away.
  const float heightsPerMetre = out.projection[1][1] * 0.5f;
  // With projection[1][1] at 1.732, a unit box of radius 0.8661 turns coarse beyond about 25
  // metres. Multiplying by the distance avoids dividing by 0 at the camera.
  auto coarse = [&](glm::vec3 centre, float radius) {
    const float distance = glm::length(centre - out.cameraPosition);
    return radius * heightsPerMetre < kCoarseBelow * distance;
  };
  for (const MeshRenderer* renderer : world.FindAll<MeshRenderer>()) {
    if (!renderer->isActiveAndEnabled()) continue;
    const Pose pose = renderer->transform().worldPose();
    // The largest side scales the whole sphere, so a stretched shape still fits inside; absolute
    // values because mirrored objects have negative scales.
    const float scale = std::max({std::abs(pose.scale.x), std::abs(pose.scale.y), std::abs(pose.scale.z)});
    const float radius = BoundingRadius(renderer->shape) * scale;
    // Objects with broken transforms are skipped here and counted as culled too.
    if (!IsFinite(pose.position) || !std::isfinite(scale) || !frustum.MayContain(pose.position, radius)) {
      ++out.culled;
      continue;
    }
    DrawInstance& instance =
        out.BatchFor(renderer->shape, renderer->picture, renderer->castShadows, coarse(pose.position, radius))
            .instances.emplace_back();
    // Read from right to left: scale, then rotate, then move, so the stretch follows the shape's
    // own axes.
    instance.model = glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation) *
                     glm::scale(glm::mat4(1.0f), pose.scale);
    instance.color = Rgba(renderer->color);
    const int material = std::clamp(static_cast<int>(renderer->material), 0, kSurfaceMaterialCount - 1);
    const float bevel =
        renderer->shape == MeshShape::RoundedBox ? std::max(Finite(renderer->bevel, 0.0f), 0.0f) : 0.0f;
    // The lower limit stays above 0 because the sign carries worldMapping, and a tiling of 0 would
    // lose it.
    const float tiling = std::clamp(Finite(renderer->tiling, 0.5f), 0.01f, 100.0f);
    instance.surface = glm::vec4(static_cast<float>(material), renderer->worldMapping ? -tiling : tiling,
                                 std::clamp(Finite(renderer->emission, 0.0f), 0.0f, 100.0f), bevel);
    ++out.drawn;
  }
  // Particles and marks are taken whole, with no frustum test, and count neither as drawn nor as
  // culled.
  if (effects != nullptr) {
    TakeParticles(*effects, out);
    TakeDecals(*effects, out);
  }
}

}  // namespace engine
