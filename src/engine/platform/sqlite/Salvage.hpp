#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>

namespace engine::sqlite {

// What was taken from a damaged store file.
struct Salvaged {
  int64_t rows = 0;    // copied into the fresh store
  int64_t failed = 0;  // read, but their checksum did not fit their values: left behind
};

// Copies every row of a damaged store file that still reads, and whose checksum fits its values,
// into the tables of the same names in `fresh` (a store already made from the layout, its checksum
// function prepared), in one transaction. First through SQLite (`damaged`, a connection to the file,
// may be null): each table is read along its own tree from the first row on until the damage stops
// the walk, then from the last row back. Then the pages of `file` themselves are read, for the rows of
// pages SQLite no longer reads. A row that would break a rule of `fresh` (a second row with the same
// key or unique value: the one read first stays) is left out, so only the rows inside the damage are
// lost.
Salvaged Salvage(sqlite3* damaged, const std::filesystem::path& file, sqlite3* fresh);

}  // namespace engine::sqlite
