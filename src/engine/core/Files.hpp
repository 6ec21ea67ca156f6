#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The whole file as bytes; nothing when it cannot be opened or read (missing, a folder, no right to
// read it). Callers say in their own words what the file was for.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace engine
