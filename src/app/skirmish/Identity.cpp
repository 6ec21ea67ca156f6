/*
 * Finds the game's files by asking the environment and the file system. The content and window
 * module lookups start from the folder of the program they are given, which callers get from
 * ProgramFile, and try the installed place before the build tree's. Nothing is kept between calls,
 * so each lookup sees the environment and the disk as they are then.
 */
#include "app/skirmish/Identity.hpp"

#include <cstdlib>
#include <system_error>

namespace app {

// A variable that is set but empty counts as not set, here and for HOME. With XDG_DATA_HOME=data,
// a relative path, and HOME=/home/u the result is /home/u/.local/share/skirmish.
std::filesystem::path Identity::DefaultDataDir() {
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / kDataFolderName;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / kDataFolderName;
  return {};
}

std::filesystem::path Identity::ProgramFile() {
  std::error_code failure;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  // A failed read is told by the empty path, not by an exception.
  return failure ? std::filesystem::path() : program;
}

std::optional<Identity::Content> Identity::FindContent(const std::filesystem::path& program,
                                                       std::string& error) {
  Content content;
  const std::string variable(kContentDirVariable);
  // Taken as it stands: whether the folder exists is not checked here.
  if (const char* overlay = std::getenv(variable.c_str()); overlay && *overlay) content.overlay = overlay;
  const std::filesystem::path folder = program.parent_path();
  // The path is tidied as text alone, without following links, so the error below names a path
  // without "..".
  const std::filesystem::path pack = (folder / SKIRMISH_PACK_FROM_PROGRAM).lexically_normal();
  const std::filesystem::path buildTree = folder / kBuildTreeContent;
  std::error_code failure;
  if (std::filesystem::is_regular_file(pack, failure)) {
    content.root = pack;
    content.pack = true;
  } else if (std::filesystem::is_directory(buildTree, failure)) {
    // The link is followed to the real folder; if that fails, the link's own path serves as the
    // root.
    content.root = std::filesystem::canonical(buildTree, failure);
    if (failure) content.root = buildTree;
  } else if (!content.overlay.empty()) {
    // With neither pack nor build tree the overlay becomes the root, and is cleared so that it is
    // not mounted over itself.
    content.root = content.overlay;
    content.overlay.clear();
  } else {
    error = "no content: neither " + pack.string() + " nor " + buildTree.string() + " is there, and " +
            variable + " is not set";
    return std::nullopt;
  }
  return content;
}

std::optional<std::filesystem::path> Identity::FindWindowModule(const std::filesystem::path& program,
                                                                std::string& error) {
  const std::filesystem::path folder = program.parent_path();
  const std::filesystem::path installed = (folder / SKIRMISH_WINDOW_MODULE_FROM_PROGRAM).lexically_normal();
  const std::filesystem::path buildTree = folder / kWindowModule;
  std::error_code failure;
  // Installed comes first, so it wins when both exist. A path that cannot be examined counts as
  // absent, since the error code is only there to prevent a throw.
  for (const std::filesystem::path& module : {installed, buildTree}) {
    if (std::filesystem::is_regular_file(module, failure)) return module;
  }
  error = "no window back end: neither " + installed.string() + " nor " + buildTree.string() + " is there";
  return std::nullopt;
}

}  // namespace app
