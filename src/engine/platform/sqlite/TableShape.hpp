#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/sqlite/Outcome.hpp"

namespace engine::sqlite {

// What one table of a store file looks like, as far as checking and copying its rows goes.
struct TableShape {
  struct Column {
    std::string name;
    std::string type;
    bool notNull = false;
    std::string defaultValue;  // as SQL; empty for none
  };

  std::string name;
  bool withoutRowid = false;
  std::vector<Column> columns;   // in order, the checksum column left out
  std::vector<std::string> key;  // the primary key's columns in key order; empty for a rowid table's rowid
  bool checksummed = false;      // whether its rows carry a checksum
  // Every column, the checksum's included, in the order a record of the table holds them (a table
  // without rowid puts its key first), and where the checksum and a rowid table's INTEGER PRIMARY KEY
  // (which the record leaves empty: it is the rowid) are among them; -1 for none.
  std::vector<std::string> stored;
  int storedChecksum = -1;
  int storedRowid = -1;

  // The tables of the connection's main database (SQLite's own left out), in the order they were made.
  static Outcome Read(sqlite3* db, std::vector<TableShape>& tables);

  const Column* Find(std::string_view column) const;
  // `prefix` before each column's quoted name, joined by commas ("NEW.": `NEW."key", NEW."value"`).
  std::string ColumnList(std::string_view prefix = {}) const;
  // The primary key's columns as an ORDER BY list that walks the table's own tree, either way.
  std::string KeyOrder(bool descending) const;
  // The condition that finds the row whose key `prefix` holds (`"key" = NEW."key"`).
  std::string SameKey(std::string_view prefix) const;
  // The SQL that computes a row's checksum from the table's name and the values `prefix` names.
  std::string ChecksumOf(std::string_view prefix = {}) const;
  // SQL that is true when the row's checksum fits its values.
  std::string ChecksumHolds() const;
};

// `name` as an SQL identifier.
std::string Quoted(std::string_view name);

}  // namespace engine::sqlite
