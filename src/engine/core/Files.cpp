/*
 * Reads a file's bytes unchanged; an empty file gives an empty string, not nullopt.
 */
#include "engine/core/Files.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code failure;
  // The error_code overload reports a failed query without throwing.
  if (std::filesystem::is_directory(file, failure)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace engine
