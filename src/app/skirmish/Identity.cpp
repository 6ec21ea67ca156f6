/*
 * Works out the default folders from the environment, where a variable that is set but empty
 * counts as unset; content falls back to a path fixed at build time, data to an empty path.
 */
#include "app/skirmish/Identity.hpp"

#include <cstdlib>

namespace app {

std::filesystem::path Identity::DefaultDataDir() {
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / kDataFolderName;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / kDataFolderName;
  return {};
}

std::filesystem::path Identity::DefaultContentDir() {
  if (const char* fromEnvironment = std::getenv("SKIRMISH_CONTENT_DIR"); fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  return SKIRMISH_SOURCE_CONTENT_DIR;
}

}  // namespace app
