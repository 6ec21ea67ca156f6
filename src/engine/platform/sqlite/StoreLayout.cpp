/*
 * Checks a SQLite file against the tables a schema describes and brings it up to them. Prepare
 * comes first on a connection, because the checks and triggers built here call the checksum
 * function it adds; Verify then only reads, and Fit makes its changes inside one transaction. The
 * expected table shapes come from running the schema in a scratch in-memory database and are
 * compared by name with the shapes read from the file. Failures travel as Outcome values, and the
 * first one ends the work.
 */
#include "engine/platform/sqlite/StoreLayout.hpp"

#include <algorithm>
#include <utility>

#include "engine/platform/sqlite/RowChecksum.hpp"
#include "engine/platform/sqlite/SqliteStatement.hpp"

namespace engine::sqlite {
namespace {

// Runs each statement of `sql` in turn up to the first that fails, so a whole schema fits in one
// call; rows a statement returns are dropped.
Outcome Run(sqlite3* db, const std::string& sql) {
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  return code == SQLITE_OK ? Outcome{} : Outcome::Of(db, code);
}

// The result points into `tables`, so it holds only until that vector changes; null when no table
// has the name.
const TableShape* Named(const std::vector<TableShape>& tables, const std::string& name) {
  for (const TableShape& table : tables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

// The trigger that writes the checksum of every row an insert or an update of its values leaves, unless
// the statement wrote the right one itself (which saves it a second write).
std::string ChecksumTrigger(const TableShape& table, bool onUpdate) {
  const std::string name = Quoted(table.name + (onUpdate ? "_checksum_update" : "_checksum_insert"));
  const std::string event = onUpdate ? "UPDATE OF " + table.ColumnList() : std::string("INSERT");
  const std::string checksum = table.ChecksumOf("NEW.");
  // IS NOT also fires when the statement left the checksum NULL, where <> would yield NULL and
  // skip the row. The trigger's own UPDATE stores the very value the WHEN compares with, so it
  // cannot set itself off again.
  return "CREATE TRIGGER " + name + " AFTER " + event + " ON " + Quoted(table.name) + " WHEN NEW." +
         Quoted(kChecksumColumn) + " IS NOT " + checksum + " BEGIN UPDATE " + Quoted(table.name) + " SET " +
         Quoted(kChecksumColumn) + " = " + checksum + " WHERE " + table.SameKey("NEW.") + "; END";
}

// Compares the stored trigger text with the text wanted now, so a trigger is remade when the
// table's columns change and left alone, without a write, when nothing did.
Outcome KeepTrigger(sqlite3* db, const TableShape& table, bool onUpdate) {
  // Unquoted, since it is bound as a value below; it must stay the same name that ChecksumTrigger
  // builds.
  const std::string name = table.name + (onUpdate ? "_checksum_update" : "_checksum_insert");
  const std::string wanted = ChecksumTrigger(table, onUpdate);
  int code = SQLITE_OK;
  std::string sql;
  {
    // Scoped so that the statement is gone before DROP TRIGGER, which SQLite refuses while a read
    // of the schema table is still open.
    Statement stored(db, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
    stored.Bind(1, name);
    code = stored.Step();
    if (code == SQLITE_ROW) sql = stored.Text(0);
  }
  if (code == SQLITE_ROW && sql == wanted) return {};
  if (code != SQLITE_ROW && code != SQLITE_DONE) return Outcome::Of(db, code);
  if (code == SQLITE_ROW) {
    if (Outcome dropped = Run(db, "DROP TRIGGER " + Quoted(name)); !dropped.ok()) return dropped;
  }
  return Run(db, wanted);
}

}  // namespace

StoreLayout::StoreLayout(std::string what, std::string schema, std::string eachConnection)
    : what_(std::move(what)), schema_(std::move(schema)), eachConnection_(std::move(eachConnection)) {}

// Made when first needed: a store that starts empty never needs it.
const std::vector<TableShape>& StoreLayout::tables() const {
  if (tables_) return *tables_;
  // Filled in before the schema runs, so a broken schema is remembered as an empty list, which
  // Verify turns into an error, and is not tried again.
  tables_.emplace();
  sqlite3* model = nullptr;
  if (sqlite3_open_v2(":memory:", &model, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      Run(model, schema_).ok())
    TableShape::Read(model, *tables_);
  // SQLite wants the handle closed even when opening it failed.
  sqlite3_close(model);
  return *tables_;
}

Outcome StoreLayout::Prepare(sqlite3* db) const {
  if (!AddRowChecksumFunction(db)) return Outcome::Of(db, sqlite3_errcode(db));
  if (Outcome erasing = Run(db, "PRAGMA secure_delete = ON"); !erasing.ok()) return erasing;
  return eachConnection_.empty() ? Outcome{} : Run(db, eachConnection_);
}

// One table of the layout with the same key and rowid kind is enough to recognise the store;
// missing ones are passed over, as Fit adds them. A table of the same name with another key rules
// the file out, even if others match.
Outcome StoreLayout::Recognise(sqlite3* db, const std::vector<TableShape>& found) const {
  const Outcome otherData{SQLITE_FORMAT, "it holds other data than " + what_};
  bool ours = false;
  for (const TableShape& wanted : tables()) {
    const TableShape* table = Named(found, wanted.name);
    if (table == nullptr) continue;
    if (table->withoutRowid != wanted.withoutRowid || table->key != wanted.key) return otherData;
    ours = true;
  }
  if (ours) return {};
  Statement objects(db, "SELECT count(*) FROM sqlite_master");
  const int code = objects.Step();
  if (code != SQLITE_ROW) return Outcome::Of(db, code);
  // No match at all is accepted only from a database without a single object, which is a new
  // store.
  return objects.Int(0) == 0 ? Outcome{} : otherData;
}

Outcome StoreLayout::Verify(sqlite3* db) const {
  if (tables().empty()) return {SQLITE_MISUSE, "the layout of " + what_ + " is broken"};
  // The first read of the file: one that is no database fails here.
  Statement check(db, "PRAGMA integrity_check(1)");
  int code = check.Step();
  if (code != SQLITE_ROW) return Outcome::Of(db, code);
  if (std::string verdict = check.Text(0); verdict != "ok") {
    // "*** in database main ***\nPage 2: ..." is one line in the log.
    if (const size_t named = verdict.find("***\n"); verdict.starts_with("***") && named != std::string::npos)
      verdict.erase(0, named + 4);
    // In the example the second "***" starts at 21, so 25 characters go and the line begins with
    // "Page 2".
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    return {SQLITE_CORRUPT, "its integrity check says: " + verdict};
  }
  std::vector<TableShape> found;
  if (Outcome read = TableShape::Read(db, found); !read.ok()) return read;
  if (Outcome recognised = Recognise(db, found); !recognised.ok()) return recognised;
  for (const TableShape& table : found) {
    // A table without checksums is one Fit has yet to give them, and tables outside the layout are
    // not judged.
    if (!table.checksummed || Named(tables(), table.name) == nullptr) continue;
    Statement wrong(
        db, ("SELECT count(*) FROM " + Quoted(table.name) + " WHERE NOT (" + table.ChecksumHolds() + ")")
                .c_str());
    code = wrong.Step();
    if (code != SQLITE_ROW) return Outcome::Of(db, code);
    if (const int64_t rows = wrong.Int(0); rows > 0) {
      return {SQLITE_CORRUPT, std::to_string(rows) + (rows == 1 ? " row" : " rows") + " of its table " +
                                  table.name + (rows == 1 ? " fails its checksum" : " fail their checksum")};
    }
  }
  return {};
}

Outcome StoreLayout::Fit(sqlite3* db) const {
  // A plain BEGIN takes no write lock until something writes, so a file already up to date is only
  // read.
  if (Outcome begun = Run(db, "BEGIN"); !begun.ok()) return begun;
  std::vector<TableShape> found;
  Outcome outcome = TableShape::Read(db, found);
  // A store that starts empty gets the schema's tables, every one of them the layout's.
  const bool empty = found.empty();
  if (outcome.ok() && !empty) outcome = Recognise(db, found);
  // The columns first: an index of the schema may name one that a table of an older build lacks.
  std::vector<std::string> grown;  // tables that got columns, whose checksums now cover more
  for (const TableShape& wanted : empty ? found : tables()) {
    if (!outcome.ok()) break;
    // A table the file lacks is skipped here, because the schema run below creates it with all its
    // columns.
    const TableShape* before = Named(found, wanted.name);
    bool added = false;
    if (before != nullptr) outcome = AddColumns(db, wanted, *before, added);
    if (added) grown.push_back(wanted.name);
  }
  if (outcome.ok()) outcome = Run(db, schema_);
  if (outcome.ok()) outcome = TableShape::Read(db, found);
  for (const TableShape& wanted : empty ? found : tables()) {
    if (!outcome.ok()) break;
    const TableShape* table = Named(found, wanted.name);
    if (table == nullptr) {
      outcome = {SQLITE_FORMAT, "its table " + wanted.name + " cannot be made"};
    } else {
      // Tables the schema has just made pass through here too: they have no checksum column yet,
      // so they get it and their triggers the same way as old ones.
      outcome = AddChecksums(db, *table, std::find(grown.begin(), grown.end(), table->name) != grown.end());
    }
  }
  if (outcome.ok()) outcome = Run(db, "COMMIT");
  // Some errors, a full disk for one, make SQLite roll back by itself; autocommit is 0 only while
  // the transaction is still open. The first failure stays the outcome.
  if (!outcome.ok() && sqlite3_get_autocommit(db) == 0) Run(db, "ROLLBACK");
  return outcome;
}

// Sets `added` but never clears it, so the caller starts it at false. Columns found beyond the
// wanted ones are left as they are.
Outcome StoreLayout::AddColumns(sqlite3* db, const TableShape& wanted, const TableShape& found,
                                bool& added) const {
  for (const TableShape::Column& column : wanted.columns) {
    if (found.Find(column.name) != nullptr) continue;
    // Existing rows would have no value for such a column, and SQLite refuses to add it.
    if (column.notNull && column.defaultValue.empty())
      return {SQLITE_FORMAT, "its table " + wanted.name + " lacks the column " + column.name};
    std::string sql =
        "ALTER TABLE " + Quoted(wanted.name) + " ADD COLUMN " + Quoted(column.name) + " " + column.type;
    if (column.notNull) sql += " NOT NULL";
    if (!column.defaultValue.empty()) sql += " DEFAULT " + column.defaultValue;
    if (Outcome altered = Run(db, sql); !altered.ok()) return altered;
    added = true;
  }
  return {};
}

// A table of an older build gets its checksums here, once (and again when it gets columns): they vouch
// for the rows as they are now, which the integrity check has just passed.
Outcome StoreLayout::AddChecksums(sqlite3* db, const TableShape& table, bool grown) const {
  // With `grown` the column exists but its sums were made without the new columns, so every row is
  // summed again; otherwise Verify would count those rows as damaged at the next opening.
  if (!table.checksummed || grown) {
    Outcome added = table.checksummed ? Outcome{}
                                      : Run(db, "ALTER TABLE " + Quoted(table.name) + " ADD COLUMN " +
                                                    Quoted(kChecksumColumn) + " INTEGER");
    if (added.ok())
      added = Run(db, "UPDATE " + Quoted(table.name) + " SET " + Quoted(kChecksumColumn) + " = " +
                          table.ChecksumOf());
    if (!added.ok()) return added;
  }
  Outcome kept = KeepTrigger(db, table, false);
  return kept.ok() ? KeepTrigger(db, table, true) : kept;
}

}  // namespace engine::sqlite
