/*
 * Registers the gun's picture as a field under the name Icon.
 */
#include "game/ThisGame/player/KX_Gun.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void KX_Gun::Describe(engine::TypeBuilder<KX_Gun, shooter::Gun>& t) {
  t.Field("Icon", &KX_Gun::Icon);
}
