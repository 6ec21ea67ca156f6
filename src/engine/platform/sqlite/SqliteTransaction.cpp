/*
 * Begins a write transaction on construction and rolls it back on destruction unless Commit has
 * succeeded.
 */
#include "engine/platform/sqlite/SqliteTransaction.hpp"

#include "engine/platform/sqlite/StoreFile.hpp"

namespace engine::sqlite {

Transaction::Transaction(sqlite3* db) : db_(db) {
  sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
}

Transaction::Transaction(StoreFile& file) : db_(file), file_(&file) {
  file.Note(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
}

Transaction::~Transaction() {
  if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::Commit() {
  const int code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (file_ != nullptr) file_->Note(code);
  // A COMMIT refused as busy leaves the transaction open, so the destructor still rolls it back.
  committed_ = code == SQLITE_OK;
  return committed_;
}

}  // namespace engine::sqlite
