#include "engine/platform/sqlite/Salvage.hpp"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/sqlite/RowChecksum.hpp"
#include "engine/platform/sqlite/SqliteStatement.hpp"
#include "engine/platform/sqlite/StorePages.hpp"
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

void CopyTable(sqlite3* damaged, const TableShape& from, sqlite3* fresh, const TableShape& into,
               Salvaged& salvaged) {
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
    Statement rows(damaged,
                   ("SELECT " + common.ColumnList() + ", " + checked + ", " + KeyText(from) + " FROM " +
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

// Writes rows into one table of the fresh store, each given by its values in the order of a shape of
// that table (the damaged file's, whose columns may stand in another order).
class Inserter {
 public:
  Inserter(sqlite3* fresh, const TableShape& into) : fresh_(fresh), into_(into) {
    std::string placeholders;
    for (size_t i = 1; i <= into.columns.size(); ++i)
      placeholders += (i > 1 ? ", ?" : "?") + std::to_string(i);
    insert_ = std::make_unique<Statement>(fresh, ("INSERT OR IGNORE INTO " + Quoted(into.name) + " (" +
                                                  into.ColumnList() + ") VALUES (" + placeholders + ")")
                                                     .c_str());
  }

  const std::string& table() const { return into_.name; }

  // `values` in the order of `shape`'s columns; the columns `into` lacks are left out.
  int64_t Insert(const TableShape& shape, const std::vector<RowValue>& values) {
    for (size_t i = 0; i < into_.columns.size(); ++i) {
      const auto found =
          std::find_if(shape.columns.begin(), shape.columns.end(),
                       [&](const TableShape::Column& c) { return c.name == into_.columns[i].name; });
      insert_->Bind(static_cast<int>(i + 1),
                    found == shape.columns.end()
                        ? RowValue{}
                        : values[static_cast<size_t>(found - shape.columns.begin())]);
    }
    const int64_t added = insert_->Step() == SQLITE_DONE ? sqlite3_changes(fresh_) : 0;
    insert_->Reset();
    return added;
  }

 private:
  sqlite3* fresh_;
  const TableShape& into_;
  std::unique_ptr<Statement> insert_;
};

// A record read from the pages as a row of `shape`, its values in the order of the shape's columns;
// false when it is no whole row of that table.
bool RowOf(const TableShape& shape, const StorePages::Record& record, std::vector<RowValue>& row) {
  if (shape.withoutRowid == record.hasRowid || shape.storedChecksum < 0 ||
      record.values.size() != shape.stored.size())
    return false;
  const RowValue& checksum = record.values[static_cast<size_t>(shape.storedChecksum)];
  if (checksum.type != SQLITE_INTEGER) return false;
  row.assign(1, RowValue{SQLITE_TEXT, 0, 0, shape.name});
  for (const TableShape::Column& column : shape.columns) {
    const auto at = static_cast<size_t>(std::find(shape.stored.begin(), shape.stored.end(), column.name) -
                                        shape.stored.begin());
    if (at >= shape.stored.size()) return false;
    RowValue value = record.values[at];
    if (static_cast<int>(at) == shape.storedRowid && value.type == SQLITE_NULL)
      value = RowValue{SQLITE_INTEGER, record.rowid, 0, {}};
    row.push_back(value);
  }
  if (RowChecksum(row) != checksum.integer) return false;
  row.erase(row.begin());  // the table's name
  return true;
}

// Every page of the file, for the rows SQLite could not reach: each record tried as a row of every
// table, in the shapes the damaged file gave (where it still said) and the fresh one has.
void CopyPages(const std::filesystem::path& file, const std::vector<TableShape>& found,
               const std::vector<TableShape>& wanted, sqlite3* fresh, Salvaged& salvaged) {
  std::vector<std::unique_ptr<Inserter>> inserters;
  std::vector<std::pair<const TableShape*, Inserter*>> shapes;
  for (const TableShape& into : wanted) {
    inserters.push_back(std::make_unique<Inserter>(fresh, into));
    if (const TableShape* before = TableNamed(found, into.name))
      shapes.emplace_back(before, inserters.back().get());
    shapes.emplace_back(&into, inserters.back().get());
  }
  std::vector<RowValue> row;
  StorePages::Read(file).ForEachRecord([&](const StorePages::Record& record) {
    for (const auto& [shape, inserter] : shapes) {
      if (!RowOf(*shape, record, row)) continue;
      salvaged.rows += inserter->Insert(*shape, row);
      return;
    }
  });
}

}  // namespace

Salvaged Salvage(sqlite3* damaged, const std::filesystem::path& file, sqlite3* fresh) {
  Salvaged salvaged;
  std::vector<TableShape> found;
  std::vector<TableShape> wanted;
  if (!TableShape::Read(fresh, wanted).ok()) return salvaged;
  if (damaged != nullptr && !TableShape::Read(damaged, found).ok()) found.clear();
  sqlite3_exec(fresh, "BEGIN", nullptr, nullptr, nullptr);
  for (const TableShape& into : wanted) {
    if (const TableShape* from = TableNamed(found, into.name))
      CopyTable(damaged, *from, fresh, into, salvaged);
  }
  if (!file.empty()) CopyPages(file, found, wanted, fresh, salvaged);
  sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr);
  return salvaged;
}

}  // namespace engine::sqlite
