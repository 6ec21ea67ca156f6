#include "app/backend/Store.hpp"
#include "engine/platform/sqlite/SqliteStatement.hpp"
#include "engine/platform/sqlite/SqliteTransaction.hpp"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <limits>
#include <utility>

#include "engine/platform/crypto/SecureRandom.hpp"
#include "engine/platform/sqlite/StoreLayout.hpp"

namespace backend {
namespace {

constexpr int kBusyWaitMilliseconds = 2000;
constexpr size_t kSigningKeyBytes = 32;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY NOT NULL,
  device_id TEXT NOT NULL UNIQUE,
  display_name TEXT UNIQUE COLLATE NOCASE,
  created INTEGER NOT NULL,
  last_login INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics (
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  PRIMARY KEY (player_id, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS statistics_board ON statistics (name, value DESC, reached ASC);
CREATE TABLE IF NOT EXISTS analytics_events (
  id INTEGER PRIMARY KEY,
  game_key TEXT NOT NULL,
  received INTEGER NOT NULL,
  event TEXT NOT NULL);
)";

using engine::sqlite::Statement;
using engine::sqlite::Transaction;

std::string HexUpper(const unsigned char* bytes, size_t size) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xf];
  }
  return text;
}

// A player id as the hosted service makes them: 16 upper-case hex digits.
std::optional<std::string> NewPlayerId() {
  std::array<unsigned char, 8> bytes{};
  if (!engine::SecureRandom::Fill(bytes)) return std::nullopt;
  return HexUpper(bytes.data(), bytes.size());
}

}  // namespace

std::unique_ptr<Store> Store::Open(const std::filesystem::path& file, std::string& error, Report report) {
  std::unique_ptr<Store> store(new Store());
  engine::sqlite::StoreFile::Options options;
  options.openWaitMilliseconds = kBusyWaitMilliseconds;
  options.useWaitMilliseconds = kBusyWaitMilliseconds;
  options.openFlags = SQLITE_OPEN_FULLMUTEX;
  options.report = report ? std::move(report) : [](const std::string& line) {
    std::fprintf(stderr, "skirmish-backend: %s\n", line.c_str());
  };
  const engine::sqlite::StoreFile::Opened opened = store->db_.Open(
      file, engine::sqlite::StoreLayout("the backend store", kSchema, "PRAGMA foreign_keys = ON"),
      std::move(options));
  if (opened.state != engine::sqlite::StoreFile::State::Writable &&
      opened.state != engine::sqlite::StoreFile::State::InMemory) {
    error = "cannot open the backend store " + file.string() + ": " + opened.why.message;
    return nullptr;
  }
  Statement last(store->db_, "SELECT COALESCE(MAX(reached), 0) FROM statistics");
  if (last.Step() == SQLITE_ROW) store->reached_ = last.Int(0);
  return store;
}

Store::~Store() = default;

std::optional<std::string> Store::SigningKey(std::string& error) {
  std::lock_guard lock(mutex_);
  Statement read(db_, "SELECT value FROM meta WHERE key = 'ticket_key'");
  if (read.Step() == SQLITE_ROW) {
    std::string key = read.Blob(0);
    if (key.size() == kSigningKeyBytes) return key;
    error = "the store's ticket signing key is damaged";
    return std::nullopt;
  }
  std::string key(kSigningKeyBytes, '\0');
  if (!engine::SecureRandom::Fill(std::span(reinterpret_cast<unsigned char*>(key.data()), key.size()))) {
    error = "the secure random source failed";
    return std::nullopt;
  }
  Statement write(db_, "INSERT INTO meta (key, value) VALUES ('ticket_key', ?1)");
  write.BindBlob(1, key.data(), key.size());
  if (write.Step() != SQLITE_DONE) {
    error = std::string("cannot keep the ticket signing key: ") + sqlite3_errmsg(db_);
    return std::nullopt;
  }
  return key;
}

std::optional<Store::Player> Store::LogIn(const std::string& deviceId, bool create, int64_t now,
                                          std::string& error) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  Player player;
  {
    Statement find(db_, "SELECT id, last_login FROM players WHERE device_id = ?1");
    find.Bind(1, deviceId);
    if (find.Step() == SQLITE_ROW) {
      player.id = find.Text(0);
      player.lastLogin = find.Int(1);
    }
  }
  if (player.id.empty()) {
    if (!create) return std::nullopt;
    std::optional<std::string> id = NewPlayerId();
    if (!id) {
      error = "the secure random source failed";
      return std::nullopt;
    }
    Statement insert(db_, "INSERT INTO players (id, device_id, created) VALUES (?1, ?2, ?3)");
    insert.Bind(1, *id).Bind(2, deviceId).Bind(3, now);
    if (insert.Step() != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      return std::nullopt;
    }
    player.id = *id;
    player.newlyCreated = true;
  }
  Statement touch(db_, "UPDATE players SET last_login = ?1 WHERE id = ?2");
  touch.Bind(1, now).Bind(2, player.id);
  if (touch.Step() != SQLITE_DONE || !transaction.Commit()) {
    error = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  return player;
}

bool Store::PlayerExists(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT 1 FROM players WHERE id = ?1");
  find.Bind(1, playerId);
  return find.Step() == SQLITE_ROW;
}

Store::Outcome Store::SetDisplayName(const std::string& playerId, const std::string& name) {
  std::lock_guard lock(mutex_);
  Statement update(db_, "UPDATE players SET display_name = ?1 WHERE id = ?2");
  update.Bind(1, name).Bind(2, playerId);
  const int result = update.Step();
  if (result == SQLITE_CONSTRAINT || sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE)
    return Outcome::NameTaken;
  if (result != SQLITE_DONE) return Outcome::Failed;
  return sqlite3_changes(db_) == 1 ? Outcome::Done : Outcome::NoSuchPlayer;
}

std::string Store::DisplayNameOf(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT display_name FROM players WHERE id = ?1");
  find.Bind(1, playerId);
  return find.Step() == SQLITE_ROW ? find.Text(0) : std::string();
}

Store::Outcome Store::UpdateStatistic(const std::string& playerId, const std::string& name, int32_t value,
                                      Aggregation aggregation) {
  size_t failed = 0;
  return UpdateStatistics(playerId, {{name, value, aggregation}}, failed);
}

Store::Outcome Store::UpdateStatistics(const std::string& playerId,
                                       const std::vector<StatisticUpdate>& updates, size_t& failed) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  int64_t reached = reached_;
  for (failed = 0; failed < updates.size(); ++failed) {
    const Outcome outcome = UpdateLocked(playerId, updates[failed], reached);
    if (outcome != Outcome::Done) return outcome;  // the transaction rolls back
  }
  if (!transaction.Commit()) return Outcome::Failed;
  reached_ = reached;
  return Outcome::Done;
}

Store::Outcome Store::UpdateLocked(const std::string& playerId, const StatisticUpdate& update,
                                   int64_t& reached) {
  const std::string& name = update.name;
  const int32_t value = update.value;
  std::optional<int64_t> stored;
  {
    Statement find(db_, "SELECT value FROM statistics WHERE player_id = ?1 AND name = ?2");
    find.Bind(1, playerId).Bind(2, name);
    if (find.Step() == SQLITE_ROW) stored = find.Int(0);
  }
  int64_t next = value;
  if (stored) {
    switch (update.aggregation) {
      case Aggregation::Last:
        break;
      case Aggregation::Min:
        next = std::min<int64_t>(*stored, value);
        break;
      case Aggregation::Max:
        next = std::max<int64_t>(*stored, value);
        break;
      case Aggregation::Sum:
        next = *stored + value;
        if (next > std::numeric_limits<int32_t>::max() || next < std::numeric_limits<int32_t>::min())
          return Outcome::Overflow;
        break;
    }
    if (next == *stored) return Outcome::Done;  // unchanged: it keeps its place among equals
  }
  Statement write(
      db_,
      "INSERT INTO statistics (player_id, name, value, reached) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, reached = excluded.reached");
  write.Bind(1, playerId).Bind(2, name).Bind(3, next).Bind(4, reached + 1);
  if (write.Step() != SQLITE_DONE) {
    return sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_FOREIGNKEY ? Outcome::NoSuchPlayer
                                                                         : Outcome::Failed;
  }
  ++reached;
  return Outcome::Done;
}

std::vector<Store::Entry> Store::Top(const std::string& name, int32_t start, int32_t count) {
  std::lock_guard lock(mutex_);
  return TopLocked(name, start, count);
}

std::vector<Store::Entry> Store::TopLocked(const std::string& name, int32_t start, int32_t count) {
  Statement query(
      db_,
      // The window is cut from the board's index alone; only its own rows then look up their names.
      "SELECT s.player_id, p.display_name, s.value FROM (SELECT player_id, value, reached FROM statistics "
      "WHERE name = ?1 ORDER BY value DESC, reached ASC LIMIT ?2 OFFSET ?3) s "
      "JOIN players p ON p.id = s.player_id ORDER BY s.value DESC, s.reached ASC");
  query.Bind(1, name).Bind(2, count).Bind(3, start);
  std::vector<Entry> entries;
  while (query.Step() == SQLITE_ROW) {
    entries.push_back({query.Text(0), query.Text(1), static_cast<int32_t>(query.Int(2)),
                       start + static_cast<int32_t>(entries.size())});
  }
  return entries;
}

std::vector<Store::Entry> Store::Around(const std::string& name, const std::string& playerId, int32_t count) {
  std::lock_guard lock(mutex_);
  Statement own(db_, "SELECT value, reached FROM statistics WHERE player_id = ?1 AND name = ?2");
  own.Bind(1, playerId).Bind(2, name);
  if (own.Step() != SQLITE_ROW) return {};
  // Two ranges of the board's index rather than one condition with OR, which SQLite would scan.
  Statement higher(db_, "SELECT COUNT(*) FROM statistics WHERE name = ?1 AND value > ?2");
  higher.Bind(1, name).Bind(2, own.Int(0));
  Statement earlier(db_, "SELECT COUNT(*) FROM statistics WHERE name = ?1 AND value = ?2 AND reached < ?3");
  earlier.Bind(1, name).Bind(2, own.Int(0)).Bind(3, own.Int(1));
  if (higher.Step() != SQLITE_ROW || earlier.Step() != SQLITE_ROW) return {};
  const int64_t rank = higher.Int(0) + earlier.Int(0);
  // Centred on the player; at the end of the board the window slides back so that it stays full.
  int64_t start = std::max<int64_t>(0, rank - (count - 1) / 2);
  std::vector<Entry> entries = TopLocked(name, static_cast<int32_t>(start), count);
  const auto missing = static_cast<int64_t>(count) - static_cast<int64_t>(entries.size());
  if (missing <= 0 || start == 0) return entries;
  start = std::max<int64_t>(0, start - missing);
  return TopLocked(name, static_cast<int32_t>(start), count);
}

bool Store::AddEvents(const std::string& gameKey, const std::vector<std::string>& events, int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  Statement insert(db_, "INSERT INTO analytics_events (game_key, received, event) VALUES (?1, ?2, ?3)");
  for (const std::string& event : events) {
    insert.Bind(1, gameKey).Bind(2, now).Bind(3, event);
    if (insert.Step() != SQLITE_DONE) return false;
    insert.Reset();
  }
  return transaction.Commit();
}

int64_t Store::EventCount() {
  std::lock_guard lock(mutex_);
  Statement count(db_, "SELECT COUNT(*) FROM analytics_events");
  return count.Step() == SQLITE_ROW ? count.Int(0) : 0;
}

std::vector<std::string> Store::Events() {
  std::lock_guard lock(mutex_);
  Statement query(db_, "SELECT event FROM analytics_events ORDER BY id");
  std::vector<std::string> events;
  while (query.Step() == SQLITE_ROW)
    events.push_back(query.Text(0));
  return events;
}

}  // namespace backend
