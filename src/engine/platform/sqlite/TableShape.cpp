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
    tables.push_back({list.Text(0), list.Int(1) != 0, {}, {}, false});
  if (code != SQLITE_DONE) return Outcome::Of(db, code);
  for (TableShape& table : tables) {
    Statement columns(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid");
    columns.Bind(1, table.name);
    std::vector<std::pair<int64_t, std::string>> key;
    while ((code = columns.Step()) == SQLITE_ROW) {
      std::string name = columns.Text(0);
      if (columns.Int(4) > 0) key.emplace_back(columns.Int(4), name);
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

std::string TableShape::ChecksumHolds() const {
  return Quoted(kChecksumColumn) + " IS row_checksum(" + ColumnList() + ")";
}

}  // namespace engine::sqlite
