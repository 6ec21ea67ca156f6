#pragma once

#include <sqlite3.h>

#include <string_view>

namespace engine::sqlite {

// Every row of a store file carries a checksum of its values in a column of this name, so that damage
// inside a value, which the file's structure does not show, is found when the row is checked.
inline constexpr std::string_view kChecksumColumn = "checksum";

// Makes `row_checksum(value, ...)` known to the connection: the CRC-32 of the values with their types,
// in order. Triggers that keep the checksums call it, so a connection that writes a store must have
// it; a connection without it can still read every row. False when it cannot be added.
bool AddRowChecksumFunction(sqlite3* db);

}  // namespace engine::sqlite
