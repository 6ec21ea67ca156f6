/*
 * Asks for SQLite's write lock at construction, with BEGIN IMMEDIATE, rather than at the first
 * write.
 */
#include "engine/platform/sqlite/SqliteTransaction.hpp"

namespace engine::sqlite {

Transaction::Transaction(sqlite3* db) : db_(db) {
  sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
}

Transaction::~Transaction() {
  if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::Commit() {
  // A failed COMMIT leaves the flag false, so the destructor still rolls back.
  committed_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  return committed_;
}

}  // namespace engine::sqlite
