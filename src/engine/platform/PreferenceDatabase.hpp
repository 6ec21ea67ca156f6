#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/StringMap.hpp"
#include "engine/platform/sqlite/StoreFile.hpp"

struct sqlite3_stmt;

namespace engine {

using PreferenceValue = std::variant<int32_t, std::string>;
using PreferenceTable = StringHashMap<PreferenceValue>;

// The preference store's file: one SQLite store file (sqlite::StoreFile: write-ahead log, a checksum
// on every row, damage set aside) holding one table of keys and values. Values keep their SQLite
// type: INTEGER for ints, TEXT for strings.
class PreferenceDatabase {
 public:
  enum class Status {
    Ok,
    // Read, but it cannot be written: no right to write the file or its folder, a read-only or a full
    // disk.
    ReadOnly,
    // The file was damaged and could not be set aside: what still read of it is there, but nothing is
    // saved (already reported).
    NotSaved,
    // A write met damage in the file: Replace goes on in a fresh one.
    Damaged,
    // It cannot be used for a reason that is not the file's: no right to read it, held by another
    // program, no memory.
    Unavailable,
  };
  struct Result {
    Status status = Status::Ok;
    std::string message;        // SQLite's or the system's words; empty when all went well
    int code = 0;               // SQLite's extended result code
    bool writeAheadLog = true;  // false where the file system offers none
  };
  using Report = std::function<void(const std::string& line)>;

  // Opens the file, making it where missing, and reads every entry into `values`; entries whose value
  // is neither a 32-bit integer nor text are counted in `foreign` and left alone. A file that can be
  // read but not written opens read-only, and nothing in it changes. A damaged file is set aside and
  // a fresh one starts from every entry that still reads, with one line through `report`. Nothing
  // (and `values` untouched) when it cannot be opened.
  static std::unique_ptr<PreferenceDatabase> Open(const std::filesystem::path& file, PreferenceTable& values,
                                                  size_t& foreign, Result& result, Report report);

  PreferenceDatabase() = default;
  ~PreferenceDatabase();
  PreferenceDatabase(const PreferenceDatabase&) = delete;
  PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

  bool readOnly() const { return !file_.saving(); }

  // Writes the entries named in `keys` as `values` has them (deleting those it lacks), after
  // emptying the table when `cleared`, in one transaction: everything or, on failure, nothing. A
  // busy store is not waited for; the caller tries again later.
  Result Write(const PreferenceTable& values, const StringHashSet& keys, bool cleared);
  // After a write that met damage: sets the file aside and goes on in a fresh one, with one reported
  // line. Ok when the fresh file takes writes again.
  Result Replace(const std::string& reason);

 private:
  Result Prepare();
  Result Load(PreferenceTable& values, size_t& foreign);
  void Finalize();
  Result Failed(int code) const;
  int Run(sqlite3_stmt* statement);
  int WriteEntry(const PreferenceTable& values, const std::string& key);

  sqlite::StoreFile file_;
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
