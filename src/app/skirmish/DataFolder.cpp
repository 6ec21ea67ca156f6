/*
 * Refuses a path that exists but is no folder, then makes the folder with any missing parents,
 * then checks the rights; the first step to fail puts its reason in `error`.
 */
#include "app/skirmish/DataFolder.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace app {

std::optional<std::filesystem::path> DataFolder::Prepare(const std::filesystem::path& folder,
                                                         std::string& error) {
  std::error_code failure;
  const auto status = std::filesystem::status(folder, failure);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    error = "it is not a folder";
    return std::nullopt;
  }
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    error = "it cannot be made (" + failure.message() + ")";
    return std::nullopt;
  }
  // Both rights are needed: without X the names could be listed but no file inside opened.
  if (access(folder.c_str(), R_OK | X_OK) != 0) {
    error = "no right to read it (" + std::string(std::strerror(errno)) + ")";
    return std::nullopt;
  }
  return folder;
}

}  // namespace app
