#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Reads content: every file the game loads from its content (scenes, templates, data assets, event
// lists, texts, pictures, sounds, fonts, bindings) comes in through ReadBytes, from the content file
// system the world mounted (ContentFileSystem: the content folder or pack, and a folder over it).
// Paths are relative to the content root ("Scenes/MainMenu.json"); ".." and absolute paths are
// refused. Only regular files are read, up to kMaxFileBytes, so that a FIFO, a device or a huge file
// where content should be is one error and never a hang or an exhausted memory. JSON files may hold
// comments. A missing, unreadable, malformed or too deeply nested file gives one error line naming
// the file and, for bad JSON, where and why.
class ContentFile {
 public:
  // The largest content file read; shipped files are far smaller.
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;

  // How deep arrays and objects may nest in a content file. A deeper file is refused as a whole
  // before it is parsed, with one error line naming where, as malformed JSON is: code that copies or
  // writes out a document goes down it recursively, so it must never meet a deeper one.
  static constexpr size_t kMaxDepth = 1000;

  static std::optional<nlohmann::json> Read(const std::filesystem::path& file);
  // The same without the error line: the problem is left in `error` for the caller to report (a
  // worker thread reads, the main thread reports; a loader names the field that asked).
  static std::optional<nlohmann::json> Load(const std::filesystem::path& file, std::string& error);
  static std::optional<nlohmann::json> Parse(const std::string& text, const std::filesystem::path& file,
                                             std::string& error);
  // The file's bytes; nothing, with `error` naming the file and why, when it cannot be had.
  static std::optional<std::string> ReadBytes(const std::filesystem::path& file, std::string& error);

  // A resources path is relative and stays inside its folder: no "..", no root, no drive.
  static bool IsSafeRelativePath(std::string_view path);
};

}  // namespace engine
