#include "engine/content/ContentFile.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace engine {

std::optional<std::string> ContentFile::ReadText(const std::filesystem::path& file, std::string& error) {
  std::optional<std::string> text = ReadWholeFile(file);
  if (!text) error = file.string() + ": cannot be read (missing or not readable)";
  return text;
}

std::optional<nlohmann::json> ContentFile::Parse(const std::string& text, const std::filesystem::path& file,
                                                 std::string& error) {
  try {
    return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& problem) {
    error = file.string() + ": malformed JSON: " + problem.what();
    return std::nullopt;
  }
}

std::optional<nlohmann::json> ContentFile::Load(const std::filesystem::path& file, std::string& error) {
  std::optional<std::string> text = ReadText(file, error);
  return text ? Parse(*text, file, error) : std::nullopt;
}

std::optional<nlohmann::json> ContentFile::Read(const std::filesystem::path& file) {
  std::string error;
  std::optional<nlohmann::json> document = Load(file, error);
  if (!document) Log::Error(error);
  return document;
}

bool ContentFile::IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  if (path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = path.find_first_of("/\\", start);
    const std::string_view part =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == ".." || part == ".") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace engine
