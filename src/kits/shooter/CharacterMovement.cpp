/*
 * Hands the reflection builder the four fields of a movement command, each under its own member
 * name as the key.
 */
#include "kits/shooter/CharacterMovement.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace shooter {

void CharacterMovement::Describe(engine::TypeBuilder<CharacterMovement>& t) {
  t.Field("Direction", &CharacterMovement::Direction);
  t.Field("Magnitude", &CharacterMovement::Magnitude);
  t.Field("MinDuration", &CharacterMovement::MinDuration);
  t.Field("IsSlowedDown", &CharacterMovement::IsSlowedDown);
}

}  // namespace shooter
