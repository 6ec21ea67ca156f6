/*
 * Keeps accounts, statistics, player data, analytics events and their counters in PostgreSQL, and
 * can mirror the ranks of the boards in Redis. Open brings the schema up to date and starts the
 * mirror; methods then hand a lambda to Call, which runs it on a pooled connection and turns
 * database errors into Failure. Work of several statements holds a PgTransaction and returns
 * without Commit to undo it all. Board reads ask ranks_ first and fall back on SQL. A lambda may
 * run twice when its connection was lost, so it must start afresh each time.
 */
#include "app/backend/PostgresStore.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <tuple>

#include "app/backend/DisplayNames.hpp"
#include "app/backend/PgTransaction.hpp"
#include "engine/platform/crypto/SecureRandom.hpp"

namespace backend {
namespace {

using PgParam = PgConnection::Param;
using PgStatement = PgConnection::Statement;

// One per backend thread, and one for rebuilding the boards' sorted sets.
constexpr size_t kPgConnections = 8;
constexpr size_t kPgSigningKeyBytes = 32;
// With 200 events a statement binds 2 + 2 * 200 = 402 parameters, well under the 65535 that the
// PostgreSQL protocol allows in one.
constexpr size_t kEventsPerStatement = 200;
constexpr int kRowsPerFetch = 5000;
constexpr int kLoginTries = 4;

// The schema, one step per version: a database is brought from the version it has to the last one, in
// one transaction, by the first process to start on it. A step is never changed once released; a new
// one is added. Data keys and values, and analytics event ids, are bytes, since the JSON they come in
// may carry characters PostgreSQL's text cannot (NUL); so is the meta table's. Display names are
// unique by their key (DisplayNames::Key). Among equal values the earlier reached ranks first: a
// write's place is drawn from one sequence for every process. The board's index holds the player
// too, so that a rank is counted on the index alone. The dashboard's counters (tallies, per kind, day
// and key; EventTally) are kept with the events they count, and its players with the days they were
// active, so that a player counts once a day; names are found by their beginning on an index in
// byte order.
constexpr std::array<const char*, 3> kMigrations{R"(
CREATE TABLE meta (key text PRIMARY KEY, value bytea NOT NULL);
CREATE TABLE players (
  id text PRIMARY KEY,
  credential text NOT NULL UNIQUE,
  display_name text,
  name_key text UNIQUE,
  created bigint NOT NULL,
  last_login bigint NOT NULL DEFAULT 0,
  data_version bigint NOT NULL DEFAULT 0);
CREATE SEQUENCE statistics_reached;
CREATE TABLE statistics (
  player_id text NOT NULL REFERENCES players (id),
  name text NOT NULL,
  value integer NOT NULL,
  reached bigint NOT NULL,
  PRIMARY KEY (player_id, name));
CREATE INDEX statistics_board ON statistics (name, value DESC, reached) INCLUDE (player_id);
CREATE TABLE user_data (
  player_id text NOT NULL REFERENCES players (id),
  key bytea NOT NULL,
  value bytea NOT NULL,
  public boolean NOT NULL,
  updated bigint NOT NULL,
  PRIMARY KEY (player_id, key));
CREATE TABLE analytics_events (
  id bigserial PRIMARY KEY,
  game_key text NOT NULL,
  received bigint NOT NULL,
  event text NOT NULL,
  event_uuid bytea,
  UNIQUE (game_key, event_uuid));
)",
                                                 R"(
CREATE TABLE tallies (
  kind text NOT NULL,
  day bigint NOT NULL,
  key bytea NOT NULL,
  count bigint NOT NULL,
  PRIMARY KEY (kind, day, key));
CREATE TABLE tally_players (user_id bytea PRIMARY KEY, first_day bigint NOT NULL);
CREATE TABLE tally_player_days (user_id bytea NOT NULL, day bigint NOT NULL, PRIMARY KEY (user_id, day));
CREATE TABLE call_counts (
  minute bigint NOT NULL,
  call text NOT NULL,
  bucket integer NOT NULL,
  count bigint NOT NULL,
  PRIMARY KEY (minute, call, bucket));
CREATE INDEX players_name_from ON players (name_key COLLATE "C");
INSERT INTO tallies (kind, day, key, count)
  SELECT 'accounts', created / 86400, ''::bytea, COUNT(*) FROM players GROUP BY created / 86400;
)",
                                                 R"(
ALTER TABLE statistics ADD COLUMN IF NOT EXISTS verified boolean NOT NULL DEFAULT false;
)"};
// The step after which the events stored before are counted (EventTally), once.
constexpr size_t kTalliesStep = 1;

// One process at a time brings a schema up to date; others wait, then find nothing left to do.
constexpr const char* kBeginMigration =
    "SELECT pg_advisory_xact_lock(1936418146, hashtext(current_schema()));"
    "CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)";
const PgStatement kSchemaVersion{"schema_version", "SELECT version FROM schema_version"};
const PgStatement kFirstVersion{"schema_first", "INSERT INTO schema_version (version) VALUES (0)"};
const PgStatement kSetVersion{"schema_set", "UPDATE schema_version SET version = $1"};

const PgStatement kKeep{"meta_keep",
                        "INSERT INTO meta (key, value) VALUES ($1, $2) ON CONFLICT (key) DO NOTHING"};
const PgStatement kKept{"meta_kept", "SELECT value FROM meta WHERE key = $1"};

// The inner SELECT locks the row and takes last_login as it was before this login; RETURNING the
// updated row's own column would give the new time, $2.
const PgStatement kFindAndTouch{
    "login_find",
    "UPDATE players p SET last_login = $2 FROM (SELECT id, last_login FROM players WHERE credential = $1 "
    "FOR UPDATE) before WHERE p.id = before.id RETURNING p.id, before.last_login"};
// With no conflict target, a clash on the id or on the credential alike gives no row instead of an
// error, which LogIn takes as the sign to look again.
const PgStatement kCreatePlayer{
    "login_create",
    "INSERT INTO players (id, credential, created, last_login) VALUES ($1, $2, $3, $3) "
    "ON CONFLICT DO NOTHING RETURNING id"};
const PgStatement kPlayerExists{"player_exists", "SELECT 1 FROM players WHERE id = $1"};
const PgStatement kAccount{"account",
                           "SELECT credential, display_name, created, last_login FROM players WHERE id = $1"};
const PgStatement kPlayerNamed{"player_named", "SELECT id FROM players WHERE name_key = $1"};
const PgStatement kSetName{"set_name", "UPDATE players SET display_name = $2, name_key = $3 WHERE id = $1"};
const PgStatement kDisplayName{"display_name", "SELECT display_name FROM players WHERE id = $1"};
// The names of the players of a window of board $2, and whether their values there are verified.
const PgStatement kNames{"names",
                         "SELECT p.id, p.display_name, COALESCE(s.verified, false) FROM players p LEFT JOIN "
                         "statistics s ON s.player_id = p.id AND s.name = $2 WHERE p.id = ANY ($1::text[])"};

// A written value is given the next place in the sequence of ties; an unchanged one keeps its place.
// The place of an update is drawn once the row is locked, so that one player's writes draw rising
// places in the order they commit. A sum past the 32-bit range fails the statement (22003). A written
// value is verified when the update that wrote it was ($4); an unchanged one becomes verified when a
// verified update of the same value comes.
const std::array<PgStatement, 4> kUpserts{
    PgStatement{"upsert_last",
                "INSERT INTO statistics AS s (player_id, name, value, reached, verified) VALUES ($1, $2, $3, "
                "nextval('statistics_reached'), $4) ON CONFLICT (player_id, name) DO UPDATE SET value = "
                "excluded.value, "
                "reached = CASE WHEN excluded.value <> s.value THEN nextval('statistics_reached') ELSE "
                "s.reached END, "
                "verified = CASE WHEN excluded.value <> s.value THEN excluded.verified AND excluded.value = "
                "excluded.value "
                "ELSE true END "
                "WHERE excluded.value <> s.value OR (excluded.verified AND NOT s.verified AND excluded.value "
                "= s.value) "
                "RETURNING value, reached"},
    PgStatement{"upsert_min",
                "INSERT INTO statistics AS s (player_id, name, value, reached, verified) VALUES ($1, $2, $3, "
                "nextval('statistics_reached'), $4) ON CONFLICT (player_id, name) DO UPDATE SET value = "
                "LEAST(s.value, excluded.value), "
                "reached = CASE WHEN LEAST(s.value, excluded.value) <> s.value THEN "
                "nextval('statistics_reached') ELSE s.reached END, "
                "verified = CASE WHEN LEAST(s.value, excluded.value) <> s.value THEN excluded.verified AND "
                "LEAST(s.value, excluded.value) = excluded.value "
                "ELSE true END "
                "WHERE LEAST(s.value, excluded.value) <> s.value OR (excluded.verified AND NOT s.verified "
                "AND excluded.value = s.value) "
                "RETURNING value, reached"},
    PgStatement{"upsert_max",
                "INSERT INTO statistics AS s (player_id, name, value, reached, verified) VALUES ($1, $2, $3, "
                "nextval('statistics_reached'), $4) ON CONFLICT (player_id, name) DO UPDATE SET value = "
                "GREATEST(s.value, excluded.value), "
                "reached = CASE WHEN GREATEST(s.value, excluded.value) <> s.value THEN "
                "nextval('statistics_reached') ELSE s.reached END, "
                "verified = CASE WHEN GREATEST(s.value, excluded.value) <> s.value THEN excluded.verified "
                "AND GREATEST(s.value, excluded.value) = excluded.value "
                "ELSE true END "
                "WHERE GREATEST(s.value, excluded.value) <> s.value OR (excluded.verified AND NOT s.verified "
                "AND excluded.value = s.value) "
                "RETURNING value, reached"},
    PgStatement{"upsert_sum",
                "INSERT INTO statistics AS s (player_id, name, value, reached, verified) VALUES ($1, $2, $3, "
                "nextval('statistics_reached'), $4) ON CONFLICT (player_id, name) DO UPDATE SET value = "
                "s.value + excluded.value, "
                "reached = CASE WHEN s.value + excluded.value <> s.value THEN nextval('statistics_reached') "
                "ELSE s.reached END, "
                "verified = CASE WHEN s.value + excluded.value <> s.value THEN excluded.verified AND s.value "
                "+ excluded.value = excluded.value "
                "ELSE true END "
                "WHERE s.value + excluded.value <> s.value OR (excluded.verified AND NOT s.verified AND "
                "excluded.value = s.value) "
                "RETURNING value, reached"},
};

// The numbers follow the order of kUpserts, so a change of order there has to be made here as
// well. A value outside the enum falls to Last.
const PgStatement& UpsertOf(Aggregation aggregation) {
  switch (aggregation) {
    case Aggregation::Min:
      return kUpserts[1];
    case Aggregation::Max:
      return kUpserts[2];
    case Aggregation::Sum:
      return kUpserts[3];
    case Aggregation::Last:
      break;
  }
  return kUpserts[0];
}

// The window is cut from the board's index alone; only its own rows then look up their names.
const PgStatement kPgTop{
    "top",
    "SELECT s.player_id, p.display_name, s.value, t.verified FROM (SELECT player_id, value, "
    "reached FROM statistics WHERE name = $1 ORDER BY value DESC, reached LIMIT $2 OFFSET $3) s "
    "JOIN players p ON p.id = s.player_id JOIN statistics t ON t.player_id = s.player_id AND "
    "t.name = $1 ORDER BY s.value DESC, s.reached"};
// The player's rank, counted on the index in two ranges (an OR would scan), and the rows from `$4`
// before it to `$3` after that, all from one snapshot.
const PgStatement kPgAround{
    "around",
    "WITH own AS (SELECT value, reached FROM statistics WHERE name = $1 AND player_id = $2), "
    "place AS MATERIALIZED (SELECT (SELECT COUNT(*) FROM statistics s WHERE s.name = $1 AND s.value > "
    "own.value) "
    "+ (SELECT COUNT(*) FROM statistics s WHERE s.name = $1 AND s.value = own.value AND s.reached < "
    "own.reached) "
    "AS rank FROM own) "
    "SELECT place.rank, w.player_id, p.display_name, w.value, w.verified FROM place CROSS JOIN LATERAL "
    "(SELECT player_id, value, reached, verified FROM statistics WHERE name = $1 ORDER BY value DESC, "
    "reached "
    "LIMIT $3 OFFSET GREATEST(0, place.rank - $4)) w JOIN players p ON p.id = w.player_id "
    "ORDER BY w.value DESC, w.reached"};
const PgStatement kStatisticsOf{
    "statistics_of", "SELECT name, value FROM statistics WHERE player_id = $1 ORDER BY name COLLATE \"C\""};
const PgStatement kBoards{
    "boards",
    "DECLARE boards NO SCROLL CURSOR FOR SELECT name, player_id, value, reached FROM statistics "
    "ORDER BY name"};

// The LEFT JOIN gives a player without data one row with a NULL key, which still carries the
// version; an unknown player gives no row.
const PgStatement kDataOf{"data_of",
                          "SELECT p.data_version, d.key, d.value, d.public, d.updated FROM players p "
                          "LEFT JOIN user_data d ON d.player_id = p.id WHERE p.id = $1 ORDER BY d.key"};
const PgStatement kBumpVersion{
    "data_bump", "UPDATE players SET data_version = data_version + 1 WHERE id = $1 RETURNING data_version"};
const PgStatement kWriteData{
    "data_write",
    "INSERT INTO user_data (player_id, key, value, public, updated) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, "
    "public = excluded.public, updated = excluded.updated"};
const PgStatement kRemoveData{"data_remove", "DELETE FROM user_data WHERE player_id = $1 AND key = $2"};
const PgStatement kCountData{"data_count", "SELECT COUNT(*) FROM user_data WHERE player_id = $1"};

const PgStatement kTallyPlayer{
    "tally_player", "INSERT INTO tally_players (user_id, first_day) VALUES ($1, $2) ON CONFLICT DO NOTHING"};
const PgStatement kTallyActive{
    "tally_active", "INSERT INTO tally_player_days (user_id, day) VALUES ($1, $2) ON CONFLICT DO NOTHING"};
// Adds to the counter rather than replacing it: 7 stored and 3 given make 10. Concurrent writers
// of one counter wait on its row, so no addition is lost.
const PgStatement kTallyAdd{
    "tally_add",
    "INSERT INTO tallies (kind, day, key, count) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (kind, day, key) DO UPDATE SET count = tallies.count + excluded.count"};
// The first half takes every key of the kinds listed in $1; the second takes kind $5, but only the
// $4 keys with the greatest sums between the two days. Equal sums are ordered by key, so that the
// choice among them does not vary. Both days are included.
const PgStatement kTallies{
    "tallies",
    "SELECT kind, day, key, count FROM tallies WHERE kind = ANY ($1::text[]) AND day BETWEEN $2 AND $3 "
    "UNION ALL SELECT kind, day, key, count FROM tallies WHERE kind = $5 AND day BETWEEN $2 AND $3 AND key "
    "IN "
    "(SELECT key FROM tallies WHERE kind = $5 AND day BETWEEN $2 AND $3 GROUP BY key "
    "ORDER BY SUM(count) DESC, key LIMIT $4)"};
const PgStatement kTallySum{"tally_sum", "SELECT COALESCE(SUM(count), 0) FROM tallies WHERE kind = $1"};

const PgStatement kAddCalls{"calls_add",
                            "INSERT INTO call_counts (minute, call, bucket, count) VALUES ($1, $2, $3, $4) "
                            "ON CONFLICT (minute, call, bucket) DO UPDATE SET count = call_counts.count + "
                            "excluded.count"};
const PgStatement kCallsSince{"calls_since",
                              "SELECT minute, call, bucket, count FROM call_counts WHERE minute >= $1"};
// One step of the board's index per board rather than a scan of every value.
const PgStatement kBoardNames{"board_names",
                              "WITH RECURSIVE board (name) AS (SELECT MIN(name) FROM statistics UNION ALL "
                              "SELECT (SELECT MIN(name) FROM statistics WHERE name > board.name) FROM board "
                              "WHERE board.name IS NOT NULL) SELECT name FROM board WHERE name IS NOT NULL"};
// A half-open range of keys, from $1 up to but not including $2. The "C" collation must match that
// of the index players_name_from, or the index could not serve the range.
const PgStatement kNamedFrom{"named_from",
                             "SELECT id, display_name FROM players WHERE name_key COLLATE \"C\" >= $1 AND "
                             "name_key COLLATE \"C\" < $2 ORDER BY name_key COLLATE \"C\" LIMIT $3"};
const PgStatement kOlderEvents{
    "older_events",
    "DECLARE older_events NO SCROLL CURSOR FOR SELECT event, received FROM analytics_events ORDER BY id"};

const PgStatement kEventCount{"event_count", "SELECT COUNT(*) FROM analytics_events"};
const PgStatement kEvents{"events", "SELECT event FROM analytics_events ORDER BY id"};

// No id can hold NUL: libpq would send the text up to it, which could name another.
bool CanName(const std::string& text) {
  return text.find('\0') == std::string::npos;
}

// A list of texts as one array parameter, each quoted.
std::string TextArray(const std::vector<std::string>& texts) {
  // The texts a"b and c,d become {"a\"b","c,d"}; no texts become {}. Quoting each element keeps
  // commas, braces, blanks and the word NULL from being read as array syntax.
  std::string array = "{";
  for (const std::string& text : texts) {
    if (array.size() > 1) array += ',';
    array += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') array += '\\';
      array += c;
    }
    array += '"';
  }
  return array + "}";
}

// Gives an empty string when the random source fails, which SigningKey and Kept test for, instead
// of the zero bytes the string was filled with.
std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  if (!engine::SecureRandom::Fill(std::span(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size())))
    return {};
  return bytes;
}

std::string Hex(const std::string& bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    // The cast keeps a byte of 0x80 or more from going negative where char is signed: 0xAB gives
    // index 10 and then 11, so "ab".
    text += kDigits[static_cast<unsigned char>(c) >> 4];
    text += kDigits[static_cast<unsigned char>(c) & 0xf];
  }
  return text;
}

}  // namespace

PostgresStore::PostgresStore(const std::string& location, Report report)
    : pool_(location, kPgConnections), report_(std::move(report)) {
  if (!report_)
    report_ = [](const std::string& line) { std::fprintf(stderr, "skirmish-backend: %s\n", line.c_str()); };
}

PostgresStore::~PostgresStore() = default;

// Gives nullptr and sets `error` on failure. A bad Redis address is found before the database is
// touched. After that the order matters: Migrate makes the meta table that Kept uses, and Kept
// supplies the name the sorted sets go under.
std::unique_ptr<PostgresStore> PostgresStore::Open(const std::string& location, std::string& error,
                                                   Options options) {
  std::optional<RedisConnection::Address> redis;
  if (!options.redis.empty()) {
    redis = RedisConnection::Parse(options.redis, error);
    if (!redis) return nullptr;
  }
  std::unique_ptr<PostgresStore> store(new PostgresStore(location, std::move(options.report)));
  const std::string where = "the database " + Shown(location);
  try {
    store->Migrate();
    if (!redis) return store;
    // Each store's sets apart from any other's that shares its Redis: under a name of its own.
    const std::optional<std::string> instance = store->Kept("ranks_instance", RandomBytes(8));
    // Failed random bytes are empty, and Kept then only reads: a store named earlier still opens,
    // and just one never named ends here.
    if (!instance || instance->empty()) {
      error = "cannot name " + where + "'s sorted sets";
      return nullptr;
    }
    PostgresStore* self = store.get();
    store->ranks_ = std::make_unique<RedisRanks>(
        *redis, "skirmish:" + Hex(*instance) + ":",
        [self](const std::function<bool(const RedisRanks::Row&)>& take) { return self->Boards(take); },
        store->report_);
  } catch (const PgConnection::Error& failure) {
    // Migrate uses the pool directly and lets PgConnection::Error through, while Kept goes by
    // Call, which throws Failure; Migrate too throws Failure for a schema that is too new.
    error = "cannot open " + where + ": " + failure.what();
    return nullptr;
  } catch (const Failure& failure) {
    error = "cannot open " + where + ": " + failure.what();
    return nullptr;
  }
  store->ranks_->Start();
  return store;
}

// Runs `work` on a pooled connection and throws Failure, with word on whether trying again may
// help. down_ is shared between calls: exchange gives back its former value, so of many calls
// failing at once only the one that turned it to true reports, and likewise for the first to
// succeed afterwards. An error such as a broken constraint is no outage and leaves down_ alone.
template <class Work>
auto PostgresStore::Call(Work&& work) -> decltype(work(std::declval<PgConnection&>())) {
  try {
    // Passed as an lvalue, for the pool may call it twice. The result is held in a variable, so
    // `work` must return something: hence the `return true` in some lambdas.
    auto result = pool_.Run(work);
    if (down_.exchange(false)) report_("PostgreSQL answers again");
    return result;
  } catch (const PgConnection::Error& error) {
    if (error.lost() && !down_.exchange(true))
      report_(std::string("PostgreSQL does not answer: ") + error.what() + "; calls fail until it does");
    throw Failure(error.what(), error.temporary());
  }
}

// The steps and the version are written in one transaction, so a failure leaves the schema as it
// was. A database at version 1 runs kMigrations[1] and [2] and is recorded as 2, then 3; a new one
// begins at 0. Errors go straight to Open and are not reported as an outage.
void PostgresStore::Migrate() {
  pool_.Run([](PgConnection& connection) {
    PgTransaction transaction(connection);
    // The advisory lock lasts until the transaction ends. It is taken first, so that the version
    // read next is the one left by whichever process went before; read earlier, it could be out of
    // date.
    connection.Exec(kBeginMigration);
    PgConnection::Result found = connection.Run(kSchemaVersion);
    int64_t version = 0;
    if (found.rows() == 0) {
      connection.Run(kFirstVersion);
    } else {
      version = found.Int(0, 0);
    }
    if (version > static_cast<int64_t>(kMigrations.size()))
      throw Failure("its schema is version " + std::to_string(version) + ", newer than this program knows (" +
                        std::to_string(kMigrations.size()) + ")",
                    false);
    for (; version < static_cast<int64_t>(kMigrations.size()); ++version) {
      connection.Exec(kMigrations[static_cast<size_t>(version)]);
      // Must follow the step, which makes the tables that are filled here. In a new database there
      // are no events and it counts nothing.
      if (version == kTalliesStep) TallyOlderEvents(connection);
      connection.Run(kSetVersion, {version + 1});
    }
    transaction.Commit();
    return true;
  });
}

// Two processes may offer different values, A and B; if A is inserted first, B's insert does
// nothing and both read A. So the value read back counts, not `made` itself. With `made` empty it
// only looks, and gives nullopt when the key has no value.
std::optional<std::string> PostgresStore::Kept(const std::string& key, const std::string& made) {
  return Call([&](PgConnection& connection) -> std::optional<std::string> {
    if (!made.empty()) connection.Run(kKeep, {key, PgParam::Bytes(made)});
    PgConnection::Result kept = connection.Run(kKept, {key});
    if (kept.rows() == 0) return std::nullopt;
    return kept.Bytes(0, 0);
  });
}

std::optional<std::string> PostgresStore::SigningKey(std::string& error) {
  const std::string made = RandomBytes(kPgSigningKeyBytes);
  if (made.empty()) {
    error = "the secure random source failed";
    return std::nullopt;
  }
  std::optional<std::string> key = Kept("ticket_key", made);
  if (!key || key->size() != kPgSigningKeyBytes) {
    error = "the store's ticket signing key is damaged";
    return std::nullopt;
  }
  return key;
}

// Gives the player's id, whether the player is new and the time of the login before this one. With
// `create` false an unknown credential gives nullopt after a single look. Otherwise finding and
// creating alternate, up to four times, as another process may create the player between the two.
std::optional<Store::Player> PostgresStore::LogIn(const Credential& credential, bool create, int64_t now,
                                                  std::string& error) {
  if (!IsStorable(credential, error)) return std::nullopt;
  const std::string stored = StoredCredential(credential);
  if (!CanName(stored)) return std::nullopt;
  return Call([&](PgConnection& connection) -> std::optional<Player> {
    for (int attempt = 0; attempt < kLoginTries; ++attempt) {
      PgConnection::Result found = connection.Run(kFindAndTouch, {stored, now});
      if (found.rows() == 1) return Player{found.Text(0, 0), false, found.Int(0, 1)};
      if (!create) return std::nullopt;
      const std::optional<std::string> id = NewPlayerId();
      if (!id) {
        error = "the secure random source failed";
        return std::nullopt;
      }
      // Nothing made when another process made this credential's player at the same moment (or, once in
      // a great while, the id is taken): then it is looked for again. The account is counted with it.
      PgTransaction transaction(connection);
      // One row back means the player was made, and the counter joins it in the same transaction.
      // With none, `transaction` goes out of scope uncommitted at the end of the round, before
      // kFindAndTouch runs again.
      if (connection.Run(kCreatePlayer, {*id, stored, now}).rows() == 1) {
        EventTally tally;
        tally.AddAccount(now);
        KeepTally(connection, tally);
        transaction.Commit();
        return Player{*id, true, 0};
      }
    }
    error = "no player could be made for the credential";
    return std::nullopt;
  });
}

bool PostgresStore::PlayerExists(const std::string& playerId) {
  if (!CanName(playerId)) return false;
  return Call(
      [&](PgConnection& connection) { return connection.Run(kPlayerExists, {playerId}).rows() == 1; });
}

std::optional<Store::Account> PostgresStore::AccountOf(const std::string& playerId) {
  if (!CanName(playerId)) return std::nullopt;
  return Call([&](PgConnection& connection) -> std::optional<Account> {
    PgConnection::Result found = connection.Run(kAccount, {playerId});
    if (found.rows() == 0) return std::nullopt;
    return Account{playerId, CredentialOf(found.Text(0, 0)), found.Text(0, 1), found.Int(0, 2),
                   found.Int(0, 3)};
  });
}

std::optional<std::string> PostgresStore::PlayerNamed(const std::string& name) {
  const std::optional<std::string> key = DisplayNames::Key(name);
  if (!key || !CanName(*key)) return std::nullopt;
  return Call([&](PgConnection& connection) -> std::optional<std::string> {
    PgConnection::Result found = connection.Run(kPlayerNamed, {*key});
    if (found.rows() == 0) return std::nullopt;
    return found.Text(0, 0);
  });
}

// One UPDATE both checks and sets: the UNIQUE constraint on name_key decides when two players want
// the same name at once, which a lookup beforehand could not.
Store::Outcome PostgresStore::SetDisplayName(const std::string& playerId, const std::string& name) {
  const std::optional<std::string> key = DisplayNames::Key(name);
  if (!key || !CanName(*key) || !CanName(name)) return Outcome::Failed;
  return Call([&](PgConnection& connection) {
    try {
      return connection.Run(kSetName, {playerId, name, *key}).affected() == 1 ? Outcome::Done
                                                                              : Outcome::NoSuchPlayer;
    } catch (const PgConnection::Error& error) {
      if (error.state() == "23505") return Outcome::NameTaken;  // another player's name has the key
      throw;
    }
  });
}

std::string PostgresStore::DisplayNameOf(const std::string& playerId) {
  if (!CanName(playerId)) return {};
  return Call([&](PgConnection& connection) {
    PgConnection::Result found = connection.Run(kDisplayName, {playerId});
    return found.rows() == 1 ? found.Text(0, 0) : std::string();
  });
}

// Applies the updates in order, all or none. `failed` is the loop's own counter, so an early
// return leaves it at the refused update: when the second of three overflows, it is 1 and the
// first is undone too.
Store::Outcome PostgresStore::UpdateStatistics(const std::string& playerId,
                                               const std::vector<StatisticUpdate>& updates, size_t& failed) {
  std::vector<RedisRanks::Row> written;
  const Outcome outcome = Call([&](PgConnection& connection) {
    // A second run by the pool after a lost connection starts from nothing again, or rows of the
    // first run would be mirrored as well.
    written.clear();
    PgTransaction transaction(connection);
    for (failed = 0; failed < updates.size(); ++failed) {
      const StatisticUpdate& update = updates[failed];
      try {
        // A Sum stores a total, which is not the value the update carried, so it is written as
        // unverified whatever the update says.
        const bool verified = update.verified && update.aggregation != Aggregation::Sum;
        PgConnection::Result row =
            connection.Run(UpsertOf(update.aggregation),
                           {playerId, update.name, update.value, PgConnection::Param::Bool(verified)});
        // No row comes back when the statement changed nothing: with Min, 50 against a stored 40
        // leaves 40 and the WHERE is false. With 30 the row is written and comes back with 30 and
        // its new place, which are what the mirror is given.
        if (row.rows() == 1)
          written.push_back({update.name, playerId, static_cast<int32_t>(row.Int(0, 0)), row.Int(0, 1)});
      } catch (const PgConnection::Error& error) {
        if (error.state() == "22003") return Outcome::Overflow;      // rolled back
        if (error.state() == "23503") return Outcome::NoSuchPlayer;  // rolled back
        throw;
      }
    }
    transaction.Commit();
    return Outcome::Done;
  });
  // The truth first, then its copy.
  if (outcome == Outcome::Done && ranks_) {
    for (const RedisRanks::Row& row : written)
      ranks_->Mirror(row);
  }
  return outcome;
}

// Adds names and verified marks from the database to ranks that came from Redis, with one query
// for all of them. Its rows come back in no set order, so they go into a map and the answer
// follows `ranked`.
std::vector<Store::Entry> PostgresStore::Named(const std::string& board,
                                               const std::vector<RedisRanks::Ranked>& ranked) {
  if (ranked.empty()) return {};
  std::vector<std::string> ids;
  for (const RedisRanks::Ranked& one : ranked)
    ids.push_back(one.playerId);
  std::map<std::string, std::pair<std::string, bool>> names;
  Call([&](PgConnection& connection) {
    PgConnection::Result found = connection.Run(kNames, {TextArray(ids), board});
    for (int row = 0; row < found.rows(); ++row)
      names[found.Text(row, 0)] = {found.Text(row, 1), found.Bool(row, 2)};
    return true;
  });
  std::vector<Entry> entries;
  for (const RedisRanks::Ranked& one : ranked) {
    // operator[] makes an empty entry for a player the query did not return, who is then listed
    // with no name and as unverified.
    const auto& [name, verified] = names[one.playerId];
    entries.push_back({one.playerId, name, one.value, one.position, verified});
  }
  return entries;
}

std::vector<Store::Entry> PostgresStore::Top(const std::string& name, int32_t start, int32_t count) {
  if (ranks_) {
    // A nullopt means that the mirror gave no answer, and the database is asked; an empty list is
    // an answer and stays.
    if (const std::optional<std::vector<RedisRanks::Ranked>> ranked = ranks_->Top(name, start, count))
      return Named(name, *ranked);
  }
  return TopFromDatabase(name, start, count);
}

std::vector<Store::Entry> PostgresStore::TopFromDatabase(const std::string& name, int32_t start,
                                                         int32_t count) {
  return Call([&](PgConnection& connection) {
    // LIMIT comes before OFFSET in the statement, so count goes before start, the reverse of this
    // function's own parameters.
    PgConnection::Result rows = connection.Run(kPgTop, {name, count, start});
    std::vector<Entry> entries;
    for (int row = 0; row < rows.rows(); ++row)
      entries.push_back({rows.Text(row, 0), rows.Text(row, 1), static_cast<int32_t>(rows.Int(row, 2)),
                         start + row, rows.Bool(row, 3)});
    return entries;
  });
}

std::vector<Store::Entry> PostgresStore::Around(const std::string& name, const std::string& playerId,
                                                int32_t count) {
  if (!CanName(playerId)) return {};
  if (ranks_) {
    if (const std::optional<std::vector<RedisRanks::Ranked>> ranked = ranks_->Around(name, playerId, count))
      return Named(name, *ranked);
  }
  return AroundFromDatabase(name, playerId, count);
}

// With count 5 and rank 7, counting from 0, the query skips 3 rows and takes up to 9. On a board
// of 10 that is places 3 to 9, so `first` is 3 and `end` 10; the window starts at 7 - 2 = 5 and
// gives 5 to 9. At rank 9 it would start at 7 and run past the end, so it slides back to 5.
std::vector<Store::Entry> PostgresStore::AroundFromDatabase(const std::string& name,
                                                            const std::string& playerId, int32_t count) {
  return Call([&](PgConnection& connection) {
    // Up to count - 1 rows before the player and count after it: enough for the window wherever the
    // player stands.
    PgConnection::Result rows = connection.Run(kPgAround, {name, playerId, 2 * count - 1, count - 1});
    std::vector<Entry> entries;
    // No rows when the player has no value on this board, as the rank in the query is worked out
    // from the player's own row.
    if (rows.rows() == 0) return entries;
    const int64_t rank = rows.Int(0, 0);
    // Must be the same sum as the OFFSET in kPgAround, since `at - first` is used below to find
    // the row of a place.
    const int64_t first = std::max<int64_t>(0, rank - (count - 1));
    const int64_t end = first + rows.rows();
    // Centred on the player; at the end of the board the window slides back so that it stays full.
    int64_t start = std::max<int64_t>(0, rank - (count - 1) / 2);
    if (start + count > end) start = std::max<int64_t>(first, end - count);
    for (int64_t at = start; at < std::min(end, start + count); ++at) {
      const int row = static_cast<int>(at - first);
      entries.push_back({rows.Text(row, 1), rows.Text(row, 2), static_cast<int32_t>(rows.Int(row, 3)),
                         static_cast<int32_t>(at), rows.Bool(row, 4)});
    }
    return entries;
  });
}

std::vector<Store::Statistic> PostgresStore::StatisticsOf(const std::string& playerId) {
  if (!CanName(playerId)) return {};
  return Call([&](PgConnection& connection) {
    PgConnection::Result rows = connection.Run(kStatisticsOf, {playerId});
    std::vector<Statistic> statistics;
    for (int row = 0; row < rows.rows(); ++row)
      statistics.push_back({rows.Text(row, 0), static_cast<int32_t>(rows.Int(row, 1))});
    return statistics;
  });
}

// Hands the values to `take` row by row. It gives false both when `take` refuses one and when the
// database fails, so true alone means that all were handed over. After a lost connection the pool
// may begin again, and `take` is then given rows from the first on once more.
bool PostgresStore::Boards(const std::function<bool(const RedisRanks::Row&)>& take) {
  try {
    return pool_.Run([&](PgConnection& connection) {
      // A cursor declared like this lives only inside a transaction. This one sees one snapshot
      // throughout, whatever is written meanwhile.
      PgTransaction transaction(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
      connection.Run(kBoards);
      const std::string fetch = "FETCH " + std::to_string(kRowsPerFetch) + " FROM boards";
      for (;;) {
        PgConnection::Result rows = connection.RunText(fetch);
        if (rows.rows() == 0) break;
        for (int row = 0; row < rows.rows(); ++row) {
          if (!take({rows.Text(row, 0), rows.Text(row, 1), static_cast<int32_t>(rows.Int(row, 2)),
                     rows.Int(row, 3)}))
            return false;
        }
      }
      // Nothing was written, so there is nothing to commit: the rollback in the destructor ends
      // the transaction and closes the cursor with it.
      return true;
    });
  } catch (const PgConnection::Error& error) {
    report_(std::string("the boards could not be read for their sorted sets: ") + error.what());
    return false;
  }
}

Store::PlayerData PostgresStore::DataOf(const std::string& playerId) {
  if (!CanName(playerId)) return {};
  return Call([&](PgConnection& connection) {
    PgConnection::Result rows = connection.Run(kDataOf, {playerId});
    PlayerData data;
    for (int row = 0; row < rows.rows(); ++row) {
      data.version = static_cast<uint32_t>(rows.Int(row, 0));
      if (!rows.IsNull(row, 1))
        data.records.push_back({rows.Bytes(row, 1), rows.Bytes(row, 2), rows.Bool(row, 3), rows.Int(row, 4)});
    }
    return data;
  });
}

// Applies the changes in order; one without a value removes its key. The data version goes up by
// one for the call, however many changes it has. `version` is set before the outcome is known, so
// it holds only with Done.
Store::Outcome PostgresStore::UpdateData(const std::string& playerId, const std::vector<DataChange>& changes,
                                         bool isPublic, int64_t now, size_t maxKeys, uint32_t& version) {
  return Call([&](PgConnection& connection) {
    PgTransaction transaction(connection);
    // Updating the player's row first also locks it until the transaction ends, so two calls for
    // one player go one after the other and neither can upset the other's count of keys below.
    PgConnection::Result bumped = connection.Run(kBumpVersion, {playerId});
    if (bumped.rows() == 0) return Outcome::NoSuchPlayer;
    version = static_cast<uint32_t>(bumped.Int(0, 0));
    for (const DataChange& change : changes) {
      if (change.value) {
        connection.Run(kWriteData, {playerId, PgParam::Bytes(change.key), PgParam::Bytes(*change.value),
                                    PgParam::Bool(isPublic), now});
      } else {
        connection.Run(kRemoveData, {playerId, PgParam::Bytes(change.key)});
      }
    }
    // Counted after all changes, so that only the end result has to fit: with maxKeys 10 and 10
    // keys stored, a call that removes one and adds another passes.
    if (connection.Run(kCountData, {playerId}).Int(0, 0) > static_cast<int64_t>(maxKeys))
      return Outcome::TooManyKeys;  // rolled back
    transaction.Commit();
    return Outcome::Done;
  });
}

// Stores the events and adds their counts in one transaction, so that neither is kept without the
// other. Events with an id that are sent again are neither stored nor counted; those without one
// are taken as new each time.
bool PostgresStore::AddEvents(const std::string& gameKey, const std::vector<Event>& events, int64_t now) {
  return Call([&](PgConnection& connection) {
    PgTransaction transaction(connection);
    EventTally tally;
    for (size_t first = 0; first < events.size(); first += kEventsPerStatement) {
      const size_t end = std::min(events.size(), first + kEventsPerStatement);
      // Placeholders alone make the text; the events go as parameters.
      std::string sql = "INSERT INTO analytics_events (game_key, received, event, event_uuid) VALUES ";
      std::vector<PgParam> params{gameKey, now};
      for (size_t i = first; i < end; ++i) {
        // $1 and $2 are shared by all rows, so the first event finds `at` at 2 and uses $3 and $4,
        // the next $5 and $6. The size must be read before the two pushes.
        const size_t at = params.size();
        sql += (i == first ? "" : ", ") + std::string("($1, $2, $") + std::to_string(at + 1) + ", $" +
               std::to_string(at + 2) + ")";
        params.emplace_back(events[i].text);
        // NULLs do not conflict under the UNIQUE constraint, so each event without an id is
        // stored, where an empty value would let in only the first.
        params.push_back(events[i].uuid.empty() ? PgParam::Null() : PgParam::Bytes(events[i].uuid));
      }
      PgConnection::Result stored = connection.RunText(
          sql + " ON CONFLICT (game_key, event_uuid) DO NOTHING RETURNING event_uuid", params);
      // Counted: each event without an id, and the first with each id that was not stored before.
      std::multiset<std::string> storedIds;
      for (int row = 0; row < stored.rows(); ++row) {
        if (!stored.IsNull(row, 0)) storedIds.insert(stored.Bytes(row, 0));
      }
      for (size_t i = first; i < end; ++i) {
        // Say A is new and the batch holds A, A and an event without an id. One A comes back in
        // storedIds: the first A is counted and erases it, the second finds none and is skipped,
        // and the last is counted for having no id.
        const auto found = storedIds.find(events[i].uuid);
        if (!events[i].uuid.empty() && found == storedIds.end()) continue;
        if (found != storedIds.end()) storedIds.erase(found);
        tally.Add(events[i].text, now);
      }
    }
    KeepTally(connection, tally);
    transaction.Commit();
    return true;
  });
}

// Must run inside the caller's transaction, for the counters to be kept together with what they
// count. The inserts tell which players are new or newly active by the rows they touch; what they
// add to `tally` has to be in before the last loop writes its counts.
void PostgresStore::KeepTally(PgConnection& connection, EventTally& tally) {
  // In one order in every process, so that two of them counting the same players wait for each other
  // rather than lock each other out.
  std::vector<EventTally::Start> starts = tally.starts();
  std::sort(starts.begin(), starts.end(), [](const EventTally::Start& a, const EventTally::Start& b) {
    return std::tie(a.userId, a.day) < std::tie(b.userId, b.day);
  });
  for (const EventTally::Start& start : starts) {
    // Two starts of one user on one day add one active player, and one new player at most: the
    // second time both inserts touch no row.
    if (connection.Run(kTallyPlayer, {PgParam::Bytes(start.userId), start.day}).affected() == 1)
      tally.AddNewPlayer(start.day);
    if (connection.Run(kTallyActive, {PgParam::Bytes(start.userId), start.day}).affected() == 1)
      tally.AddActivePlayer(start.day);
  }
  for (const auto& [key, count] : tally.counts())
    connection.Run(kTallyAdd, {std::get<0>(key), std::get<1>(key), PgParam::Bytes(std::get<2>(key)), count});
}

// The events a database of an older build holds, counted once, in the step of the schema that brings
// the counters.
void PostgresStore::TallyOlderEvents(PgConnection& connection) {
  connection.Run(kOlderEvents);
  const std::string fetch = "FETCH " + std::to_string(kRowsPerFetch) + " FROM older_events";
  for (;;) {
    PgConnection::Result rows = connection.RunText(fetch);
    if (rows.rows() == 0) break;
    // A fresh tally for each part: the tables add up what the parts have in common, and a player
    // met in an earlier part is already in them, hence not new again.
    EventTally tally;
    for (int row = 0; row < rows.rows(); ++row)
      tally.Add(rows.Text(row, 0), rows.Int(row, 1));
    KeepTally(connection, tally);
  }
  connection.RunText("CLOSE older_events");
}

// The days run from firstDay to lastDay, both included. designIds limits the number of keys of the
// design kind, not of rows: each of them brings a row for every day it has.
std::vector<EventTally::Counted> PostgresStore::Tallies(int64_t firstDay, int64_t lastDay,
                                                        int32_t designIds) {
  std::vector<std::string> kinds;
  for (const std::string_view kind : EventTally::kWholeKinds)
    kinds.emplace_back(kind);
  return Call([&](PgConnection& connection) {
    PgConnection::Result rows = connection.Run(
        kTallies, {TextArray(kinds), firstDay, lastDay, designIds, std::string(EventTally::kDesign)});
    std::vector<EventTally::Counted> counted;
    for (int row = 0; row < rows.rows(); ++row)
      counted.push_back({rows.Text(row, 0), rows.Int(row, 1), rows.Bytes(row, 2), rows.Int(row, 3)});
    return counted;
  });
}

int64_t PostgresStore::TalliedPlayers() {
  return Call([](PgConnection& connection) {
    return connection.Run(kTallySum, {std::string(EventTally::kNew)}).Int(0, 0);
  });
}

int64_t PostgresStore::PlayerCount() {
  return Call([](PgConnection& connection) {
    return connection.Run(kTallySum, {std::string(EventTally::kAccounts)}).Int(0, 0);
  });
}

// The batch goes in whole or not at all. Counts add up in the table, so giving the same batch
// twice counts it twice.
void PostgresStore::AddCallCounts(const std::vector<CallMeter::Count>& counts) {
  Call([&](PgConnection& connection) {
    PgTransaction transaction(connection);
    for (const CallMeter::Count& count : counts)
      connection.Run(kAddCalls, {count.minute, count.call, int64_t{count.bucket}, count.count});
    transaction.Commit();
    return true;
  });
}

std::vector<CallMeter::Count> PostgresStore::CallCountsSince(int64_t firstMinute) {
  return Call([&](PgConnection& connection) {
    PgConnection::Result rows = connection.Run(kCallsSince, {firstMinute});
    std::vector<CallMeter::Count> counts;
    for (int row = 0; row < rows.rows(); ++row)
      counts.push_back(
          {rows.Int(row, 0), rows.Text(row, 1), static_cast<int>(rows.Int(row, 2)), rows.Int(row, 3)});
    return counts;
  });
}

// Gives the names alone, unlike the overload with `take`. The query begins at the smallest name
// and asks each time for the smallest one after it; the NULL that ends this is filtered out, so an
// empty table gives an empty list.
std::vector<std::string> PostgresStore::Boards() {
  return Call([](PgConnection& connection) {
    PgConnection::Result rows = connection.Run(kBoardNames);
    std::vector<std::string> boards;
    for (int row = 0; row < rows.rows(); ++row)
      boards.push_back(rows.Text(row, 0));
    return boards;
  });
}

// The prefix becomes a key the same way a name does. For a key ab the range runs from ab to ab
// followed by kAfterEveryKey; ac sorts after that and is left out.
std::vector<std::pair<std::string, std::string>> PostgresStore::PlayersNamedFrom(const std::string& prefix,
                                                                                 int32_t count) {
  const std::optional<std::string> key = DisplayNames::Key(prefix);
  if (!key || !CanName(*key)) return {};
  return Call([&](PgConnection& connection) {
    PgConnection::Result rows =
        connection.Run(kNamedFrom, {*key, *key + std::string(DisplayNames::kAfterEveryKey), count});
    std::vector<std::pair<std::string, std::string>> players;
    for (int row = 0; row < rows.rows(); ++row)
      players.emplace_back(rows.Text(row, 0), rows.Text(row, 1));
    return players;
  });
}

int64_t PostgresStore::EventCount() {
  return Call([](PgConnection& connection) { return connection.Run(kEventCount).Int(0, 0); });
}

std::vector<std::string> PostgresStore::Events() {
  return Call([](PgConnection& connection) {
    PgConnection::Result rows = connection.Run(kEvents);
    std::vector<std::string> events;
    for (int row = 0; row < rows.rows(); ++row)
      events.push_back(rows.Text(row, 0));
    return events;
  });
}

}  // namespace backend
