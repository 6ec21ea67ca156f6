/*
 * Turns the state of a world into a flat RenderList: camera, light and batches of instances that
 * share shape, picture and drawing flags. Collect first clears the list, then takes the main
 * camera, on which culling and the choice of coarse shapes depend, then the light, the mesh
 * renderers and the effects. The list is meant to be passed in again, since its batches keep their
 * memory between calls. Without a main camera it comes back with no instances and hasCamera false.
 */
#include "engine/render/RenderCollector.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.hpp"
#include "engine/render/Effect.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

glm::vec3 Rgb(Color c) {
  return {c.r, c.g, c.b};
}

glm::vec4 Rgba(Color c) {
  return {c.r, c.g, c.b, c.a};
}

float Finite(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

// The first live light in FindAll's order wins.
void TakeLight(const World& world, RenderList& out) {
  const Light* light = nullptr;
  for (const Light* each : world.FindAll<Light>()) {
    if (each->isActiveAndEnabled()) {
      light = each;
      break;
    }
  }
  if (light == nullptr) {
    out.lightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    out.lightColor = glm::vec3(0.9f);
    out.ambient = glm::vec3(0.4f);
    out.shadows = false;
    // Equal fog distances turn the fog off, so fogColor can stay as it was.
    out.fogEnd = out.fogStart = 0.0f;
    return;
  }
  const glm::vec3 forward = light->transform().forward();
  // Normalizing a zero vector would give NaN, so an unusable forward becomes straight down.
  out.lightDirection = IsFinite(forward) && glm::length(forward) > 0.0f ? glm::normalize(forward)
                                                                        : glm::vec3(0.0f, -1.0f, 0.0f);
  // A negative intensity gives no light, and one that is not finite counts as 1.
  out.lightColor = Rgb(light->color) * std::max(0.0f, Finite(light->intensity, 1.0f));
  out.ambient = Rgb(light->ambientColor);
  out.shadows = light->shadows;
  out.fogColor = Rgb(light->fogColor);
  out.fogStart = Finite(light->fogStart, 0.0f);
  out.fogEnd = Finite(light->fogEnd, 0.0f);
}

// A shape whose bounds cover less than this fraction of the screen's height is drawn coarse.
constexpr float kCoarseBelow = 0.03f;

}  // namespace

// Batches stay, emptied, for reuse. The view, light and fog values are not reset, so they mean
// something only after a Collect that set hasCamera.
void RenderList::Clear() {
  for (DrawBatch& batch : batches)
    batch.instances.clear();
  drawn = culled = 0;
  hasCamera = false;
}

// All five values form the key, so the same shape seen near and far falls into two batches. A
// linear search finds it, and a new batch is added only when none matches.
DrawBatch& RenderList::BatchFor(MeshShape shape, const std::shared_ptr<const Picture>& picture, bool glowing,
                                bool castShadows, bool coarse) {
  for (DrawBatch& batch : batches) {
    if (batch.shape == shape && batch.picture == picture && batch.glowing == glowing &&
        batch.castShadows == castShadows && batch.coarse == coarse)
      return batch;
  }
  DrawBatch& made = batches.emplace_back();
  made.shape = shape;
  made.picture = picture;
  made.glowing = glowing;
  made.castShadows = castShadows;
  made.coarse = coarse;
  return made;
}

void RenderCollector::Collect(const World& world, float aspect, RenderList& out) {
  // Batches the last frame left empty go, so that pictures no longer shown are let go; the others
  // keep their memory for this frame.
  std::erase_if(out.batches, [](const DrawBatch& batch) { return batch.instances.empty(); });
  // This must follow the erase above: Clear empties every batch, and erasing afterwards would drop
  // them all with their memory.
  out.Clear();
  const Camera* camera = Camera::Main(world);
  if (camera == nullptr) return;
  out.hasCamera = true;
  out.view = camera->ViewMatrix();
  out.projection = camera->ProjectionMatrix(aspect);
  out.cameraPosition = camera->transform().position();
  out.cameraForward = camera->transform().forward();
  out.nearPlane = camera->nearClipPlane;
  out.farPlane = camera->farClipPlane;
  out.background = camera->backgroundColor;
  TakeLight(world, out);

  const Frustum frustum(out.projection * out.view);
  // Screen heights per metre of radius at one metre away.
  const float heightsPerMetre = out.projection[1][1] * 0.5f;
  // Multiplying by the distance avoids dividing by zero for a shape at the camera. With a 60
  // degree field of view heightsPerMetre is about 0.866, so a radius of 0.5 turns coarse beyond
  // roughly 14.4 metres.
  auto coarse = [&](glm::vec3 centre, float radius) {
    const float distance = glm::length(centre - out.cameraPosition);
    return radius * heightsPerMetre < kCoarseBelow * distance;
  };
  for (const MeshRenderer* renderer : world.FindAll<MeshRenderer>()) {
    if (!renderer->isActiveAndEnabled()) continue;
    const Pose pose = renderer->transform().worldPose();
    // The largest axis keeps the bounding sphere around an unevenly stretched shape, and abs
    // allows for mirrored ones: a scale of (1, 3, -2) gives 3.
    const float scale = std::max({std::abs(pose.scale.x), std::abs(pose.scale.y), std::abs(pose.scale.z)});
    const float radius = BoundingRadius(renderer->shape) * scale;
    // Positions and scales that are not finite are dropped before the frustum test and counted as
    // culled; disabled renderers are counted nowhere.
    if (!IsFinite(pose.position) || !std::isfinite(scale) || !frustum.MayContain(pose.position, radius)) {
      ++out.culled;
      continue;
    }
    DrawInstance& instance = out.BatchFor(renderer->shape, renderer->picture, false, renderer->castShadows,
                                          coarse(pose.position, radius))
                                 .instances.emplace_back();
    // Read from the right: the shape is scaled, then rotated, then moved into place.
    instance.model = glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation) *
                     glm::scale(glm::mat4(1.0f), pose.scale);
    instance.color = Rgba(renderer->color);
    ++out.drawn;
  }
  for (const Effect* effect : world.FindAll<Effect>()) {
    if (!effect->isActiveAndEnabled()) continue;
    const glm::vec3 position = effect->transform().position();
    const float size = effect->currentSize();
    // The unit sphere has diameter 1, so an effect's size is its diameter and half of it the
    // radius.
    if (!IsFinite(position) || !frustum.MayContain(position, size * 0.5f)) {
      ++out.culled;
      continue;
    }
    DrawInstance& instance =
        out.BatchFor(MeshShape::Sphere, nullptr, true, false, coarse(position, size * 0.5f))
            .instances.emplace_back();
    instance.model = glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(size));
    instance.color = Rgba(effect->color);
    // Fading multiplies the colour's own alpha: smoke that starts at 0.8 is at 0.4 halfway through
    // its life.
    instance.color.a *= effect->opacity();
    ++out.drawn;
  }
}

}  // namespace engine
