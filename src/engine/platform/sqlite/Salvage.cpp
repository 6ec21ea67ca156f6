#include "engine/platform/sqlite/Salvage.hpp"

#include <set>
#include <string>
#include <vector>

#include "engine/platform/sqlite/SqliteStatement.hpp"
#include "engine/platform/sqlite/TableShape.hpp"

namespace engine::sqlite {
namespace {

const TableShape* TableNamed(const std::vector<TableShape>& tables, const std::string& name) {
  for (const TableShape& table : tables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

// The columns of `into` that `from` has too, in the order of `into`.
TableShape Common(const TableShape& into, const TableShape& from) {
  TableShape common = into;
  common.columns.clear();
  for (const TableShape::Column& column : into.columns) {
    if (from.Find(column.name) != nullptr) common.columns.push_back(column);
  }
  return common;
}

// A row's key as text, to know a row met from both ends.
std::string KeyText(const TableShape& table) {
  if (!table.withoutRowid) return "rowid";
  std::string text;
  for (const std::string& column : table.key) {
    if (!text.empty()) text += " || ',' || ";
    text += "quote(" + Quoted(column) + ")";
  }
  return text;
}

void CopyTable(sqlite3* damaged, const TableShape& from, sqlite3* fresh, const TableShape& into, Salvaged& salvaged) {
  const TableShape common = Common(into, from);
  if (common.columns.empty()) return;
  const int count = static_cast<int>(common.columns.size());
  const std::string checked = from.checksummed ? from.ChecksumHolds() : std::string("1");
  std::string placeholders;
  for (int i = 1; i <= count; ++i)
    placeholders += (i > 1 ? ", ?" : "?") + std::to_string(i);
  Statement insert(fresh, ("INSERT OR IGNORE INTO " + Quoted(into.name) + " (" + common.ColumnList() +
                           ") VALUES (" + placeholders + ")")
                              .c_str());
  std::set<std::string> failed;
  for (const bool backwards : {false, true}) {
    Statement rows(damaged, ("SELECT " + common.ColumnList() + ", " + checked + ", " + KeyText(from) + " FROM " +
                             Quoted(from.name) + " NOT INDEXED ORDER BY " + from.KeyOrder(backwards))
                                .c_str());
    int code = SQLITE_OK;
    while ((code = rows.Step()) == SQLITE_ROW) {
      if (rows.Int(count) != 1) {
        failed.insert(rows.Text(count + 1));
        continue;
      }
      for (int i = 0; i < count; ++i)
        insert.Bind(i + 1, rows.Value(i));
      if (insert.Step() == SQLITE_DONE) salvaged.rows += sqlite3_changes(fresh);
      insert.Reset();
    }
    if (code == SQLITE_DONE) break;  // read whole: no need to come from the other end
  }
  salvaged.failed += static_cast<int64_t>(failed.size());
}

}  // namespace

Salvaged Salvage(sqlite3* damaged, sqlite3* fresh) {
  Salvaged salvaged;
  std::vector<TableShape> found;
  std::vector<TableShape> wanted;
  if (!TableShape::Read(damaged, found).ok() || !TableShape::Read(fresh, wanted).ok()) return salvaged;
  sqlite3_exec(fresh, "BEGIN", nullptr, nullptr, nullptr);
  for (const TableShape& into : wanted) {
    if (const TableShape* from = TableNamed(found, into.name)) CopyTable(damaged, *from, fresh, into, salvaged);
  }
  sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr);
  return salvaged;
}

}  // namespace engine::sqlite
