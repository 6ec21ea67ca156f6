#include "engine/platform/Preferences.hpp"

#include <sqlite3.h>

#include <array>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

constexpr const char* kFileName = "preferences.sqlite";
// Opening may have to wait for another connection to finish recovering the write-ahead log.
constexpr int kOpenWaitMilliseconds = 1000;

// Values keep their SQLite type (the value column has no affinity): INTEGER for ints, TEXT for
// strings. Without a rowid the key order is the only tree.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Whether a failure to open says something about the file rather than about its surroundings:
// a store held by another process or a lack of memory is no reason to set the file aside.
bool MeansDamaged(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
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

}  // namespace

// One open store file with its prepared statements.
struct Preferences::Database {
  struct Failure {
    int code = SQLITE_OK;
    std::string message;
  };

  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  std::string lastError;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    for (sqlite3_stmt* statement : {begin, commit, rollback, upsert, erase, eraseAll})
      sqlite3_finalize(statement);
    sqlite3_close_v2(db);
  }

  // Opens (creating where missing) and reads every entry into `values`. Entries whose value is
  // neither a 32-bit integer nor text are counted in `foreign` and left alone.
  static std::unique_ptr<Database> Open(const std::filesystem::path& file, Table& values, size_t& foreign,
                                        Failure& failure) {
    auto database = std::make_unique<Database>();
    foreign = 0;
    if (!database->Connect(file, failure) || !database->Prepare(failure) ||
        !database->Load(values, foreign, failure)) {
      return nullptr;
    }
    return database;
  }

  bool Fail(Failure& failure, int code, std::string message = {}) const {
    failure.code = code;
    failure.message = message.empty() ? std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)) : message;
    return false;
  }

  bool Connect(const std::filesystem::path& file, Failure& failure) {
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return Fail(failure, code);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenWaitMilliseconds);
    // Nothing is changed in the file before it is known to be ours: a file that is set aside
    // stays exactly as it was found.
    return EnsureTable(failure) && Configure(file, failure);
  }

  // A file with no objects gets the table; one with anything else must have ours, exactly. The
  // first read also checks the header, so a file that is no database fails here.
  bool EnsureTable(Failure& failure) {
    std::string objects;
    int code = QueryText("SELECT count(*) FROM sqlite_master", objects);
    if (code != SQLITE_OK) return Fail(failure, code);
    if (objects == "0") {
      code = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
      return code == SQLITE_OK || Fail(failure, code);
    }
    sqlite3_stmt* columns = nullptr;
    code = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('preferences') ORDER BY cid", -1,
                              &columns, nullptr);
    if (code != SQLITE_OK) return Fail(failure, code);
    std::string layout;
    while ((code = sqlite3_step(columns)) == SQLITE_ROW) {
      layout += reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
      layout += sqlite3_column_int(columns, 1) == 1 ? "* " : " ";
    }
    sqlite3_finalize(columns);
    if (code != SQLITE_DONE) return Fail(failure, code);
    if (layout != "key* value ") return Fail(failure, SQLITE_FORMAT, "it holds other data than preferences");
    return true;
  }

  bool Configure(const std::filesystem::path& file, Failure& failure) {
    std::string mode;
    int code = QueryText("PRAGMA journal_mode = WAL", mode);
    if (code != SQLITE_OK) return Fail(failure, code);
    if (mode != "wal")
      Log::Warning("the preference store " + file.string() + " runs without a write-ahead log");
    // In WAL mode NORMAL syncs only at checkpoints: a commit is in the log file once the
    // transaction ends, which survives the process being killed (a power cut may lose the last
    // commits but never corrupts the file).
    code = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return code == SQLITE_OK || Fail(failure, code);
  }

  bool Prepare(Failure& failure) {
    const std::array<std::pair<sqlite3_stmt**, const char*>, 6> statements{{
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&upsert,
         "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&erase, "DELETE FROM preferences WHERE key = ?1"},
        {&eraseAll, "DELETE FROM preferences"},
    }};
    for (const auto& [statement, sql] : statements) {
      const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (code != SQLITE_OK) return Fail(failure, code);
    }
    return true;
  }

  bool Load(Table& values, size_t& foreign, Failure& failure) {
    sqlite3_stmt* select = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &select, nullptr);
    if (code != SQLITE_OK) return Fail(failure, code);
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
      const int type = sqlite3_column_type(select, 1);
      const sqlite3_int64 number = sqlite3_column_int64(select, 1);
      if (type == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
          number <= std::numeric_limits<int32_t>::max()) {
        values.insert_or_assign(std::move(key), Value(static_cast<int32_t>(number)));
      } else if (type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        values.insert_or_assign(
            std::move(key), Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 1)))));
      } else {
        ++foreign;
      }
    }
    sqlite3_finalize(select);
    if (code != SQLITE_DONE) {
      values.clear();
      return Fail(failure, code);
    }
    // From here on a commit never waits: a store busy elsewhere is retried at the next frame.
    sqlite3_busy_timeout(db, 0);
    return true;
  }

  int QueryText(const char* sql, std::string& text) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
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
  int Run(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE && lastError.empty()) lastError = sqlite3_errmsg(db);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code;
  }

  static void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  int WriteEntry(const Table& values, const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) {
      BindText(erase, 1, key);
      return Run(erase);
    }
    BindText(upsert, 1, key);
    if (const auto* number = std::get_if<int32_t>(&found->second)) {
      sqlite3_bind_int(upsert, 2, *number);
    } else {
      BindText(upsert, 2, std::get<std::string>(found->second));
    }
    return Run(upsert);
  }

  // One transaction: everything or, on failure, nothing.
  bool Write(const Table& values, const KeySet& dirty, bool cleared, std::string& error) {
    lastError.clear();
    int code = Run(begin);
    if (code == SQLITE_DONE && cleared) code = Run(eraseAll);
    for (auto key = dirty.begin(); code == SQLITE_DONE && key != dirty.end(); ++key)
      code = WriteEntry(values, *key);
    if (code == SQLITE_DONE) code = Run(commit);
    if (code == SQLITE_DONE) return true;
    error = lastError;
    if (sqlite3_get_autocommit(db) == 0) Run(rollback);
    return false;
  }
};

Preferences::Preferences(World& world) {
  if (!world.options().dataDir.empty()) OpenFile(world.options().dataDir);
}

Preferences::~Preferences() {
  Commit();
  if (database_ && (!dirty_.empty() || cleared_))
    Log::Error("the last preference changes could not be saved to " + file_.string());
}

void Preferences::OpenFile(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Log::Error("cannot create the data folder " + folder.string() + " (" + error.message() +
               "); preferences are kept in memory only");
    return;
  }
  file_ = folder / kFileName;
  const bool existed = std::filesystem::exists(file_, error);
  size_t foreign = 0;
  Database::Failure failure;
  database_ = Database::Open(file_, values_, foreign, failure);
  if (!database_ && existed && MeansDamaged(failure.code) && SetAside(failure.message)) {
    database_ = Database::Open(file_, values_, foreign, failure);
  }
  if (!database_) {
    if (!file_.empty()) {
      Log::Error("cannot open the preference store " + file_.string() + " (" + failure.message +
                 "); preferences are kept in memory only");
    }
    file_.clear();
    return;
  }
  if (foreign > 0) {
    Log::Error("the preference store " + file_.string() + " has " + std::to_string(foreign) +
               " entries of an unknown type; they were ignored");
  }
}

// Moves a file that cannot be read out of the way (never deleting it) so that a fresh store can
// take its place. The write-ahead log goes with it: replayed into a fresh file it would corrupt it.
bool Preferences::SetAside(const std::string& reason) {
  const std::filesystem::path aside = AsideName(file_);
  std::error_code error;
  std::filesystem::rename(file_, aside, error);
  if (error) {
    Log::Error("the preference store " + file_.string() + " cannot be read (" + reason + ") nor set aside (" +
               error.message() + "); preferences are kept in memory only");
    file_.clear();
    return false;
  }
  std::filesystem::rename(WithSuffix(file_, "-wal"), WithSuffix(aside, "-wal"), error);
  std::filesystem::remove(WithSuffix(file_, "-wal"), error);
  std::filesystem::remove(WithSuffix(file_, "-shm"), error);
  Log::Error("the preference store " + file_.string() + " cannot be read (" + reason +
             "); it was set aside as " + aside.string() + " and a fresh store started");
  return true;
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const auto* number = std::get_if<int32_t>(&found->second);
  return number ? *number : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::string(defaultValue);
  const auto* text = std::get_if<std::string>(&found->second);
  return text ? *text : std::string(defaultValue);
}

// An unchanged value is not written again, so game code may set a value every frame for free.
void Preferences::SetInt(std::string_view key, int32_t value) {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), value);
  } else if (auto* number = std::get_if<int32_t>(&found->second)) {
    if (*number == value) return;
    *number = value;
  } else {
    found->second = value;
  }
  MarkDirty(key);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else if (auto* text = std::get_if<std::string>(&found->second)) {
    if (*text == value) return;
    text->assign(value);
  } else {
    found->second.emplace<std::string>(value);
  }
  MarkDirty(key);
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  MarkDirty(key);
}

void Preferences::DeleteAll() {
  values_.clear();
  dirty_.clear();
  cleared_ = true;
}

void Preferences::MarkDirty(std::string_view key) {
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void Preferences::Commit() {
  if (dirty_.empty() && !cleared_) return;
  if (database_) {
    std::string error;
    if (!database_->Write(values_, dirty_, cleared_, error)) {
      if (!failing_) {
        Log::Error("cannot save preferences to " + file_.string() + " (" + error +
                   "); they are kept and saved at the next commit");
      }
      failing_ = true;
      return;
    }
    if (failing_) Log::Info("preferences are saved to " + file_.string() + " again");
    failing_ = false;
  }
  dirty_.clear();
  cleared_ = false;
}

void Preferences::EndFrame(World&) {
  Commit();
}

}  // namespace engine
