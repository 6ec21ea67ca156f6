/*
 * Adds the camera, effect, light and mesh renderer types to the registry it is handed, and keeps
 * no state of its own.
 */
#include "engine/render/RenderTypes.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/Effect.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterRenderTypes(TypeRegistry& registry) {
  registry.Register<Camera>();
  registry.Register<Effect>();
  registry.Register<Light>();
  registry.Register<MeshRenderer>();
}

}  // namespace engine
