/*
 * Keeps players, statistics, user data, analytics events and the dashboard's counters in one
 * SQLite file. Open lays out the tables, and FillIn brings older contents up to date before the
 * store is handed out. Each public call then takes mutex_ once and works on the one connection
 * db_; helpers such as KeepTally and TopLocked lock nothing and count on the caller's lock. Writes
 * that belong together share one Transaction, which rolls back unless it is committed, so
 * returning halfway leaves the file as it was. That also keeps the counters in step with the rows
 * they count.
 */
#include "app/backend/SqliteStore.hpp"
#include "engine/platform/sqlite/SqliteStatement.hpp"
#include "engine/platform/sqlite/SqliteTransaction.hpp"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "app/backend/DisplayNames.hpp"
#include "engine/platform/crypto/SecureRandom.hpp"
#include "engine/platform/sqlite/StoreLayout.hpp"

namespace backend {
namespace {

// A call waits for a locked file with mutex_ held, so the other calls on this store wait along
// with it.
constexpr int kBusyWaitMilliseconds = 2000;
// SigningKey takes a stored key of any other length as damaged, so changing this would turn away
// existing stores.
constexpr size_t kSigningKeyBytes = 32;

// Display names are unique by name_key (DisplayNames::Key). display_name's own rule, which compares
// ASCII letters only, is from before; it stays, since a column's rule cannot go without rebuilding its
// table, and the key's implies it. name_key comes last, where an older file gets it added. The names
// still without a key (see KeyUnkeyedNames) have an index of their own, empty but for a store of an
// older build, so that looking for them costs nothing however many players there are. device_id holds
// each player's credential (StoredCredential): the column is older than the other kinds. The columns
// after name_key, after event and after reached, and the tables after analytics_events, are added to
// an older file as it opens. An event is stored once however often its client sends it: by its own id, where
// it has one. The dashboard's counters (tallies, per kind, day and key; EventTally) are kept with the events
// they count, and its players with the days they were active, so that a player counts once a day.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY NOT NULL,
  device_id TEXT NOT NULL UNIQUE,
  display_name TEXT UNIQUE COLLATE NOCASE,
  created INTEGER NOT NULL,
  last_login INTEGER NOT NULL DEFAULT 0,
  name_key TEXT,
  data_version INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
CREATE UNIQUE INDEX IF NOT EXISTS players_name_key ON players (name_key);
CREATE INDEX IF NOT EXISTS players_unkeyed ON players (created, id)
  WHERE name_key IS NULL AND display_name IS NOT NULL;
CREATE TABLE IF NOT EXISTS statistics (
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (player_id, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS statistics_board ON statistics (name, value DESC, reached ASC);
CREATE TABLE IF NOT EXISTS analytics_events (
  id INTEGER PRIMARY KEY,
  game_key TEXT NOT NULL,
  received INTEGER NOT NULL,
  event TEXT NOT NULL,
  event_uuid TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS analytics_events_uuid ON analytics_events (game_key, event_uuid);
CREATE TABLE IF NOT EXISTS user_data (
  player_id TEXT NOT NULL REFERENCES players(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  public INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY (player_id, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS tallies (
  kind TEXT NOT NULL,
  day INTEGER NOT NULL,
  key TEXT NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (kind, day, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS tally_players (
  user_id TEXT PRIMARY KEY NOT NULL,
  first_day INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS tally_player_days (
  user_id TEXT NOT NULL,
  day INTEGER NOT NULL,
  PRIMARY KEY (user_id, day)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS call_counts (
  minute INTEGER NOT NULL,
  call TEXT NOT NULL,
  bucket INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (minute, call, bucket)) WITHOUT ROWID;
)";

// Bounds what TallyOlderEvents gathers before it writes, however many events the store holds.
constexpr int64_t kEventsPerTally = 10000;

using engine::sqlite::Statement;
using engine::sqlite::Transaction;

}  // namespace

// Returns a store only when the file is open for writing, or held in memory, and FillIn has
// succeeded; otherwise `error` says why. A store that can only be read is not enough, since even a
// login writes.
std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file, std::string& error,
                                               Report report) {
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  engine::sqlite::StoreFile::Options options;
  options.openWaitMilliseconds = kBusyWaitMilliseconds;
  options.useWaitMilliseconds = kBusyWaitMilliseconds;
  // SQLite's serialized mode lets threads share the connection. mutex_ is still needed, because
  // sqlite3_changes and sqlite3_errmsg tell of the connection's latest call, whichever thread made
  // it.
  options.openFlags = SQLITE_OPEN_FULLMUTEX;
  options.report = report ? std::move(report) : [](const std::string& line) {
    std::fprintf(stderr, "skirmish-backend: %s\n", line.c_str());
  };
  // SQLite leaves foreign keys unenforced by default and has them switched on per connection.
  // UpdateLocked relies on them to recognise an unknown player.
  const engine::sqlite::StoreFile::Opened opened = store->db_.Open(
      file, engine::sqlite::StoreLayout("the backend store", kSchema, "PRAGMA foreign_keys = ON"),
      std::move(options));
  if (opened.state != engine::sqlite::StoreFile::State::Writable &&
      opened.state != engine::sqlite::StoreFile::State::InMemory) {
    error = "cannot open the backend store " + file.string() + ": " + opened.why.message;
    return nullptr;
  }
  std::lock_guard lock(store->mutex_);
  if (std::string why; !store->FillIn(why)) {
    error = "cannot bring the backend store " + file.string() + " up to date: " + why;
    return nullptr;
  }
  return store;
}

SqliteStore::~SqliteStore() = default;

// What the layout alone cannot give a store of an older build, each step idempotent, so that any
// number of processes may open one store at once: the keys of the names it holds, and the start of
// the sequence of reached values.
bool SqliteStore::FillIn(std::string& why) {
  // One transaction spans all the steps, so a failure in one of them leaves the store as it was
  // found and the next Open starts over.
  Transaction transaction(db_);
  if (KeyUnkeyedNames() && StartReachedSequence() && TallyOlderEvents() && transaction.Commit()) return true;
  why = sqlite3_errmsg(db_);  // before the roll-back clears it
  return false;
}

// Names are unique by their key. The first of the names a store holds that share a key (from before
// keys, when only ASCII letters were compared ignoring case) gets it; the others keep their names
// with no key, and get one once theirs is unique.
bool SqliteStore::KeyUnkeyedNames() {
  // Collected first, so that the updates below do not change players_unkeyed while it is being
  // read.
  std::vector<std::pair<std::string, std::string>> unkeyed;  // id and name, the oldest first
  {
    // INDEXED BY makes the statement fail if the index cannot serve it, rather than quietly read
    // through all players. The query's conditions therefore have to match the index's own.
    Statement find(db_,
                   "SELECT id, display_name FROM players INDEXED BY players_unkeyed "
                   "WHERE name_key IS NULL AND display_name IS NOT NULL "
                   "ORDER BY created, id");
    while (find.Step() == SQLITE_ROW)
      unkeyed.emplace_back(find.Text(0), find.Text(1));
  }
  // OR IGNORE passes over a row whose key is taken. Of two names that share a key, the one created
  // first gets it; the update for the second changes nothing yet still ends as SQLITE_DONE.
  Statement keep(db_, "UPDATE OR IGNORE players SET name_key = ?1 WHERE id = ?2");
  for (const auto& [id, name] : unkeyed) {
    const std::optional<std::string> key = DisplayNames::Key(name);
    if (!key) continue;
    keep.Bind(1, *key).Bind(2, id);
    if (keep.Step() != SQLITE_DONE) return false;
    keep.Reset();
  }
  return true;
}

// Ties are ordered by a number the store hands out in the same transaction as the write, so that
// every process on the store draws from one sequence. It goes on from the last number given before.
bool SqliteStore::StartReachedSequence() {
  // Writes the row only when there is none. With 41 as the highest reached value, NextReached
  // hands out 42 next; an empty table starts the sequence at 0, so its first number is 1.
  Statement start(db_,
                  "INSERT INTO meta (key, value) SELECT 'last_reached', (SELECT COALESCE(MAX(reached), 0) "
                  "FROM statistics) WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key = 'last_reached')");
  return start.Step() == SQLITE_DONE;
}

// The events and accounts a store of an older build holds, counted once, the first time a build that
// counts opens it.
bool SqliteStore::TallyOlderEvents() {
  {
    // The mark is committed together with the counts, so the older rows are counted whole or not
    // at all, and not a second time.
    Statement done(db_, "SELECT 1 FROM meta WHERE key = 'events_tallied'");
    if (done.Step() == SQLITE_ROW) return true;
  }
  EventTally tally;
  Statement read(db_, "SELECT event, received FROM analytics_events ORDER BY id");
  // Starts at 1 so that the tally is written and emptied after each full 10000 events. With 25000
  // events that happens twice, and the KeepTally at the end takes the remaining 5000.
  for (int64_t taken = 1; read.Step() == SQLITE_ROW; ++taken) {
    tally.Add(read.Text(0), read.Int(1));
    if (taken % kEventsPerTally == 0) {
      if (!KeepTally(tally)) return false;
      tally = EventTally();
    }
  }
  // Accounts are counted from the players table, not from events. Whole division of Unix seconds
  // by 86400 gives the day, so an account created at 200000 falls on day 2.
  Statement accounts(
      db_,
      "INSERT INTO tallies (kind, day, key, count) SELECT ?1, created / 86400, '', COUNT(*) "
      "FROM players GROUP BY created / 86400 ON CONFLICT (kind, day, key) DO UPDATE SET count = "
      "count + excluded.count");
  accounts.Bind(1, std::string(EventTally::kAccounts));
  Statement mark(db_, "INSERT INTO meta (key, value) VALUES ('events_tallied', 1)");
  return KeepTally(tally) && accounts.Step() == SQLITE_DONE && mark.Step() == SQLITE_DONE;
}

// Inside the caller's transaction: each session start's player new, or active that day, when it is
// the first of them; then every counter.
bool SqliteStore::KeepTally(EventTally& tally) {
  // The tables' primary keys decide who counts: a user has one row in tally_players and one per
  // day in tally_player_days. A user first seen on day 5, who starts twice that day and once on
  // day 6, is new once and active on two days.
  Statement player(db_,
                   "INSERT INTO tally_players (user_id, first_day) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
  Statement active(db_,
                   "INSERT INTO tally_player_days (user_id, day) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
  for (const EventTally::Start& start : tally.starts()) {
    for (Statement* first : {&player, &active}) {
      first->Bind(1, start.userId).Bind(2, start.day);
      if (first->Step() != SQLITE_DONE) return false;
      first->Reset();
      // DO NOTHING leaves the change count at 0 for a row that was already there, so 1 means this
      // start was the first of its kind.
      if (sqlite3_changes(db_) == 1) {
        if (first == &player) tally.AddNewPlayer(start.day);
        if (first == &active) tally.AddActivePlayer(start.day);
      }
    }
  }
  // Has to follow the loop above, which adds the new and active players to the counts written
  // here.
  Statement add(db_,
                "INSERT INTO tallies (kind, day, key, count) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (kind, day, key) DO UPDATE SET count = count + excluded.count");
  for (const auto& [key, count] : tally.counts()) {
    add.Bind(1, std::get<0>(key)).Bind(2, std::get<1>(key)).Bind(3, std::get<2>(key)).Bind(4, count);
    if (add.Step() != SQLITE_DONE) return false;
    add.Reset();
  }
  return true;
}

// Raises and reads the number in one statement, so two writers cannot draw the same one. When no
// row comes back, the sequence is started again and tried once more. The caller's transaction
// covers it, so a write that rolls back returns its number too.
std::optional<int64_t> SqliteStore::NextReached() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      Statement next(db_, "UPDATE meta SET value = value + 1 WHERE key = 'last_reached' RETURNING value");
      if (next.Step() == SQLITE_ROW) return next.Int(0);
    }
    // A store salvaged without the row starts the sequence again from its values.
    if (!StartReachedSequence()) break;
  }
  return std::nullopt;
}

// Makes the key on the first call and reads it back from then on. A damaged key is reported and
// not replaced, because a new one would void the tickets signed with the old.
std::optional<std::string> SqliteStore::SigningKey(std::string& error) {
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

// Finds the player by credential, or creates one when `create` is set, and stamps the login. An
// unknown credential without `create` returns nothing and leaves `error` as it was, which tells it
// apart from a failure.
std::optional<Store::Player> SqliteStore::LogIn(const Credential& credential, bool create, int64_t now,
                                                std::string& error) {
  if (!IsStorable(credential, error)) return std::nullopt;
  const std::string stored = StoredCredential(credential);
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  Player player;
  {
    // Read before the stamp below, so lastLogin is the login before this one.
    Statement find(db_, "SELECT id, last_login FROM players WHERE device_id = ?1");
    find.Bind(1, stored);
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
    insert.Bind(1, *id).Bind(2, stored).Bind(3, now);
    if (insert.Step() != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      return std::nullopt;
    }
    player.id = *id;
    player.newlyCreated = true;
    // The account and its counter commit together, which lets PlayerCount add up counters instead
    // of counting players.
    EventTally tally;
    tally.AddAccount(now);
    if (!KeepTally(tally)) {
      error = sqlite3_errmsg(db_);
      return std::nullopt;
    }
  }
  // Needed for a new player too, whose row starts with last_login at its default of 0.
  Statement touch(db_, "UPDATE players SET last_login = ?1 WHERE id = ?2");
  touch.Bind(1, now).Bind(2, player.id);
  if (touch.Step() != SQLITE_DONE || !transaction.Commit()) {
    error = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  return player;
}

bool SqliteStore::PlayerExists(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT 1 FROM players WHERE id = ?1");
  find.Bind(1, playerId);
  return find.Step() == SQLITE_ROW;
}

// Writes the name and its key together, and a clash on either unique column means the name is
// taken. A player's own row is no clash, so changing only the case of one's own name works.
Store::Outcome SqliteStore::SetDisplayName(const std::string& playerId, const std::string& name) {
  const std::optional<std::string> key = DisplayNames::Key(name);
  if (!key) return Outcome::Failed;
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  Statement update(db_, "UPDATE players SET display_name = ?1, name_key = ?2 WHERE id = ?3");
  update.Bind(1, name).Bind(2, *key).Bind(3, playerId);
  const int result = update.Step();
  if (result == SQLITE_CONSTRAINT || sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE)
    return Outcome::NameTaken;
  if (result != SQLITE_DONE) return Outcome::Failed;
  // Read before KeyUnkeyedNames, whose own updates would replace the count.
  if (sqlite3_changes(db_) != 1) return Outcome::NoSuchPlayer;
  // The key this player let go of may be the one a name kept without its key was waiting for.
  return KeyUnkeyedNames() && transaction.Commit() ? Outcome::Done : Outcome::Failed;
}

std::optional<Store::Account> SqliteStore::AccountOf(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT device_id, display_name, created, last_login FROM players WHERE id = ?1");
  find.Bind(1, playerId);
  if (find.Step() != SQLITE_ROW) return std::nullopt;
  // device_id holds the credential in the form StoredCredential gave it; CredentialOf turns it
  // back.
  return Account{playerId, CredentialOf(find.Text(0)), find.Text(1), find.Int(2), find.Int(3)};
}

// Looks up by key and not by display_name, so spellings that share a key find the same player. A
// name still waiting for its key is not found.
std::optional<std::string> SqliteStore::PlayerNamed(const std::string& name) {
  const std::optional<std::string> key = DisplayNames::Key(name);
  if (!key) return std::nullopt;
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT id FROM players WHERE name_key = ?1");
  find.Bind(1, *key);
  if (find.Step() != SQLITE_ROW) return std::nullopt;
  return find.Text(0);
}

std::string SqliteStore::DisplayNameOf(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT display_name FROM players WHERE id = ?1");
  find.Bind(1, playerId);
  return find.Step() == SQLITE_ROW ? find.Text(0) : std::string();
}

// Keeps all the updates or none. `failed` is the loop's own counter: if the second of three
// updates overflows, it is 1 and the first is undone. Once the loop has run through it equals
// updates.size(), even if the commit then fails.
Store::Outcome SqliteStore::UpdateStatistics(const std::string& playerId,
                                             const std::vector<StatisticUpdate>& updates, size_t& failed) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  for (failed = 0; failed < updates.size(); ++failed) {
    const Outcome outcome = UpdateLocked(playerId, updates[failed]);
    if (outcome != Outcome::Done) return outcome;  // the transaction rolls back
  }
  return transaction.Commit() ? Outcome::Done : Outcome::Failed;
}

// Merges one update into the stored value by its aggregation; with nothing stored yet, the value
// is taken as it is. Runs inside the lock and transaction of UpdateStatistics.
Store::Outcome SqliteStore::UpdateLocked(const std::string& playerId, const StatisticUpdate& update) {
  const std::string& name = update.name;
  const int32_t value = update.value;
  std::optional<int64_t> stored;
  bool storedVerified = false;
  {
    Statement find(db_, "SELECT value, verified FROM statistics WHERE player_id = ?1 AND name = ?2");
    find.Bind(1, playerId).Bind(2, name);
    if (find.Step() == SQLITE_ROW) {
      stored = find.Int(0);
      storedVerified = find.Int(1) != 0;
    }
  }
  // 64 bits wide, so that a sum can leave the 32-bit range and be caught: 2147483647 plus 1 gives
  // 2147483648, which is refused as Overflow.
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
    if (next == *stored) {  // unchanged: it keeps its place among equals
      // A verified result marks the stored value only when it is that same value. With Max and 900
      // stored, a verified 700 changes nothing, while a verified 900 sets the mark and keeps the
      // old reached number.
      if (!update.verified || storedVerified || value != *stored) return Outcome::Done;
      Statement verify(db_, "UPDATE statistics SET verified = 1 WHERE player_id = ?1 AND name = ?2");
      verify.Bind(1, playerId).Bind(2, name);
      return verify.Step() == SQLITE_DONE ? Outcome::Done : Outcome::Failed;
    }
  }
  // The mark speaks for the value stored, so the update has to be that value. With Max, a verified
  // 700 over 500 is stored as verified, and an unverified 800 after it clears the mark. A sum is
  // left out, since one replay does not show the total.
  const bool verified = update.verified && next == value && update.aggregation != Aggregation::Sum;
  // A fresh number places the player behind those who already hold the same value, as boards sort
  // equals by reached, lowest first.
  const std::optional<int64_t> reached = NextReached();
  if (!reached) return Outcome::Failed;
  Statement write(
      db_,
      "INSERT INTO statistics (player_id, name, value, reached, verified) VALUES (?1, ?2, ?3, NULLIF(?4, "
      "''), ?5) "
      "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, reached = excluded.reached, "
      "verified = excluded.verified");
  write.Bind(1, playerId).Bind(2, name).Bind(3, next).Bind(4, *reached).Bind(5, int64_t{verified ? 1 : 0});
  if (write.Step() != SQLITE_DONE) {
    // The player is not looked up beforehand; the reference to players is what reveals an unknown
    // id.
    return sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_FOREIGNKEY ? Outcome::NoSuchPlayer
                                                                         : Outcome::Failed;
  }
  return Outcome::Done;
}

std::vector<Store::Entry> SqliteStore::Top(const std::string& name, int32_t start, int32_t count) {
  std::lock_guard lock(mutex_);
  return TopLocked(name, start, count);
}

std::vector<Store::Entry> SqliteStore::TopLocked(const std::string& name, int32_t start, int32_t count) {
  // The outer ORDER BY repeats the inner one because a join promises no order of its own.
  Statement query(
      db_,
      // The window is cut from the board's index alone; only its own rows then look up their names and
      // whether they are verified.
      "SELECT s.player_id, p.display_name, s.value, t.verified FROM (SELECT player_id, value, reached FROM "
      "statistics WHERE name = ?1 ORDER BY value DESC, reached ASC LIMIT ?2 OFFSET ?3) s "
      "JOIN players p ON p.id = s.player_id JOIN statistics t ON t.player_id = s.player_id AND t.name = ?1 "
      "ORDER BY s.value DESC, s.reached ASC");
  query.Bind(1, name).Bind(2, count).Bind(3, start);
  std::vector<Entry> entries;
  while (query.Step() == SQLITE_ROW) {
    // The position counts from 0 and is `start` plus the rows already taken: with a start of 10
    // the third row gets 12. Equal values still get positions of their own.
    entries.push_back({query.Text(0), query.Text(1), static_cast<int32_t>(query.Int(2)),
                       start + static_cast<int32_t>(entries.size()), query.Int(3) != 0});
  }
  return entries;
}

// Finds the player's place by counting who is ahead, then cuts the window with TopLocked. A player
// who is not on the board gets an empty list.
std::vector<Store::Entry> SqliteStore::Around(const std::string& name, const std::string& playerId,
                                              int32_t count) {
  std::lock_guard lock(mutex_);
  Statement own(db_, "SELECT value, reached FROM statistics WHERE player_id = ?1 AND name = ?2");
  own.Bind(1, playerId).Bind(2, name);
  if (own.Step() != SQLITE_ROW) return {};
  // Two ranges of the board's index rather than one condition with OR, which SQLite would scan.
  Statement higher(db_, "SELECT COUNT(*) FROM statistics WHERE name = ?1 AND value > ?2");
  higher.Bind(1, name).Bind(2, own.Int(0));
  // An equal value is ahead only if it was reached earlier. This has to match the order TopLocked
  // sorts by, or the window would be cut around the wrong place.
  Statement earlier(db_, "SELECT COUNT(*) FROM statistics WHERE name = ?1 AND value = ?2 AND reached < ?3");
  earlier.Bind(1, name).Bind(2, own.Int(0)).Bind(3, own.Int(1));
  if (higher.Step() != SQLITE_ROW || earlier.Step() != SQLITE_ROW) return {};
  // Three higher values and one earlier equal give rank 4, counted from 0. With a count of 5 the
  // window then starts at 2 and covers 2 to 6.
  const int64_t rank = higher.Int(0) + earlier.Int(0);
  // Centred on the player; at the end of the board the window slides back so that it stays full.
  int64_t start = std::max<int64_t>(0, rank - (count - 1) / 2);
  std::vector<Entry> entries = TopLocked(name, static_cast<int32_t>(start), count);
  // On a board of 10, with the player at 9 and a count of 5, the cut from 7 finds 3 rows. Two are
  // missing, so it is made again from 5. A board shorter than the window comes back whole.
  const auto missing = static_cast<int64_t>(count) - static_cast<int64_t>(entries.size());
  if (missing <= 0 || start == 0) return entries;
  start = std::max<int64_t>(0, start - missing);
  return TopLocked(name, static_cast<int32_t>(start), count);
}

std::vector<Store::Statistic> SqliteStore::StatisticsOf(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  Statement query(db_, "SELECT name, value FROM statistics WHERE player_id = ?1 ORDER BY name");
  query.Bind(1, playerId);
  std::vector<Statistic> statistics;
  // The narrowing loses nothing, since UpdateLocked keeps stored values within 32 bits.
  while (query.Step() == SQLITE_ROW)
    statistics.push_back({query.Text(0), static_cast<int32_t>(query.Int(1))});
  return statistics;
}

// An unknown player gets a PlayerData with nothing filled in; a known one without data gets the
// stored version and no records.
Store::PlayerData SqliteStore::DataOf(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  PlayerData data;
  Statement version(db_, "SELECT data_version FROM players WHERE id = ?1");
  version.Bind(1, playerId);
  if (version.Step() != SQLITE_ROW) return data;
  data.version = static_cast<uint32_t>(version.Int(0));
  Statement query(db_, "SELECT key, value, public, updated FROM user_data WHERE player_id = ?1 ORDER BY key");
  query.Bind(1, playerId);
  while (query.Step() == SQLITE_ROW)
    data.records.push_back({query.Text(0), query.Text(1), query.Int(2) != 0, query.Int(3)});
  return data;
}

// Applies all the changes or none, and raises the version by one per call, however many keys it
// carries. A change without a value removes its key. `isPublic` applies to each key written, those
// that existed included.
Store::Outcome SqliteStore::UpdateData(const std::string& playerId, const std::vector<DataChange>& changes,
                                       bool isPublic, int64_t now, size_t maxKeys, uint32_t& version) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  {
    // Doubles as the test for the player: RETURNING gives a row when one was changed, and
    // SQLITE_DONE straight away means there is no such id. The block ends the statement, because
    // SQLite refuses to commit while a write is unfinished.
    Statement bump(db_,
                   "UPDATE players SET data_version = data_version + 1 WHERE id = ?1 RETURNING data_version");
    bump.Bind(1, playerId);
    const int result = bump.Step();
    if (result == SQLITE_DONE) return Outcome::NoSuchPlayer;
    if (result != SQLITE_ROW) return Outcome::Failed;
    version = static_cast<uint32_t>(bump.Int(0));
  }
  Statement write(
      db_,
      "INSERT INTO user_data (player_id, key, value, public, updated) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, public = excluded.public, "
      "updated = excluded.updated");
  Statement remove(db_, "DELETE FROM user_data WHERE player_id = ?1 AND key = ?2");
  for (const DataChange& change : changes) {
    // The two statements share their first two parameters; the other three exist only in the
    // insert.
    Statement& statement = change.value ? write : remove;
    statement.Bind(1, playerId).Bind(2, change.key);
    if (change.value) write.Bind(3, *change.value).Bind(4, int64_t{isPublic ? 1 : 0}).Bind(5, now);
    if (statement.Step() != SQLITE_DONE) return Outcome::Failed;
    statement.Reset();
  }
  // Counted after the changes, so keys can be swapped at the limit. With 10 allowed and 10 held,
  // removing one and adding one passes, while adding one makes 11 and undoes the whole call.
  // `version` therefore means something only with Done.
  Statement count(db_, "SELECT COUNT(*) FROM user_data WHERE player_id = ?1");
  count.Bind(1, playerId);
  if (count.Step() != SQLITE_ROW) return Outcome::Failed;
  if (static_cast<size_t>(count.Int(0)) > maxKeys) return Outcome::TooManyKeys;  // rolled back
  return transaction.Commit() ? Outcome::Done : Outcome::Failed;
}

// Stores the batch and its counters whole or not at all, so the same batch can be sent again after
// a failure.
bool SqliteStore::AddEvents(const std::string& gameKey, const std::vector<Event>& events, int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  // A unique index in SQLite takes NULLs as distinct, so an event whose id becomes NULL here is
  // stored each time it comes.
  Statement insert(db_,
                   "INSERT INTO analytics_events (game_key, received, event, event_uuid) VALUES (?1, ?2, ?3, "
                   "NULLIF(?4, '')) "
                   "ON CONFLICT (game_key, event_uuid) DO NOTHING");
  EventTally tally;
  for (const Event& event : events) {
    insert.Bind(1, gameKey).Bind(2, now).Bind(3, event.text).Bind(4, event.uuid);
    if (insert.Step() != SQLITE_DONE) return false;
    insert.Reset();
    if (sqlite3_changes(db_) == 1) tally.Add(event.text, now);  // not one stored before
  }
  return KeepTally(tally) && transaction.Commit();
}

int64_t SqliteStore::EventCount() {
  std::lock_guard lock(mutex_);
  Statement count(db_, "SELECT COUNT(*) FROM analytics_events");
  return count.Step() == SQLITE_ROW ? count.Int(0) : 0;
}

std::vector<std::string> SqliteStore::Events() {
  std::lock_guard lock(mutex_);
  Statement query(db_, "SELECT event FROM analytics_events ORDER BY id");
  std::vector<std::string> events;
  while (query.Step() == SQLITE_ROW)
    events.push_back(query.Text(0));
  return events;
}

}  // namespace backend

namespace backend {

// Both days are included. The kinds in kWholeKinds come back with all their keys, the design kind
// only with its `designIds` busiest ones.
std::vector<EventTally::Counted> SqliteStore::Tallies(int64_t firstDay, int64_t lastDay, int32_t designIds) {
  std::lock_guard lock(mutex_);
  std::vector<EventTally::Counted> counted;
  Statement whole(db_, "SELECT kind, day, key, count FROM tallies WHERE kind = ?1 AND day BETWEEN ?2 AND ?3");
  for (const std::string_view kind : EventTally::kWholeKinds) {
    whole.Bind(1, std::string(kind)).Bind(2, firstDay).Bind(3, lastDay);
    while (whole.Step() == SQLITE_ROW)
      counted.push_back({whole.Text(0), whole.Int(1), whole.Text(2), whole.Int(3)});
    whole.Reset();
  }
  // The inner query ranks keys by their total over the range, and the outer one returns their
  // daily rows. With a limit of 2 and totals of a 30, b 20 and c 20, the days of a and b come
  // back, as the key breaks the tie.
  Statement design(
      db_,
      "SELECT kind, day, key, count FROM tallies WHERE kind = ?1 AND day BETWEEN ?2 AND ?3 AND key IN "
      "(SELECT key FROM tallies WHERE kind = ?1 AND day BETWEEN ?2 AND ?3 GROUP BY key "
      "ORDER BY SUM(count) DESC, key LIMIT ?4)");
  design.Bind(1, std::string(EventTally::kDesign))
      .Bind(2, firstDay)
      .Bind(3, lastDay)
      .Bind(4, int64_t{designIds});
  while (design.Step() == SQLITE_ROW)
    counted.push_back({design.Text(0), design.Int(1), design.Text(2), design.Int(3)});
  return counted;
}

// Adds up the daily counters of new players instead of reading tally_players. SUM over no rows is
// NULL, which COALESCE turns into 0.
int64_t SqliteStore::TalliedPlayers() {
  std::lock_guard lock(mutex_);
  Statement sum(db_, "SELECT COALESCE(SUM(count), 0) FROM tallies WHERE kind = ?1");
  sum.Bind(1, std::string(EventTally::kNew));
  return sum.Step() == SQLITE_ROW ? sum.Int(0) : 0;
}

// LogIn adds to these counters for each account it creates, and TallyOlderEvents put in the
// accounts from before, once.
int64_t SqliteStore::PlayerCount() {
  std::lock_guard lock(mutex_);
  Statement sum(db_, "SELECT COALESCE(SUM(count), 0) FROM tallies WHERE kind = ?1");
  sum.Bind(1, std::string(EventTally::kAccounts));
  return sum.Step() == SQLITE_ROW ? sum.Int(0) : 0;
}

// Adds to the counts already kept, so several servers can write to the same minute and bucket. A
// failure is thrown, not returned; the transaction then rolls back and none of the batch is kept.
void SqliteStore::AddCallCounts(const std::vector<CallMeter::Count>& counts) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  Statement add(db_,
                "INSERT INTO call_counts (minute, call, bucket, count) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (minute, call, bucket) DO UPDATE SET count = count + excluded.count");
  for (const CallMeter::Count& count : counts) {
    add.Bind(1, count.minute).Bind(2, count.call).Bind(3, int64_t{count.bucket}).Bind(4, count.count);
    if (add.Step() != SQLITE_DONE) throw Failure(sqlite3_errmsg(db_), true);
    add.Reset();
  }
  if (!transaction.Commit()) throw Failure(sqlite3_errmsg(db_), true);
}

// `firstMinute` itself is included. The query asks for no order, so callers cannot rely on one.
std::vector<CallMeter::Count> SqliteStore::CallCountsSince(int64_t firstMinute) {
  std::lock_guard lock(mutex_);
  Statement query(db_, "SELECT minute, call, bucket, count FROM call_counts WHERE minute >= ?1");
  query.Bind(1, firstMinute);
  std::vector<CallMeter::Count> counts;
  while (query.Step() == SQLITE_ROW)
    counts.push_back({query.Int(0), query.Text(1), static_cast<int>(query.Int(2)), query.Int(3)});
  return counts;
}

// Starts from the smallest name and asks for the next greater one until MIN finds none and gives
// NULL. Boards a and b give the steps a, b, NULL: the NULL ends the recursion, and the last WHERE
// drops it.
std::vector<std::string> SqliteStore::Boards() {
  std::lock_guard lock(mutex_);
  // One step of the board's index per board rather than a scan of every value.
  Statement query(db_,
                  "WITH RECURSIVE board (name) AS (SELECT MIN(name) FROM statistics UNION ALL "
                  "SELECT (SELECT MIN(name) FROM statistics WHERE name > board.name) FROM board "
                  "WHERE board.name IS NOT NULL) SELECT name FROM board WHERE name IS NOT NULL");
  std::vector<std::string> boards;
  while (query.Step() == SQLITE_ROW)
    boards.push_back(query.Text(0));
  return boards;
}

// Searches name_key as a range, from the prefix's key up to that key followed by kAfterEveryKey,
// which the index can serve. A name still without a key is not found, because NULL passes no
// comparison.
std::vector<std::pair<std::string, std::string>> SqliteStore::PlayersNamedFrom(const std::string& prefix,
                                                                               int32_t count) {
  const std::optional<std::string> key = DisplayNames::Key(prefix);
  if (!key) return {};
  std::lock_guard lock(mutex_);
  Statement query(db_,
                  "SELECT id, display_name FROM players WHERE name_key >= ?1 AND name_key < ?2 "
                  "ORDER BY name_key LIMIT ?3");
  query.Bind(1, *key).Bind(2, *key + std::string(DisplayNames::kAfterEveryKey)).Bind(3, int64_t{count});
  std::vector<std::pair<std::string, std::string>> players;
  while (query.Step() == SQLITE_ROW)
    players.emplace_back(query.Text(0), query.Text(1));
  return players;
}

}  // namespace backend
