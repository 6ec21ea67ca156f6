#include "engine/platform/PreferenceDatabase.hpp"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Opening may have to wait for another connection to finish recovering the write-ahead log.
constexpr int kOpenWaitMilliseconds = 1000;

// The value column has no affinity, so values keep the type they were written with. Without a rowid
// the key order is the only tree.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Only these say something about the file itself; everything else (no right to it, busy, no memory,
// a full disk) is about its surroundings and no reason to set the file aside.
PreferenceDatabase::Status StatusOf(int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return PreferenceDatabase::Status::Ok;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return PreferenceDatabase::Status::Damaged;
    default:
      return PreferenceDatabase::Status::Unavailable;
  }
}

// Whether a failure to open for writing may still leave the file readable.
bool MayStillRead(const PreferenceDatabase::Result& failure) {
  if (failure.status != PreferenceDatabase::Status::Unavailable) return false;
  switch (failure.code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    case SQLITE_IOERR:
      return failure.systemError == EACCES || failure.systemError == EPERM || failure.systemError == EROFS;
    default:
      return false;
  }
}

// A read-only URI for the file. `immutable` also reads a store whose write-ahead-log index cannot be
// made (a folder nobody may write to); SQLite then takes no locks, which is fine for a file nobody
// can write.
std::string ReadOnlyUri(const std::filesystem::path& file, bool immutable) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr std::string_view kHex = "0123456789abcdef";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

// A name next to the file that is not taken yet: "<file>.damaged-<unix time>[-<n>]".
std::filesystem::path AsideName(const std::filesystem::path& file) {
  const std::string stem = ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::filesystem::path candidate = WithSuffix(file, stem);
  std::error_code ignored;
  for (int n = 2; std::filesystem::exists(candidate, ignored); ++n)
    candidate = WithSuffix(file, stem + "-" + std::to_string(n));
  return candidate;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

std::unique_ptr<PreferenceDatabase> PreferenceDatabase::Open(const std::filesystem::path& file,
                                                             PreferenceTable& values, size_t& foreign,
                                                             Result& result) {
  std::error_code error;
  const auto type = std::filesystem::symlink_status(file, error).type();
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular &&
      type != std::filesystem::file_type::symlink) {
    result = {Status::Damaged, "it is not a file"};
    return nullptr;
  }
  PreferenceTable loaded;
  auto database = std::make_unique<PreferenceDatabase>();
  result = database->Connect(file, /*writable=*/true);
  if (result.status == Status::Ok) result = database->Load(loaded, foreign);
  if (MayStillRead(result)) {
    // Kept as the reason why nothing will be saved.
    const Result writing = result;
    for (const bool immutable : {false, true}) {
      database = std::make_unique<PreferenceDatabase>();
      result = database->Connect(ReadOnlyUri(file, immutable), /*writable=*/false);
      if (result.status == Status::Ok) result = database->Load(loaded, foreign);
      if (result.status != Status::Unavailable) break;
    }
    if (result.status == Status::Ok) result = {Status::ReadOnly, writing.message};
    if (result.status == Status::Unavailable) result = writing;
  }
  if (result.status != Status::Ok && result.status != Status::ReadOnly) return nullptr;
  if (values.empty()) {
    values.swap(loaded);
  } else {
    for (auto& [key, value] : loaded)
      values.insert_or_assign(key, std::move(value));
  }
  return database;
}

PreferenceDatabase::~PreferenceDatabase() {
  for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_, erase_, eraseAll_})
    sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

PreferenceDatabase::Result PreferenceDatabase::Connect(const std::filesystem::path& file, bool writable) {
  readOnly_ = !writable;
  const int flags =
      writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  const int code = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) return Failed(code);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kOpenWaitMilliseconds);
  // SQLite falls back to reading a file it may not write; that is the read-only path's business.
  if (writable && sqlite3_db_readonly(db_, "main") == 1)
    return Failed(SQLITE_READONLY, "no right to write it");
  Result result = EnsureTable();
  if (result.status == Status::Ok && writable) result = Configure(file);
  if (result.status == Status::Ok && writable) result = Prepare();
  return result;
}

// A file with no objects gets the table (a read-only one stays empty); one with anything else must
// have ours, exactly. The first read also checks the header, so a file that is no database fails
// here.
PreferenceDatabase::Result PreferenceDatabase::EnsureTable() {
  std::string objects;
  int code = QueryText("SELECT count(*) FROM sqlite_master", objects);
  if (code != SQLITE_OK) return Failed(code);
  if (objects == "0") {
    if (readOnly_) return {};
    code = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    return code == SQLITE_OK ? Result{} : Failed(code);
  }
  sqlite3_stmt* columns = nullptr;
  code = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('preferences') ORDER BY cid", -1,
                            &columns, nullptr);
  if (code != SQLITE_OK) return Failed(code);
  std::string layout;
  while ((code = sqlite3_step(columns)) == SQLITE_ROW) {
    layout += reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
    layout += sqlite3_column_int(columns, 1) == 1 ? "* " : " ";
  }
  sqlite3_finalize(columns);
  if (code != SQLITE_DONE) return Failed(code);
  if (layout != "key* value ") return Failed(SQLITE_FORMAT, "it holds other data than preferences");
  return {};
}

PreferenceDatabase::Result PreferenceDatabase::Configure(const std::filesystem::path& file) {
  std::string mode;
  int code = QueryText("PRAGMA journal_mode = WAL", mode);
  if (code != SQLITE_OK) return Failed(code);
  if (mode != "wal")
    Log::Warning("the preference store " + file.string() + " runs without a write-ahead log");
  // In WAL mode NORMAL syncs only at checkpoints: a commit is in the log file once the transaction
  // ends, which survives the process being killed (a power cut may lose the last commits but never
  // corrupts the file).
  code = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  return code == SQLITE_OK ? Result{} : Failed(code);
}

PreferenceDatabase::Result PreferenceDatabase::Prepare() {
  const std::array<std::pair<sqlite3_stmt**, const char*>, 6> statements{{
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
       "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
      {&erase_, "DELETE FROM preferences WHERE key = ?1"},
      {&eraseAll_, "DELETE FROM preferences"},
  }};
  for (const auto& [statement, sql] : statements) {
    const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (code != SQLITE_OK) return Failed(code);
  }
  return {};
}

PreferenceDatabase::Result PreferenceDatabase::Load(PreferenceTable& values, size_t& foreign) {
  foreign = 0;
  std::string objects;
  int code = QueryText("SELECT count(*) FROM sqlite_master WHERE name = 'preferences'", objects);
  if (code != SQLITE_OK) return Failed(code);
  if (objects == "0") return {};  // an empty file opened read-only
  sqlite3_stmt* select = nullptr;
  code = sqlite3_prepare_v2(db_, "SELECT key, value FROM preferences", -1, &select, nullptr);
  if (code != SQLITE_OK) return Failed(code);
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    const int type = sqlite3_column_type(select, 1);
    const sqlite3_int64 number = sqlite3_column_int64(select, 1);
    if (type == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
      values.insert_or_assign(std::move(key), PreferenceValue(static_cast<int32_t>(number)));
    } else if (type == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      values.insert_or_assign(
          std::move(key),
          PreferenceValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 1)))));
    } else {
      ++foreign;
    }
  }
  sqlite3_finalize(select);
  if (code != SQLITE_DONE) return Failed(code);
  // From here on a commit never waits: a store busy elsewhere is retried at the next frame.
  sqlite3_busy_timeout(db_, 0);
  return {};
}

PreferenceDatabase::Result PreferenceDatabase::Failed(int code, std::string message) const {
  const int systemError = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
  if (message.empty()) {
    message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    // "unable to open database file" alone does not say whether the file is missing or forbidden.
    if (systemError != 0 && ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR))
      message += ": " + std::string(std::strerror(systemError));
  }
  return {StatusOf(code), std::move(message), code, systemError};
}

int PreferenceDatabase::QueryText(const char* sql, std::string& text) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
  if (code != SQLITE_OK) return code;
  code = sqlite3_step(statement);
  if (code == SQLITE_ROW) {
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    text = first ? first : "";
    code = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Runs a prepared statement to its end and makes it ready for the next use.
int PreferenceDatabase::Run(sqlite3_stmt* statement) {
  const int code = sqlite3_step(statement);
  if (code != SQLITE_DONE && lastCode_ == SQLITE_OK) {
    lastCode_ = code;
    lastError_ = sqlite3_errmsg(db_);
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return code;
}

int PreferenceDatabase::WriteEntry(const PreferenceTable& values, const std::string& key) {
  const auto found = values.find(key);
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
  if (readOnly_) return {Status::ReadOnly, "opened read-only", SQLITE_READONLY};
  lastCode_ = SQLITE_OK;
  lastError_.clear();
  int code = Run(begin_);
  if (code == SQLITE_DONE && cleared) code = Run(eraseAll_);
  for (auto key = keys.begin(); code == SQLITE_DONE && key != keys.end(); ++key)
    code = WriteEntry(values, *key);
  if (code == SQLITE_DONE) code = Run(commit_);
  if (code == SQLITE_DONE) return {};
  const Result failure{StatusOf(lastCode_), lastError_, lastCode_, sqlite3_system_errno(db_)};
  if (sqlite3_get_autocommit(db_) == 0) Run(rollback_);
  return failure;
}

std::optional<std::filesystem::path> PreferenceDatabase::SetAside(const std::filesystem::path& file,
                                                                  std::string& error) {
  const std::filesystem::path aside = AsideName(file);
  std::error_code failure;
  std::filesystem::rename(file, aside, failure);
  if (failure) {
    error = failure.message();
    return std::nullopt;
  }
  std::filesystem::rename(WithSuffix(file, "-wal"), WithSuffix(aside, "-wal"), failure);
  std::filesystem::remove(WithSuffix(file, "-wal"), failure);
  std::filesystem::remove(WithSuffix(file, "-shm"), failure);
  return aside;
}

}  // namespace engine
