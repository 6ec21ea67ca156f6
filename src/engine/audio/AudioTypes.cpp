/*
 * Registers AudioSource with the type registry it is given.
 */
#include "engine/audio/AudioTypes.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Register<AudioSource>();
}

}  // namespace engine
