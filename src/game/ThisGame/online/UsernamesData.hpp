#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/DataAsset.hpp"
#include "engine/content/TextAsset.hpp"

// The player's display name as the backend last confirmed it, kept in the preference store, and a
// list of candidate names (one a line of a text asset).
class UsernamesData : public engine::DataAsset {
 public:
  static constexpr std::string_view PATH = "Username Data";
  static constexpr std::string_view K_USERNAME = "username";
  static constexpr std::string_view DEFAULT_PREFIX = "Player_";
  static constexpr size_t DEFAULT_ID_CHARACTERS = 6;

  std::shared_ptr<const engine::TextAsset> usernameFile;

  // The stored name; when none is stored, "Player_" and the first six characters of the device's id
  // (fewer when the id is shorter), made afresh on every read and not stored by it.
  std::string playerUsername() const;
  void SetPlayerUsername(const std::string& name);
  // One of the candidate names, chosen uniformly; empty when there is no list.
  std::string RandomUsername() const;

  static void Describe(engine::TypeBuilder<UsernamesData, engine::DataAsset>& t);

 private:
  // The list's text with every space removed; other white space stays.
  std::string fileText() const;
  // fileText split at every line feed; empty pieces stay.
  std::vector<std::string> usernames() const;
};
