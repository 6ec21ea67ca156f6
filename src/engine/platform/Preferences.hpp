#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/StringMap.hpp"
#include "engine/platform/PreferenceDatabase.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

// The game's persistent key-value store: 32-bit integers and strings by key. Every stored piece of
// game state lives here (money, locks, upgrades, story stage, display name, ad flags).
//
// Reads are served from memory, so a write is visible at once. The writes of a frame go to
// <data folder>/preferences.sqlite in one transaction at the end of that frame (and on
// destruction), so killing the process loses at most the current frame's writes and never leaves
// a half-written frame behind. With no data folder the store lives in memory only.
//
// A store file found damaged is set aside with one error line, never deleted: at the start (an empty
// file, no database, malformed, a value whose checksum does not fit) a fresh one starts from every
// value that still reads; at a commit it takes every value of this run. A store that can be read but
// not written (no right to it, a read-only or full disk) is read and left exactly as it was, with one
// error line saying that saving is off.
//
// A key holds one value of one type: reading it as the other type gives the caller's default, and
// a write of the other type replaces it. Keys and values are arbitrary bytes and are never logged.
// Main thread only.
class Preferences : public Subsystem {
 public:
  explicit Preferences(World& world);
  // Commits what is still pending.
  ~Preferences() override;
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  void SetInt(std::string_view key, int32_t value);
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last successful commit in one transaction. Nothing pending means
  // no file access. On failure the changes stay pending (and readable) for the next commit.
  void Commit();

  // The store file; empty when the store lives in memory only.
  const std::filesystem::path& file() const { return file_; }
  // Whether changes reach the file: false in memory only and for a store that cannot be written.
  bool saving() const { return database_ != nullptr && !database_->readOnly(); }

  void EndFrame(World&) override;
  FrameOrder frameOrder() const override { return FrameOrder::Storage; }

 private:
  void OpenFile(const std::filesystem::path& folder);
  // Sets the damaged file aside and goes on in a fresh one holding every value in memory.
  void ReplaceDamagedFile(const std::string& reason);
  void StopSaving();
  void MarkDirty(std::string_view key);

  std::filesystem::path file_;
  std::unique_ptr<PreferenceDatabase> database_;
  PreferenceTable values_;
  // Keys written or deleted since the last successful commit; `cleared_` when DeleteAll ran, so
  // the commit first empties the file.
  StringHashSet dirty_;
  bool cleared_ = false;
  // Whether the last commit failed; a run of failures is reported once.
  bool failing_ = false;
};

}  // namespace engine
