#include "engine/content/ContentFile.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/reflect/FieldCodec.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Thrown from the parser's callback at the first array or object that nests too deep, so that the
// rest of such a file is not even read.
struct TooDeep {};

// The parser calls this at every step; `depth` is the number of arrays and objects around the one
// that starts.
bool RefuseDeeperThanTheLimit(int depth, json::parse_event_t event, json&) {
  const bool starts = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
  if (starts && depth >= ContentFile::kMaxDepth) throw TooDeep();
  return true;
}

}  // namespace

std::optional<std::string> ContentFile::ReadText(const std::filesystem::path& file, std::string& error) {
  std::optional<std::string> text = ReadWholeFile(file);
  if (!text) error = file.string() + ": cannot be read (missing or not readable)";
  return text;
}

std::optional<nlohmann::json> ContentFile::Parse(const std::string& text, const std::filesystem::path& file,
                                                 std::string& error) {
  try {
    return json::parse(text, RefuseDeeperThanTheLimit, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::exception& problem) {
    // Not only syntax: a number too large for a double is refused too. The parser's message quotes
    // the token it stopped at, which may be as long as the file.
    error = file.string() + ": malformed JSON: " + detail::Shortened(problem.what(), 300);
  } catch (const TooDeep&) {
    error = file.string() + ": arrays and objects nest deeper than " + std::to_string(kMaxDepth) + " levels";
  }
  return std::nullopt;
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
