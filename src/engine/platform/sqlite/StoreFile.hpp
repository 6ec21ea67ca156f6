#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/sqlite/Outcome.hpp"
#include "engine/platform/sqlite/StoreLayout.hpp"

namespace engine::sqlite {

// A store's SQLite file (write-ahead log, normal syncing), opened in the player's data folder or any
// other, and the one connection to it. Damage found at any point sets the file aside, never deleting
// it, and the store goes on in a fresh file that starts from every row that still reads:
//   - at the start: a file that is empty (a store file is never left empty, so one that is was a
//     store; a missing one is a new store), a folder where the file should be, no database, another
//     program's data, malformed (SQLite's integrity check) or holding a row whose checksum does not
//     fit its values;
//   - later: any statement or commit whose result says the file is malformed (Statement and
//     Transaction made on the file tell it; StoreMutex or Replace then act).
// Each time, one line through the report function names the file, the copy kept and what was taken
// from it. A new file is made whole under another name and then moved into place, readable by its
// owner only (and so are its log and index, which SQLite gives the file's mode). A file that can be
// read but not written (on a full disk too) can be read only, where the store allows it. An empty path
// or ":memory:" is a store in memory.
class StoreFile {
 public:
  enum class State {
    Closed,
    Writable,
    // Read, but it cannot be written (no right to write it or its folder, a read-only or full disk).
    ReadOnly,
    // The file was damaged and cannot be set aside: its rows that still read are kept in memory and
    // nothing reaches the disk.
    InMemory,
    // It cannot be used: no right to read it, held by another program, no memory.
    Unavailable,
  };
  struct Options {
    // How long opening waits for a lock (another connection recovering the log, say), and how long
    // each later use does.
    int openWaitMilliseconds = 1000;
    int useWaitMilliseconds = 1000;
    int openFlags = 0;  // added to SQLite's (SQLITE_OPEN_FULLMUTEX for a connection shared by threads)
    // Read a file that cannot be written, rather than leaving it Unavailable.
    bool readOnlyIsEnough = false;
    // Gets each line about damage found; nothing is written anywhere else.
    std::function<void(const std::string& line)> report;
  };
  struct Opened {
    State state = State::Closed;
    Outcome why;                // for ReadOnly and Unavailable: what stood in the way
    bool writeAheadLog = true;  // false when the file system offers no write-ahead log
  };

  StoreFile() = default;
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  Opened Open(const std::filesystem::path& file, StoreLayout layout, Options options);

  // The connection; it changes when the file is replaced, so hold it for one use only.
  operator sqlite3*() const { return db_; }
  State state() const { return state_; }
  // Whether what is written reaches the file.
  bool saving() const { return state_ == State::Writable; }
  // The store file; empty in memory.
  const std::filesystem::path& file() const { return file_; }

  // Takes note of a result code: one that says the file is malformed marks it damaged.
  void Note(int code);
  // Marks the file damaged for a reason found by reading it (a checksum that does not fit).
  void NoteDamage(const std::string& reason);
  bool damaged() const { return damage_.has_value(); }
  // Sets the file found damaged aside and goes on with a fresh one holding every row that still reads
  // (in memory, when no fresh file can be made), with one reported line. No statement may be alive.
  // Whether the file was replaced (false when no damage was noted).
  bool Replace();
  // SQL that is true when the checksum of a row of `table` fits its values (true for every row of a
  // table that has no checksums).
  std::string ChecksumHolds(const std::string& table) const;

 private:
  enum class Mode { Write, ReadExclusive, Read, ReadImmutable };
  Opened OpenFile();
  Outcome Connect(const std::filesystem::path& file, Mode mode);
  Outcome UseWriteAheadLog();
  void Close(bool keepLog);
  void Recover(const std::string& reason, bool readable);
  Outcome WriteFresh(sqlite3* content, const std::filesystem::path& to);
  Outcome MoveIntoPlace(const std::filesystem::path& fresh, std::filesystem::path& aside);
  void Report(const std::string& line) const;

  std::filesystem::path file_;
  std::optional<StoreLayout> layout_;
  Options options_;
  sqlite3* db_ = nullptr;
  State state_ = State::Closed;
  bool writeAheadLog_ = true;
  std::optional<std::string> damage_;
};

}  // namespace engine::sqlite
