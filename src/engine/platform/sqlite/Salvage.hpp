#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace engine::sqlite {

// What was taken from a damaged store file.
struct Salvaged {
  int64_t rows = 0;    // copied into the fresh store
  int64_t failed = 0;  // read, but their checksum did not fit their values: left behind
};

// Copies every row of `damaged` that still reads, and whose checksum fits its values, into the tables
// of the same names in `fresh` (a store already made from the layout, its checksum function
// prepared), in one transaction. Each table is read along its own tree from the first row on until
// the damage stops the walk, then from the last row back, so that only the rows inside the damage are
// lost. A row that would break a rule of `fresh` (a second row with a unique value) is left out.
Salvaged Salvage(sqlite3* damaged, sqlite3* fresh);

}  // namespace engine::sqlite
