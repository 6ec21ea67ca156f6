#pragma once

namespace engine {
class SceneObject;
}

namespace shooter {

struct Hit;

// Hands a hit to whatever on the struck object counts it; guns, blades and game code all deliver
// through here. A body-part relay on the struck object takes it (and passes it to its character);
// otherwise the first CharacterHealth on the object or its parents takes it when its RegisterHits
// is set. Returns whether anyone took it.
bool DeliverHit(engine::SceneObject& struck, const Hit& hit);

}  // namespace shooter
