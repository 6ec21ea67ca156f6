/*
 * Registers the rendering components with the registry it is given. A new component needs its
 * header and a line of its own here before content files can name it.
 */
#include "engine/render/RenderTypes.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/Effect.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PointLight.hpp"
#include "engine/render/Sky.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterRenderTypes(TypeRegistry& registry) {
  registry.Register<Camera>();
  registry.Register<Effect>();
  registry.Register<Light>();
  registry.Register<MeshRenderer>();
  registry.Register<PointLight>();
  registry.Register<Sky>();
}

}  // namespace engine
