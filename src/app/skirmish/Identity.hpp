#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// What the game is called on the system and where its files are when nothing else is said.
struct Identity {
  static constexpr std::string_view kPackageId = "com.harrowdale.skirmish";
  // The name of the player's data folder under the system's per-user data folder.
  static constexpr std::string_view kDataFolderName = "skirmish";
  // Beside the program in a build tree: a link to the source tree's content folder.
  static constexpr std::string_view kBuildTreeContent = "skirmish-content";
  // The variable that names a content folder mounted over the game's own (modding, tests).
  static constexpr std::string_view kContentDirVariable = "SKIRMISH_CONTENT_DIR";
  // The window back end's module, which the program loads for a windowed run alone.
  static constexpr std::string_view kWindowModule = "skirmish-window.so";

  // Where the content is read from.
  struct Content {
    std::filesystem::path root;  // the pack, or a content folder
    bool pack = false;
    std::filesystem::path overlay;  // a folder mounted over the root; empty: none
  };

  // $XDG_DATA_HOME/skirmish, else $HOME/.local/share/skirmish; empty when neither is set.
  static std::filesystem::path DefaultDataDir();
  // The file of the running program, its links followed (/proc/self/exe); empty when unknown.
  static std::filesystem::path ProgramFile();
  // The content of the program at `program`: the pack installed with it (share/skirmish/skirmish.pak
  // beside its bin folder, wherever the install was moved), else the content folder a build tree
  // links beside it, with the folder SKIRMISH_CONTENT_DIR names mounted over either (or alone, when
  // there is neither). Nothing, with `error` saying where it looked, when there is no content at all.
  static std::optional<Content> FindContent(const std::filesystem::path& program, std::string& error);
  // The window back end of the program at `program`: the module installed with it (lib/skirmish beside
  // its bin folder, wherever the install was moved), else the one a build tree makes beside it.
  // Nothing, with `error` saying where it looked, when neither is there.
  static std::optional<std::filesystem::path> FindWindowModule(const std::filesystem::path& program,
                                                               std::string& error);
};

}  // namespace app
