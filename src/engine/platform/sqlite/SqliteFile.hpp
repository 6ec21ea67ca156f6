#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace engine::sqlite {

// Opens (making it when missing) a store file for reading and writing, with `busyMilliseconds` of
// patience for a lock. A new file is readable by its owner only, and so are its log and index, which
// SQLite gives the file's mode. ":memory:" (or an empty path) is a store in memory. Null, with `error`
// saying why, when it cannot be opened.
sqlite3* OpenOwnerOnly(const std::filesystem::path& file, int busyMilliseconds, std::string& error,
                       int extraFlags = 0);

// Write-ahead logging with normal syncing: a commit never blocks readers, and a crash loses at most
// the last commits, never the file. False when the file is no database.
bool UseWriteAheadLog(sqlite3* db);

}  // namespace engine::sqlite
