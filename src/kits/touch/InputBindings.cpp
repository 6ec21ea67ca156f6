/*
 * Registers the fields of one binding, and of the asset that holds the lists of them, under the
 * names the type builder knows them by.
 */
#include "kits/touch/InputBindings.hpp"

namespace touch {

void InputBinding::Describe(engine::TypeBuilder<InputBinding>& t) {
  t.Field("key", &InputBinding::key);
  t.Field("button", &InputBinding::button);
  t.Field("axis", &InputBinding::axis);
  t.Field("value", &InputBinding::value);
}

// The elements of keys and mouseButtons are InputBinding values, described by their own Describe
// above.
void InputBindings::Describe(engine::TypeBuilder<InputBindings, engine::DataAsset>& t) {
  t.Field("keys", &InputBindings::keys);
  t.Field("mouseButtons", &InputBindings::mouseButtons);
  t.Field("mouseXAxis", &InputBindings::mouseXAxis);
  t.Field("mouseYAxis", &InputBindings::mouseYAxis);
  t.Field("mouseSensitivity", &InputBindings::mouseSensitivity);
  t.Field("invertMouseY", &InputBindings::invertMouseY);
  t.Field("unlockKey", &InputBindings::unlockKey);
}

}  // namespace touch
