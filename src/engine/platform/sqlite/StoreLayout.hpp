#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sqlite/Outcome.hpp"
#include "engine/platform/sqlite/TableShape.hpp"

namespace engine::sqlite {

// What a store file of one kind holds: its tables and indexes, as `CREATE ... IF NOT EXISTS`
// statements, and what every connection to it sets (`PRAGMA foreign_keys = ON`). A file is brought up
// to it as it is opened: tables, indexes and columns it lacks are added, and every table gets a
// checksum column that triggers keep for every row written, so a file of an older build opens with
// its data. Nothing is ever taken away.
class StoreLayout {
 public:
  // `what` names the store in lines ("the preference store").
  StoreLayout(std::string what, std::string schema, std::string eachConnection = {});

  const std::string& what() const { return what_; }
  const std::string& schema() const { return schema_; }
  // The tables as the schema makes them (no checksum column yet); empty when the schema is broken.
  const std::vector<TableShape>& tables() const;

  // What every connection needs before its first use: the checksum function, deleted rows and freed
  // pages overwritten (so that no row read back from a damaged file is one that was deleted or
  // replaced), and `eachConnection`.
  Outcome Prepare(sqlite3* db) const;
  // Checks the file without changing it: a sound database (SQLite's integrity check), holding this
  // store's tables (or nothing at all) with the rows whose checksums fit their values. Damage is an
  // outcome whose `damage()` is true, its message saying what was found.
  Outcome Verify(sqlite3* db) const;
  // Brings a verified file up to the layout, in one transaction; nothing is written when it is already.
  Outcome Fit(sqlite3* db) const;

 private:
  Outcome Recognise(sqlite3* db, const std::vector<TableShape>& found) const;
  Outcome AddColumns(sqlite3* db, const TableShape& wanted, const TableShape& found, bool& added) const;
  Outcome AddChecksums(sqlite3* db, const TableShape& table, bool grown) const;

  std::string what_;
  std::string schema_;
  std::string eachConnection_;
  mutable std::optional<std::vector<TableShape>> tables_;
};

}  // namespace engine::sqlite
