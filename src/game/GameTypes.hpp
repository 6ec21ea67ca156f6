#pragma once

namespace engine {
class TypeRegistry;
}

// Lists every type content files may name: the game's, and those of the kits and the engine it is
// built on.
void RegisterGameTypes(engine::TypeRegistry& registry);
