/*
 * Reads and writes the player's name in the preference store, and picks random names from a text
 * asset. The two halves share no state, and the text is split anew for each pick.
 */
#include "game/ThisGame/online/UsernamesData.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/World.hpp"

void UsernamesData::Describe(engine::TypeBuilder<UsernamesData, engine::DataAsset>& t) {
  t.Field("usernameFile", &UsernamesData::usernameFile);
}

std::string UsernamesData::playerUsername() const {
  engine::World& world = engine::World::Current();
  engine::Preferences& preferences = world.Get<engine::Preferences>();
  // The key decides, not the value: a stored empty name is returned as it is.
  if (preferences.HasKey(K_USERNAME)) return preferences.GetString(K_USERNAME);
  const std::string id = world.Get<engine::Platform>().DeviceUniqueIdentifier();
  // An id of "a1b2c3d4" gives "Player_a1b2c3".
  return std::string(DEFAULT_PREFIX) + id.substr(0, std::min(id.size(), DEFAULT_ID_CHARACTERS));
}

void UsernamesData::SetPlayerUsername(const std::string& name) {
  engine::World::Current().Get<engine::Preferences>().SetString(K_USERNAME, name);
}

std::string UsernamesData::fileText() const {
  if (!usernameFile) return {};
  std::string text = usernameFile->text();
  std::erase(text, ' ');
  return text;
}

std::vector<std::string> UsernamesData::usernames() const {
  const std::string text = fileText();
  std::vector<std::string> names;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    // The last piece has no line feed after it and runs to the end. "Ann\nBob\n" gives "Ann",
    // "Bob" and an empty name.
    names.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

std::string UsernamesData::RandomUsername() const {
  if (!usernameFile) return {};
  const std::vector<std::string> names = usernames();
  // The list has at least one piece even for an empty text, so the range is never empty.
  const int index = engine::World::Current().random().Range(0, static_cast<int>(names.size()));
  return names[static_cast<size_t>(index)];
}
