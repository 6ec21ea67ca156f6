#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"

#include "engine/reflect/TypeBuilder.hpp"

namespace Harrowdale::Skirmish {

void KX_ThirdPersonInput_ForVPad::Describe(
    engine::TypeBuilder<KX_ThirdPersonInput_ForVPad, engine::Behaviour>&) {}

}  // namespace Harrowdale::Skirmish
