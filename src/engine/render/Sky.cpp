/*
 * Pairs a text name with a member pointer for each value of Sky. The names are separate strings,
 * so renaming a member does not change the name it is described by.
 */
#include "engine/render/Sky.hpp"

#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

void Sky::Describe(TypeBuilder<Sky, Behaviour>& t) {
  t.Field("zenithColor", &Sky::zenithColor);
  t.Field("horizonColor", &Sky::horizonColor);
  t.Field("groundColor", &Sky::groundColor);
  t.Field("sunColor", &Sky::sunColor);
  t.Field("sunSize", &Sky::sunSize);
  t.Field("cloudCover", &Sky::cloudCover);
  t.Field("cloudColor", &Sky::cloudColor);
  t.Field("cloudSpeed", &Sky::cloudSpeed);
  t.Field("stars", &Sky::stars);
  t.Field("exposure", &Sky::exposure);
}

}  // namespace engine
