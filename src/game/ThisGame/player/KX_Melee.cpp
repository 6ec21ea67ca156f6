/*
 * Registers the blade's picture as a field under the name Icon.
 */
#include "game/ThisGame/player/KX_Melee.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void KX_Melee::Describe(engine::TypeBuilder<KX_Melee, shooter::Melee>& t) {
  t.Field("Icon", &KX_Melee::Icon);
}
