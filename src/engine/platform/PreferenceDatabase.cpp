/*
 * Keeps a table of preference keys and values in one SQLite file and tells the caller how each
 * access went. Open opens the file, prepares the write statements when it is writable, and loads
 * every usable row into the caller's table. Write then replays a set of changed keys in one
 * transaction, with Run stepping each statement and noting the first error. The six prepared
 * statements belong to the connection in `file_`, so they are finalized before it is replaced or
 * closed. After damage, Replace switches to a fresh file and prepares them again, and the caller
 * writes its values once more.
 */
#include "engine/platform/PreferenceDatabase.hpp"

#include <sqlite3.h>

#include <array>
#include <limits>
#include <utility>

#include "engine/platform/sqlite/Outcome.hpp"
#include "engine/platform/sqlite/StoreLayout.hpp"

namespace engine {
namespace {

// Opening may have to wait for another connection to finish recovering the write-ahead log; a commit
// never waits: a store busy elsewhere is retried at the next frame.
constexpr int kOpenWaitMilliseconds = 1000;

// The value column has no affinity, so values keep the type they were written with. Without a rowid
// the key order is the only tree.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is 5
// (SQLITE_BUSY), which is no success. IsDamage gets the full code, and whatever it does not claim
// counts as Unavailable.
PreferenceDatabase::Status StatusOf(int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return PreferenceDatabase::Status::Ok;
    default:
      return sqlite::IsDamage(code) ? PreferenceDatabase::Status::Damaged
                                    : PreferenceDatabase::Status::Unavailable;
  }
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must stay alive and
// unchanged until Run has stepped the statement and cleared its bindings.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

std::unique_ptr<PreferenceDatabase> PreferenceDatabase::Open(const std::filesystem::path& file,
                                                             PreferenceTable& values, size_t& foreign,
                                                             Result& result, Report report) {
  auto database = std::make_unique<PreferenceDatabase>();
  sqlite::StoreFile::Options options;
  options.openWaitMilliseconds = kOpenWaitMilliseconds;
  options.useWaitMilliseconds = 0;
  options.readOnlyIsEnough = true;
  options.report = std::move(report);
  const sqlite::StoreFile::Opened opened =
      database->file_.Open(file, sqlite::StoreLayout("the preference store", kSchema), std::move(options));
  // Only a writable file gets its statements prepared. In the other states they stay null, and
  // Write turns back at readOnly() before it would use them.
  switch (opened.state) {
    case sqlite::StoreFile::State::Writable:
      result = database->Prepare();
      break;
    case sqlite::StoreFile::State::ReadOnly:
      result = {Status::ReadOnly, opened.why.message, opened.why.code, true};
      break;
    case sqlite::StoreFile::State::InMemory:
      result = {Status::NotSaved, {}, 0, true};
      break;
    case sqlite::StoreFile::State::Closed:
    case sqlite::StoreFile::State::Unavailable:
      result = {Status::Unavailable, opened.why.message, opened.why.code, true};
      return nullptr;
  }
  if (result.status == Status::Unavailable) return nullptr;
  result.writeAheadLog = opened.writeAheadLog;
  // Rows go into a table of their own first, so a read that fails halfway leaves the caller's
  // values as they were.
  PreferenceTable loaded;
  if (const Result read = database->Load(loaded, foreign); read.status != Status::Ok) {
    result = read;
    return nullptr;
  }
  if (values.empty()) {
    values.swap(loaded);
  } else {
    // Where both have a key the file wins: {a: 1, b: 2} merged with a file holding {b: 3} gives
    // {a: 1, b: 3}.
    for (auto& [key, value] : loaded)
      values.insert_or_assign(key, std::move(value));
  }
  return database;
}

// Runs before the members are destroyed, so the statements are gone by the time `file_` is.
PreferenceDatabase::~PreferenceDatabase() {
  Finalize();
}

void PreferenceDatabase::Finalize() {
  // Finalizing null does nothing, and setting each pointer to null lets the destructor run this
  // again after Replace.
  for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
}

PreferenceDatabase::Result PreferenceDatabase::Prepare() {
  // BEGIN IMMEDIATE takes the write lock at once, so a store busy elsewhere fails there, before a
  // row is touched. The upsert prepares only if the connection knows row_checksum and the table
  // has a checksum column.
  const std::array<std::pair<sqlite3_stmt**, const char*>, 6> statements{{
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      // With the row's checksum, which the store's trigger would otherwise write in a second step.
      {&upsert_,
       "INSERT INTO preferences (key, value, checksum) VALUES (?1, ?2, row_checksum('preferences', ?1, ?2)) "
       "ON CONFLICT (key) DO UPDATE SET value = excluded.value, checksum = excluded.checksum"},
      {&erase_, "DELETE FROM preferences WHERE key = ?1"},
      {&eraseAll_, "DELETE FROM preferences"},
  }};
  for (const auto& [statement, sql] : statements) {
    const int code = sqlite3_prepare_v3(file_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    // Statements prepared before the failing one stay in their members until Finalize releases
    // them.
    if (code != SQLITE_OK) return Failed(code);
  }
  return {};
}

PreferenceDatabase::Result PreferenceDatabase::Load(PreferenceTable& values, size_t& foreign) {
  foreign = 0;
  sqlite3_stmt* select = nullptr;
  // A read-only file that was empty has no table yet.
  int code = sqlite3_prepare_v2(file_, "SELECT key, value FROM preferences", -1, &select, nullptr);
  // A failed prepare leaves `select` null, so there is nothing to finalize here.
  if (code != SQLITE_OK) return readOnly() ? Result{} : Failed(code);
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    // The type is asked for before the value is read, because SQLite leaves it undefined once a
    // read has converted the column.
    const int type = sqlite3_column_type(select, 1);
    const sqlite3_int64 number = sqlite3_column_int64(select, 1);
    // The range check comes before the cast, which would otherwise change the number: 2147483648
    // is one past the largest int32_t and counts as foreign.
    if (type == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
      values.insert_or_assign(std::move(key), PreferenceValue(static_cast<int32_t>(number)));
    } else if (type == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      values.insert_or_assign(
          std::move(key),
          PreferenceValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 1)))));
    } else {
      // Also reached by REAL and BLOB values. The row stays in the file until a write names its
      // key or empties the table.
      ++foreign;
    }
  }
  sqlite3_finalize(select);
  // Any end other than SQLITE_DONE means the table is incomplete, and Open then drops it.
  return code == SQLITE_DONE ? Result{} : Failed(code);
}

PreferenceDatabase::Result PreferenceDatabase::Failed(int code) const {
  const sqlite::Outcome outcome = sqlite::Outcome::Of(file_, code);
  return {StatusOf(code), outcome.message, code, true};
}

// Runs a prepared statement to its end and makes it ready for the next use.
int PreferenceDatabase::Run(sqlite3_stmt* statement) {
  const int code = sqlite3_step(statement);
  // Only the first failure is kept, with its message copied at once, since later calls on the
  // connection overwrite sqlite3_errmsg.
  if (code != SQLITE_DONE && lastCode_ == SQLITE_OK) {
    lastCode_ = code;
    lastError_ = sqlite3_errmsg(file_);
  }
  sqlite3_reset(statement);
  // Drops the pointers BindText left, which may not outlive this write.
  sqlite3_clear_bindings(statement);
  return code;
}

int PreferenceDatabase::WriteEntry(const PreferenceTable& values, const std::string& key) {
  const auto found = values.find(key);
  // A key missing from the values was deleted. If it never reached the file, the DELETE matches no
  // row and still ends in SQLITE_DONE.
  if (found == values.end()) {
    BindText(erase_, 1, key);
    return Run(erase_);
  }
  BindText(upsert_, 1, key);
  if (const auto* number = std::get_if<int32_t>(&found->second)) {
    sqlite3_bind_int(upsert_, 2, *number);
  } else {
    BindText(upsert_, 2, std::get<std::string>(found->second));
  }
  return Run(upsert_);
}

PreferenceDatabase::Result PreferenceDatabase::Write(const PreferenceTable& values, const StringHashSet& keys,
                                                     bool cleared) {
  if (readOnly()) return {Status::ReadOnly, "opened read-only", SQLITE_READONLY, true};
  lastCode_ = SQLITE_OK;
  lastError_.clear();
  // Each step runs only if the one before ended in SQLITE_DONE. Emptying comes before the keys, so
  // after DeleteAll and then SetInt("a", 1) the table holds just "a".
  int code = Run(begin_);
  if (code == SQLITE_DONE && cleared) code = Run(eraseAll_);
  for (auto key = keys.begin(); code == SQLITE_DONE && key != keys.end(); ++key)
    code = WriteEntry(values, *key);
  if (code == SQLITE_DONE) code = Run(commit_);
  if (code == SQLITE_DONE) return {};
  const Result failure{StatusOf(lastCode_), lastError_, lastCode_, true};
  // SQLite ends the transaction by itself on some errors, and a failed BEGIN never opened one;
  // ROLLBACK would then be an error of its own. Autocommit reads 0 only while a transaction is
  // still open.
  if (sqlite3_get_autocommit(file_) == 0) Run(rollback_);
  return failure;
}

PreferenceDatabase::Result PreferenceDatabase::Replace(const std::string& reason) {
  Finalize();  // no statement may outlive the connection
  file_.NoteDamage(reason);
  file_.Replace();
  if (!file_.saving()) return {Status::NotSaved, {}, 0, true};
  // The old statements went with the old connection. No rows are loaded here; the caller writes
  // its own values into the fresh file.
  return Prepare();
}

}  // namespace engine
