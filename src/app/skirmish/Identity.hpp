#pragma once

#include <filesystem>
#include <string_view>

namespace app {

// What the game is called on the system and where its files are when nothing else is said.
struct Identity {
  static constexpr std::string_view kPackageId = "com.harrowdale.skirmish";
  // The name of the player's data folder under the system's per-user data folder.
  static constexpr std::string_view kDataFolderName = "skirmish";

  // $XDG_DATA_HOME/skirmish, else $HOME/.local/share/skirmish; empty when neither is set.
  static std::filesystem::path DefaultDataDir();
  // SKIRMISH_CONTENT_DIR when set, else the content folder of the source tree this was built from.
  static std::filesystem::path DefaultContentDir();
};

}  // namespace app
