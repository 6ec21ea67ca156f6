#pragma once

namespace engine {
class SceneObject;
}

namespace shooter {

struct Hit;

// Hands a hit to whatever on the struck object counts it; guns, blades and game code all deliver
// through here. A body-part relay on the struck object takes it (and passes it to its character);
// otherwise the first CharacterHealth on the object or its parents takes it when its RegisterHits
// is set. Returns whether the hit was taken: a hit on a character that is already dead is ignored
// (and not passed on to anyone else), so it returns false.
bool DeliverHit(engine::SceneObject& struck, const Hit& hit);

}  // namespace shooter
