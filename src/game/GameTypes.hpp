#pragma once

namespace engine {
class TypeRegistry;
}

// Lists every type content files may name, of the game and of the kits it is built on.
void RegisterGameTypes(engine::TypeRegistry& registry);
