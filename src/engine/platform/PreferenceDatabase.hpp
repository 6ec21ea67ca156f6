#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/StringMap.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PreferenceValue = std::variant<int32_t, std::string>;
using PreferenceTable = StringHashMap<PreferenceValue>;

// The preference store's file: one SQLite database holding one table of keys and values, in
// write-ahead-log mode so that a killed process never leaves half a transaction behind. Values keep
// their SQLite type: INTEGER for ints, TEXT for strings.
class PreferenceDatabase {
 public:
  enum class Status {
    Ok,
    // Read, but it cannot be written: no right to write the file or its folder, a read-only disk.
    ReadOnly,
    // The file is no sound preference store (not a database, other data, malformed pages): only
    // setting it aside helps.
    Damaged,
    // It cannot be used for a reason that is not the file's: no right to read it, held by another
    // program, no memory, a full disk.
    Unavailable,
  };
  struct Result {
    Status status = Status::Ok;
    std::string message;  // SQLite's or the system's words; empty when all went well
    int code = 0;         // SQLite's extended result code
    int systemError = 0;  // the errno behind it, where there was one
  };

  // Opens the file, creating it where missing, and reads every entry into `values`; entries whose
  // value is neither a 32-bit integer nor text are counted in `foreign` and left alone. A file that
  // can be read but not written opens read-only. Nothing in a file is changed before it is known to
  // be a preference store, so a damaged one stays exactly as it was found. Nothing (and `values`
  // untouched) when it cannot be opened or read.
  static std::unique_ptr<PreferenceDatabase> Open(const std::filesystem::path& file, PreferenceTable& values,
                                                  size_t& foreign, Result& result);
  // Moves a damaged store file out of the way, never deleting it, with its write-ahead log (replayed
  // into a fresh file it would corrupt it); the new name, or nothing with `error` saying why.
  static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string& error);

  PreferenceDatabase() = default;
  ~PreferenceDatabase();
  PreferenceDatabase(const PreferenceDatabase&) = delete;
  PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

  bool readOnly() const { return readOnly_; }

  // Writes the entries named in `keys` as `values` has them (deleting those it lacks), after
  // emptying the table when `cleared`, in one transaction: everything or, on failure, nothing. A
  // busy store is not waited for; the caller tries again later.
  Result Write(const PreferenceTable& values, const StringHashSet& keys, bool cleared);

 private:
  Result Connect(const std::filesystem::path& file, bool writable);
  Result EnsureTable();
  Result Configure(const std::filesystem::path& file);
  Result Prepare();
  Result Load(PreferenceTable& values, size_t& foreign);
  Result Failed(int code, std::string message = {}) const;
  int QueryText(const char* sql, std::string& text);
  int Run(sqlite3_stmt* statement);
  int WriteEntry(const PreferenceTable& values, const std::string& key);

  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  std::string lastError_;  // of the first statement that failed in a write
  int lastCode_ = 0;
};

}  // namespace engine
