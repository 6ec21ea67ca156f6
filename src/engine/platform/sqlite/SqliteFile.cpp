/*
 * Opens a SQLite store, giving a new file mode 0600 before SQLite touches it; the caller closes
 * the returned handle.
 */
#include "engine/platform/sqlite/SqliteFile.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace engine::sqlite {

sqlite3* OpenOwnerOnly(const std::filesystem::path& file, int busyMilliseconds, std::string& error,
                       int extraFlags) {
  const bool inMemory = file.empty() || file == ":memory:";
  if (!inMemory) {
    // SQLite would create the file with its own default mode, so it is made here first; O_EXCL
    // leaves an existing one alone.
    const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  sqlite3* db = nullptr;
  const std::string name = inMemory ? std::string(":memory:") : file.string();
  const int opened =
      sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | extraFlags, nullptr);
  if (opened != SQLITE_OK) {
    error = "cannot open " + name + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
    // Even a failed open can leave a handle, released here once its message has been read.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyMilliseconds);
  return db;
}

bool UseWriteAheadLog(sqlite3* db) {
  return sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) ==
         SQLITE_OK;
}

}  // namespace engine::sqlite
