#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The player's data folder, checked before anything is read from it.
class DataFolder {
 public:
  // The folder, made where missing. Nothing, with `error` saying why, when it is no folder, cannot
  // be made, or may not be read. A folder that can be read but not written is fine: the game then
  // plays, and the preference store says that progress will not be saved.
  static std::optional<std::filesystem::path> Prepare(const std::filesystem::path& folder,
                                                      std::string& error);
};

}  // namespace app
