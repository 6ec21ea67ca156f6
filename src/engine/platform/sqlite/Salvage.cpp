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

// The rows SQLite still reads; whether it read the whole table.
bool CopyTable(sqlite3* damaged, const TableShape& from, sqlite3* fresh, const TableShape& into,
               Salvaged& salvaged) {
  const TableShape common = Common(into, from);
  if (common.columns.empty()) return true;
  const int count = static_cast<int>(common.columns.size());
  const std::string checked = from.checksummed ? from.ChecksumHolds() : std::string("1");
  std::string placeholders;
  for (int i = 1; i <= count; ++i)
    placeholders += (i > 1 ? ", ?" : "?") + std::to_string(i);
  Statement insert(fresh, ("INSERT OR IGNORE INTO " + Quoted(into.name) + " (" + common.ColumnList() +
                           ") VALUES (" + placeholders + ")")
                              .c_str());
  std::set<std::string> failed;
  bool whole = false;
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
    whole = code == SQLITE_DONE;
    if (whole) break;  // no need to come from the other end
  }
  salvaged.failed += static_cast<int64_t>(failed.size());
  return whole;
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

// A row read from the pages, holding its own bytes, and the shape of its table it was read as.
class PageRow {
 public:
  PageRow(const TableShape& shape, const std::vector<RowValue>& values) : shape_(&shape), values_(values) {
    for (const RowValue& value : values_)
      bytes_.emplace_back(value.bytes);
  }

  const TableShape& shape() const { return *shape_; }
  // The values, their bytes in this row.
  std::vector<RowValue> values() const {
    std::vector<RowValue> values = values_;
    for (size_t i = 0; i < values.size(); ++i)
      values[i].bytes = bytes_[i];
    return values;
  }

 private:
  const TableShape* shape_;
  std::vector<RowValue> values_;
  std::vector<std::string> bytes_;
};

// The rows of every page of the file, by table: each record tried as a row of every table, in the
// shapes the damaged file gave (where it still said) and the fresh one has.
std::vector<std::vector<PageRow>> ReadPages(const std::filesystem::path& file,
                                            const std::vector<TableShape>& found,
                                            const std::vector<TableShape>& wanted) {
  std::vector<std::pair<const TableShape*, size_t>> shapes;
  for (size_t table = 0; table < wanted.size(); ++table) {
    if (const TableShape* before = TableNamed(found, wanted[table].name)) shapes.emplace_back(before, table);
    shapes.emplace_back(&wanted[table], table);
  }
  std::vector<std::vector<PageRow>> rows(wanted.size());
  std::vector<RowValue> row;
  StorePages::Read(file).ForEachRecord([&](const StorePages::Record& record) {
    for (const auto& [shape, table] : shapes) {
      if (!RowOf(*shape, record, row)) continue;
      rows[table].emplace_back(*shape, row);
      return;
    }
  });
  return rows;
}

// Every table in the fresh store's order (a row another refers to comes first): what SQLite reads,
// then, where `pages` were read, the rows of the table's pages it did not reach.
bool CopyTables(sqlite3* damaged, const std::vector<TableShape>& found, const std::vector<TableShape>& wanted,
                const std::vector<std::vector<PageRow>>* pages, sqlite3* fresh, Salvaged& salvaged) {
  bool whole = damaged != nullptr;
  for (size_t table = 0; table < wanted.size(); ++table) {
    const TableShape* from = TableNamed(found, wanted[table].name);
    if (from != nullptr) whole = CopyTable(damaged, *from, fresh, wanted[table], salvaged) && whole;
    if (pages == nullptr) continue;
    Inserter inserter(fresh, wanted[table]);
    for (const PageRow& row : (*pages)[table])
      salvaged.rows += inserter.Insert(row.shape(), row.values());
  }
  return whole;
}

}  // namespace

Salvaged Salvage(sqlite3* damaged, const std::filesystem::path& file, sqlite3* fresh) {
  std::vector<TableShape> found;
  std::vector<TableShape> wanted;
  if (!TableShape::Read(fresh, wanted).ok()) return {};
  if (damaged != nullptr && !TableShape::Read(damaged, found).ok()) {
    found.clear();
    damaged = nullptr;
  }
  Salvaged salvaged;
  sqlite3_exec(fresh, "BEGIN", nullptr, nullptr, nullptr);
  // The pages are read only when SQLite could not read every table whole, and then the copy starts
  // again, so that each table's rows from its pages come before the tables that refer to them.
  if (!CopyTables(damaged, found, wanted, nullptr, fresh, salvaged) && !file.empty()) {
    sqlite3_exec(fresh, "ROLLBACK", nullptr, nullptr, nullptr);
    const std::vector<std::vector<PageRow>> pages = ReadPages(file, found, wanted);
    salvaged = {};
    sqlite3_exec(fresh, "BEGIN", nullptr, nullptr, nullptr);
    CopyTables(damaged, found, wanted, &pages, fresh, salvaged);
  }
  sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr);
  return salvaged;
}

}  // namespace engine::sqlite
