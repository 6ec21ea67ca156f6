#pragma once

#include <sqlite3.h>

namespace engine::sqlite {

// Several statements as one: everything or nothing. Rolled back at the end of the scope unless
// committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool Commit();

 private:
  sqlite3* db_;
  bool committed_ = false;
};

}  // namespace engine::sqlite
