#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/sqlite/RowChecksum.hpp"

namespace engine::sqlite {

class StoreFile;

// One prepared statement, its values bound by position, finalised at the end of the scope. A
// statement that did not prepare steps to the code its preparation failed with. One made on a store
// file tells the file about damage that a result shows.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  Statement(StoreFile& file, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return statement_ != nullptr; }
  Statement& Bind(int index, const std::string& text);
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, const sqlite3_value* value);
  Statement& Bind(int index, const RowValue& value);
  Statement& BindBlob(int index, const void* data, size_t size);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Ready to run again, with no values bound.
  void Reset();
  int64_t Int(int column) const;
  std::string Text(int column) const;
  std::string Blob(int column) const;
  // The column's value as it is, valid until the next step.
  sqlite3_value* Value(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
  int prepared_ = SQLITE_OK;
  StoreFile* file_ = nullptr;
};

}  // namespace engine::sqlite
