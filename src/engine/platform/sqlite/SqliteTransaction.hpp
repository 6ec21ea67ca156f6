#pragma once

#include <sqlite3.h>

namespace engine::sqlite {

class StoreFile;

// Several statements as one: everything or nothing. Rolled back at the end of the scope unless
// committed. One made on a store file tells the file about damage that its beginning or its commit
// meets.
class Transaction {
 public:
  explicit Transaction(sqlite3* db);
  explicit Transaction(StoreFile& file);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool Commit();

 private:
  sqlite3* db_;
  StoreFile* file_ = nullptr;
  bool committed_ = false;
};

}  // namespace engine::sqlite
