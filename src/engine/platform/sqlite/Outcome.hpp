#pragma once

#include <sqlite3.h>

#include <string>

namespace engine::sqlite {

// How a step of work on a store file ended: SQLite's extended result code, its words (or ours) and
// the errno behind it, where there was one.
struct Outcome {
  int code = SQLITE_OK;
  std::string message;
  int systemError = 0;

  bool ok() const { return code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW; }
  // The file itself is unsound: it is no database, holds other data or is malformed somewhere.
  bool damage() const;
  // The file cannot be written, for a reason that is not the file's: no right to write it or its
  // folder, a read-only disk, a full disk. It may well be read.
  bool notWritable() const;
  bool diskFull() const;

  // What the connection's last call said, with the errno where the words alone do not say it.
  static Outcome Of(sqlite3* db, int code);
};

// Whether a result code says that the file is damaged.
bool IsDamage(int code);

}  // namespace engine::sqlite
