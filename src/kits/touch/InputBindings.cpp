/*
 * Describes the key and mouse button bindings as a data asset and checks the names in them. A name
 * the platform does not know is reported with its place in the data and then emptied, so the rest
 * of the bindings stay usable.
 */
#include "kits/touch/InputBindings.hpp"

#include <algorithm>

#include "engine/core/Text.hpp"
#include "engine/input/KeyNames.hpp"

namespace touch {

void InputBinding::Describe(engine::TypeBuilder<InputBinding>& t) {
  t.Field("key", &InputBinding::key);
  t.Field("button", &InputBinding::button);
  t.Field("axis", &InputBinding::axis);
  t.Field("value", &InputBinding::value);
}

namespace {

// Joins the quoted names with a comma and a space, with none before the first, for the error
// message in CheckKeys.
std::string NameList(std::span<const std::string_view> names) {
  std::string list;
  for (std::string_view name : names)
    list += (list.empty() ? "" : ", ") + engine::Quoted(name);
  return list;
}

// Reports every entry whose key the platform does not know by that name, and empties it.
void CheckKeys(std::vector<InputBinding>& entries, const char* field, bool (*known)(std::string_view),
               std::span<const std::string_view> names, engine::LoadContext& context) {
  const engine::FieldPathScope list(context, field);
  for (size_t i = 0; i < entries.size(); ++i) {
    InputBinding& entry = entries[i];
    if (known(entry.key)) continue;
    // The nested scopes build up the path of the faulty field, for the third key entry from keys
    // through [2] to key, and each ends with its block.
    const engine::FieldPathScope index(context, "[" + std::to_string(i) + "]");
    const engine::FieldPathScope key(context, "key");
    context.Fail("no key or button is named " + engine::Quoted(entry.key) + "; the names are " +
                 NameList(names));
    // The entry stays in the list, so the indexes reported for later entries still match the data.
    entry.key.clear();
  }
}

}  // namespace

// Looks through both lists. An empty name matches entries that feed only an axis, so callers
// should pass a real button name.
bool InputBindings::FeedsButton(std::string_view name) const {
  const auto feeds = [&](const InputBinding& binding) { return binding.button == name; };
  return std::any_of(keys.begin(), keys.end(), feeds) ||
         std::any_of(mouseButtons.begin(), mouseButtons.end(), feeds);
}

void InputBindings::CheckFields(engine::LoadContext& context) {
  CheckKeys(keys, "keys", &engine::KeyNames::IsKey, engine::KeyNames::Keys(), context);
  CheckKeys(mouseButtons, "mouseButtons", &engine::KeyNames::IsMouseButton, engine::KeyNames::MouseButtons(),
            context);
  // An empty unlockKey is allowed and means no key. Mouse button names are refused, as DeviceInput
  // compares it with key presses alone.
  if (!unlockKey.empty() && !engine::KeyNames::IsKey(unlockKey)) {
    const engine::FieldPathScope key(context, "unlockKey");
    context.Fail("no key is named " + engine::Quoted(unlockKey));
    unlockKey.clear();
  }
}

// CheckFields repeats some of these names in its error paths, so a renamed field has to change in
// both places.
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
