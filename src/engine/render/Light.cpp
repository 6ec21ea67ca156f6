/*
 * Registers the sun's editable fields, colours, strength, shadows and fog, with the type builder,
 * each under the text name that stands for it there.
 */
#include "engine/render/Light.hpp"

#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

void Light::Describe(TypeBuilder<Light, Behaviour>& t) {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("shadows", &Light::shadows);
  t.Field("ambientColor", &Light::ambientColor);
  t.Field("groundColor", &Light::groundColor);
  t.Field("fogColor", &Light::fogColor);
  t.Field("fogStart", &Light::fogStart);
  t.Field("fogEnd", &Light::fogEnd);
}

}  // namespace engine
