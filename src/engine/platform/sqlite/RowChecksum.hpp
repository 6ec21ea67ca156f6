#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::sqlite {

// Every row of a store file carries a checksum of its table's name and its values in a column of this
// name, so that damage inside a value, which the file's structure does not show, is found when the row
// is checked, and a row read from a damaged file is known to be whole and of that table.
inline constexpr std::string_view kChecksumColumn = "checksum";

// One value of a row as the checksum sees it: SQLite's type and what it holds.
struct RowValue {
  int type = SQLITE_NULL;
  int64_t integer = 0;
  double real = 0;
  std::string_view bytes;  // text or blob
};

// The CRC-32 of the values with their types, in order.
int64_t RowChecksum(const std::vector<RowValue>& values);

// Makes `row_checksum(value, ...)` known to the connection: RowChecksum of its arguments. Triggers that
// keep the checksums call it, so a connection that writes a store must have it; a connection without
// it can still read every row. False when it cannot be added.
bool AddRowChecksumFunction(sqlite3* db);

}  // namespace engine::sqlite
