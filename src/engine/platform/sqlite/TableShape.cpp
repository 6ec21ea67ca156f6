/*
 * Reads the shape of a database's tables from SQLite's catalogue and turns each shape into pieces
 * of SQL. Read lists the tables first, then queries each one's columns and derives its key and
 * record order from them. The text builders work from those fields alone, so they need a shape
 * that Read has filled. Column names go into the SQL quoted, a prefix as it stands.
 */
#include "engine/platform/sqlite/TableShape.hpp"

#include <algorithm>
#include <utility>

#include "engine/platform/sqlite/RowChecksum.hpp"
#include "engine/platform/sqlite/SqliteStatement.hpp"

namespace engine::sqlite {

std::string Quoted(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    quoted += c;
    // A quote inside the name is doubled, or it would end the identifier early: a"b becomes
    // "a""b".
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

Outcome TableShape::Read(sqlite3* db, std::vector<TableShape>& tables) {
  tables.clear();
  Statement list(db,
                 "SELECT m.name, l.wr FROM sqlite_master m JOIN pragma_table_list l ON l.name = m.name "
                 "WHERE m.type = 'table' AND l.schema = 'main' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                 "ORDER BY m.rowid");
  int code = SQLITE_OK;
  while ((code = list.Step()) == SQLITE_ROW)
    tables.push_back({list.Text(0), list.Int(1) != 0, {}, {}, false, {}, -1, -1});
  // On an error here or below, `tables` keeps what was read so far, so its contents count only on
  // success.
  if (code != SQLITE_DONE) return Outcome::Of(db, code);
  for (TableShape& table : tables) {
    Statement columns(
        db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid");
    columns.Bind(1, table.name);
    std::vector<std::pair<int64_t, std::string>> key;
    std::vector<std::string> all;
    std::string keyType;
    while ((code = columns.Step()) == SQLITE_ROW) {
      std::string name = columns.Text(0);
      all.push_back(name);
      // pk is the column's place in the primary key, from 1, and 0 outside it; sorting by it gives
      // key order, which may differ from column order.
      if (columns.Int(4) > 0) {
        key.emplace_back(columns.Int(4), name);
        keyType = columns.Text(1);
      }
      // Already in `all`, so the checksum column still gets its place in `stored`.
      if (name == kChecksumColumn) {
        table.checksummed = true;
        continue;
      }
      table.columns.push_back({std::move(name), columns.Text(1), columns.Int(2) != 0, columns.Text(3)});
    }
    if (code != SQLITE_DONE) return Outcome::Of(db, code);
    std::sort(key.begin(), key.end());
    for (auto& [order, name] : key)
      table.key.push_back(std::move(name));
    // With columns a, b, c and key c, a table without rowid stores c, a, b; a rowid table stores
    // a, b, c.
    table.stored = table.withoutRowid ? table.key : std::vector<std::string>{};
    for (const std::string& name : all) {
      if (!table.withoutRowid || std::find(table.key.begin(), table.key.end(), name) == table.key.end())
        table.stored.push_back(name);
    }
    for (size_t i = 0; i < table.stored.size(); ++i) {
      if (table.stored[i] == kChecksumColumn) table.storedChecksum = static_cast<int>(i);
      // Only a key declared exactly INTEGER is the rowid itself.
      if (!table.withoutRowid && table.key.size() == 1 && table.stored[i] == table.key[0] &&
          sqlite3_stricmp(keyType.c_str(), "INTEGER") == 0)
        table.storedRowid = static_cast<int>(i);
    }
  }
  return {};
}

const TableShape::Column* TableShape::Find(std::string_view column) const {
  for (const Column& each : columns) {
    if (each.name == column) return &each;
  }
  return nullptr;
}

std::string TableShape::ColumnList(std::string_view prefix) const {
  std::string list;
  for (const Column& column : columns) {
    if (!list.empty()) list += ", ";
    list += std::string(prefix) + Quoted(column.name);
  }
  return list;
}

std::string TableShape::KeyOrder(bool descending) const {
  const char* direction = descending ? " DESC" : "";
  // A rowid table's own tree is in rowid order, whatever its declared key (an INTEGER PRIMARY KEY is
  // the rowid itself; another key is an index).
  if (!withoutRowid) return std::string("rowid") + direction;
  std::string order;
  for (const std::string& column : key) {
    // DESC applies to one term only, so each column carries its own.
    if (!order.empty()) order += ", ";
    order += Quoted(column) + direction;
  }
  return order;
}

std::string TableShape::SameKey(std::string_view prefix) const {
  if (!withoutRowid) return "rowid = " + std::string(prefix) + "rowid";
  std::string condition;
  for (const std::string& column : key) {
    if (!condition.empty()) condition += " AND ";
    condition += Quoted(column) + " = " + std::string(prefix) + Quoted(column);
  }
  return condition;
}

std::string TableShape::ChecksumOf(std::string_view prefix) const {
  std::string literal = "'";
  // The table's name goes in as a string literal, so single quotes are doubled here.
  for (const char c : name) {
    literal += c;
    if (c == '\'') literal += '\'';
  }
  return "row_checksum(" + literal + "', " + ColumnList(prefix) + ")";
}

std::string TableShape::ChecksumHolds() const {
  // IS gives false for a NULL checksum against a computed value, where = would give NULL.
  return Quoted(kChecksumColumn) + " IS " + ChecksumOf();
}

}  // namespace engine::sqlite
