#include "engine/platform/sqlite/Outcome.hpp"

#include <cerrno>
#include <cstring>

namespace engine::sqlite {

bool IsDamage(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return true;
    default:
      return false;
  }
}

bool Outcome::damage() const {
  return IsDamage(code);
}

bool Outcome::diskFull() const {
  if ((code & 0xff) == SQLITE_FULL) return true;
  // A file that may grow no further (a quota, a size limit) fails like a full disk.
  return (code & 0xff) == SQLITE_IOERR &&
         (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG);
}

bool Outcome::notWritable() const {
  switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    case SQLITE_IOERR:
      return diskFull() || systemError == EACCES || systemError == EPERM || systemError == EROFS;
    default:
      return diskFull();
  }
}

Outcome Outcome::Of(sqlite3* db, int code) {
  Outcome outcome{code, {}, db != nullptr ? sqlite3_system_errno(db) : 0};
  outcome.message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  // "unable to open database file" alone does not say whether the file is missing or forbidden.
  if (outcome.systemError != 0 && ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR))
    outcome.message += ": " + std::string(std::strerror(outcome.systemError));
  if (outcome.diskFull()) outcome.message = "the disk is full; " + outcome.message;
  return outcome;
}

}  // namespace engine::sqlite
