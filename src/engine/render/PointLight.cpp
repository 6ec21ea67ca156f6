/*
 * Registers the lamp's colour, strength and reach with the type builder under their text names.
 */
#include "engine/render/PointLight.hpp"

#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

void PointLight::Describe(TypeBuilder<PointLight, Behaviour>& t) {
  t.Field("color", &PointLight::color);
  t.Field("intensity", &PointLight::intensity);
  t.Field("range", &PointLight::range);
}

}  // namespace engine
