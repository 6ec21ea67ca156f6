#include "engine/content/ContentFile.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFileSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/reflect/FieldCodec.hpp"

namespace engine {
namespace {

using nlohmann::json;

constexpr size_t kNowhere = std::string_view::npos;

// Where the string or comment that starts at `at` ends (its last character; kNowhere when it runs
// to the end of the text), or `at` itself when none starts there.
size_t EndOfStringOrComment(std::string_view text, size_t at) {
  if (text[at] == '"') {
    for (size_t end = at + 1; end < text.size(); ++end) {
      if (text[end] == '\\') {
        ++end;
      } else if (text[end] == '"') {
        return end;
      }
    }
    return kNowhere;
  }
  if (text.substr(at, 2) == "//") return text.find('\n', at);
  if (text.substr(at, 2) == "/*") {
    const size_t end = text.find("*/", at + 2);
    return end == kNowhere ? kNowhere : end + 1;
  }
  return at;
}

// Where an array or object first opens deeper than `limit` levels, or kNowhere. Brackets in strings
// and comments do not count; whether they match is the parser's business. This plain scan costs a
// small part of the parse; checking through the parser's callback slowed parsing by a quarter.
size_t FirstOpeningDeeperThan(std::string_view text, size_t limit) {
  size_t depth = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    at = EndOfStringOrComment(text, at);
    if (at == kNowhere) break;
    if (text[at] == '[' || text[at] == '{') {
      if (++depth > limit) return at;
    } else if ((text[at] == ']' || text[at] == '}') && depth > 0) {
      --depth;
    }
  }
  return kNowhere;
}

// "line L, column C" of an offset into the text, both counted from 1.
std::string PlaceOf(std::string_view text, size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const size_t lineStart = before.rfind('\n');
  const size_t line = static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const size_t column = lineStart == kNowhere ? offset + 1 : offset - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::optional<std::string> ContentFile::ReadBytes(const std::filesystem::path& file, std::string& error) {
  const std::string path = file.generic_string();
  std::string problem;
  std::optional<std::string> bytes;
  if (!IsSafeRelativePath(path)) {
    problem = "it is not a plain path inside the content";
  } else {
    bytes = ContentFileSystem::Read(path, kMaxFileBytes, problem);
  }
  if (!bytes) error = path + ": cannot be read: " + problem;
  return bytes;
}

std::optional<nlohmann::json> ContentFile::Parse(const std::string& text, const std::filesystem::path& file,
                                                 std::string& error) {
  if (const size_t tooDeep = FirstOpeningDeeperThan(text, kMaxDepth); tooDeep != kNowhere) {
    error = file.string() + ": arrays and objects nest deeper than " + std::to_string(kMaxDepth) +
            " levels (at " + PlaceOf(text, tooDeep) + ")";
    return std::nullopt;
  }
  try {
    return json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::exception& problem) {
    // Not only syntax: a number too large for a double is refused too. The parser's message quotes
    // the token it stopped at, which may be as long as the file.
    error = file.string() + ": malformed JSON: " + detail::Shortened(problem.what(), 300);
    return std::nullopt;
  }
}

std::optional<nlohmann::json> ContentFile::Load(const std::filesystem::path& file, std::string& error) {
  std::optional<std::string> text = ReadBytes(file, error);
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
