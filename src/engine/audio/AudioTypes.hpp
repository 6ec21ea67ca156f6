#pragma once

namespace engine {

class TypeRegistry;

// Lists the audio types that content files may name.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
