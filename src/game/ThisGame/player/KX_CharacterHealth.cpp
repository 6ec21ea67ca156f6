#include "game/ThisGame/player/KX_CharacterHealth.hpp"

void KX_CharacterHealth::Describe(engine::TypeBuilder<KX_CharacterHealth, shooter::CharacterHealth>&) {}
