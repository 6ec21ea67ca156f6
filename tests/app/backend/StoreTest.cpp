#include "app/backend/SqliteStore.hpp"
#include "app/backend/StoreOpener.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/sqlite/RowChecksum.hpp"
#include "support/CaseName.hpp"
#include "support/Files.hpp"
#include "support/StoreFiles.hpp"
#include "support/StoreKinds.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kLoginTime = 1700000000;

// Overwrites the first `bytes` bytes of the first page of a table's or an index's tree, in place.
void OverwriteRootPage(const fs::path& file, const char* name, size_t bytes) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* root = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &root, nullptr);
  sqlite3_bind_text(root, 1, name, -1, SQLITE_STATIC);
  const int64_t page = sqlite3_step(root) == SQLITE_ROW ? sqlite3_column_int64(root, 0) : 0;
  sqlite3_finalize(root);
  sqlite3_close(db);
  ASSERT_GT(page, 1);
  std::string content = ReadFile(file);
  ASSERT_GE(content.size(), static_cast<size_t>(page) * 4096);
  content.replace(static_cast<size_t>(page - 1) * 4096, bytes, std::string(bytes, '\x5a'));
  std::fstream(file, std::ios::binary | std::ios::in | std::ios::out)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The leaderboard's index: its rows are all in the table too.
void OverwriteTheBoardIndex(const fs::path& file) {
  OverwriteRootPage(file, "statistics_board", 4096);
}

class StoreDamageTest : public testing::Test {
 protected:
  std::unique_ptr<backend::Store> Open() {
    std::string error;
    std::unique_ptr<backend::Store> store =
        backend::SqliteStore::Open(file, error, [this](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(store) << error;
    return store;
  }
  // A player with a score, and the key that signs the tickets out there.
  void Play(backend::Store& store) {
    std::string error;
    player = store.LogIn(backend::Store::Credential::Device("device"), true, kLoginTime, error).value().id;
    ASSERT_EQ(store.UpdateStatistic(player, "highscore", 500, backend::Aggregation::Max),
              backend::Store::Outcome::Done);
    key = store.SigningKey(error).value();
  }
  void ExpectThePlayerKept(backend::Store& store) {
    std::string error;
    const auto again =
        store.LogIn(backend::Store::Credential::Device("device"), false, kLoginTime + 1, error);
    ASSERT_TRUE(again) << "the player is still known";
    EXPECT_EQ(again->id, player);
    const std::vector<backend::Store::Entry> top = store.Top("highscore", 0, 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value, 500);
    EXPECT_EQ(store.SigningKey(error), key) << "tickets given out before stay valid";
  }
  void ExpectOneLineAndACopy() {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the backend store " + file.string() + " is damaged"), std::string::npos)
        << lines[0];
    const std::vector<fs::path> copies = CopiesSetAside(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(lines[0].find("set aside as " + copies[0].string()), std::string::npos) << lines[0];
  }

  TempDir folder;
  fs::path file = folder.path() / "backend.sqlite";
  std::vector<std::string> lines;
  std::string player;
  std::string key;
};

struct BackendDamage {
  const char* name;
  std::function<void(const fs::path& file)> damage;
  bool keepsThePlayer;
};

class DamagedBackendStoreTest : public StoreDamageTest, public testing::WithParamInterface<BackendDamage> {};

TEST_P(DamagedBackendStoreTest, IsSetAsideWithOneLineAndKeepsWhatStillReads) {
  Play(*Open());
  GetParam().damage(file);
  const std::string damaged = ReadFile(file);
  const std::unique_ptr<backend::Store> store = Open();
  ASSERT_TRUE(store);
  ExpectOneLineAndACopy();
  EXPECT_TRUE(ReadFile(CopiesSetAside(file).at(0)) == damaged) << "the damaged file is kept as it was";
  if (GetParam().keepsThePlayer) {
    ExpectThePlayerKept(*store);
  } else {
    std::string error;
    EXPECT_FALSE(store->LogIn(backend::Store::Credential::Device("device"), false, kLoginTime, error));
  }
  lines.clear();
  EXPECT_TRUE(Open());
  EXPECT_TRUE(lines.empty()) << "the fresh store is sound";
}

INSTANTIATE_TEST_SUITE_P(
    Store, DamagedBackendStoreTest,
    testing::Values(BackendDamage{"Emptied", [](const fs::path& file) { fs::resize_file(file, 0); }, false},
                    // Once every later run played logged out.
                    BackendDamage{"NotADatabase",
                                  [](const fs::path& file) { WriteFile(file, std::string(5000, 'x')); },
                                  false},
                    BackendDamage{"IndexOverwritten", OverwriteTheBoardIndex, true},
                    // SQLite no longer reads the players' page, whose row the pages still give, before
                    // the scores that refer to it.
                    BackendDamage{"PlayersPageHeader",
                                  [](const fs::path& file) { OverwriteRootPage(file, "players", 8); }, true}),
    CaseName{});

// The file is damaged while the backend runs: the call that meets it fails, and the calls after it find a
// fresh store holding every row that still read.
TEST_F(StoreDamageTest, DamageACallMeetsReplacesTheStoreForTheCallsAfterIt) {
  const std::unique_ptr<backend::Store> store = Open();
  Play(*store);
  {
    // Another program's commit makes the backend read the file anew at its next call.
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    engine::sqlite::AddRowChecksumFunction(other);
    sqlite3_exec(other, "INSERT INTO meta (key, value) VALUES ('other', 1); PRAGMA wal_checkpoint(TRUNCATE)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  OverwriteTheBoardIndex(file);
  store->Top("highscore", 0, 10);
  ExpectOneLineAndACopy();
  ExpectThePlayerKept(*store);
  EXPECT_EQ(store->UpdateStatistic(player, "highscore", 600, backend::Aggregation::Max),
            backend::Store::Outcome::Done);
  EXPECT_EQ(store->Top("highscore", 0, 10).at(0).value, 600);
  EXPECT_EQ(lines.size(), 1u);
}

std::vector<std::string> BoardOf(backend::Store& store) {
  std::vector<std::string> players;
  for (const backend::Store::Entry& entry : store.Top("highscore", 0, 100))
    players.push_back(entry.playerId);
  return players;
}

// Stores of every kind, opened more than once, as several processes would have them.
class SharedStoreTest : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    where = FreshStore(GetParam(), folder.path());
    if (!where.unavailable.empty()) GTEST_SKIP() << where.unavailable;
  }
  std::unique_ptr<backend::Store> Open() {
    std::string error;
    std::unique_ptr<backend::Store> store = where.Open(error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  TempDir folder;
  StoreLocation where;
};

// Two backends on one store, as two processes would have it: each with a connection of its own.
TEST_P(SharedStoreTest, TiesAreOrderedAsTheyCameWhicheverBackendTookThem) {
  std::string error;
  std::unique_ptr<backend::Store> first = Open();
  std::unique_ptr<backend::Store> second = Open();
  ASSERT_TRUE(first && second);
  std::vector<std::string> order;
  for (int i = 0; i < 16; ++i) {
    backend::Store& store = i % 3 == 0 ? *first : *second;
    const auto player = store.LogIn(backend::Store::Credential::Device("device-" + std::to_string(i)), true,
                                    1700000000, error);
    ASSERT_TRUE(player) << error;
    EXPECT_EQ(store.UpdateStatistic(player->id, "highscore", 50, backend::Aggregation::Max),
              backend::Store::Outcome::Done);
    order.push_back(player->id);
  }
  EXPECT_EQ(BoardOf(*first), order);
  first.reset();
  std::unique_ptr<backend::Store> again = Open();
  const auto late = again->LogIn(backend::Store::Credential::Device("late"), true, 1700000000, error);
  again->UpdateStatistic(late->id, "highscore", 50, backend::Aggregation::Max);
  order.push_back(late->id);
  EXPECT_EQ(BoardOf(*second), order) << "the sequence goes on after a restart";
}

// Credentials of each kind are kept in one column: no device id can be spelled as a custom id's form.
TEST_P(SharedStoreTest, ADeviceIdCannotPassForACustomId) {
  std::string error;
  std::unique_ptr<backend::Store> store = Open();
  const auto custom = store->LogIn(backend::Store::Credential::Custom("c1"), true, 1700000000, error);
  ASSERT_TRUE(custom);
  EXPECT_EQ(store->AccountOf(custom->id)->credential.kind, backend::Store::Credential::Kind::Custom);
  EXPECT_EQ(store->AccountOf(custom->id)->credential.id, "c1");
  EXPECT_FALSE(store->LogIn(backend::Store::Credential::Device("\x1f"
                                                               "custom c1"),
                            true, 1700000000, error));
  EXPECT_FALSE(error.empty());
}

// A value carries whether the backend verified it, whichever way the board is read.
TEST_P(SharedStoreTest, AValueIsVerifiedWhenTheUpdateThatWroteItWasAndAnUnverifiedOneTakesThatAway) {
  std::string error;
  std::unique_ptr<backend::Store> store = Open();
  ASSERT_TRUE(store);
  const auto player = store->LogIn(backend::Store::Credential::Device("verified"), true, 1700000000, error);
  const auto other = store->LogIn(backend::Store::Credential::Device("other"), true, 1700000000, error);
  ASSERT_TRUE(player && other) << error;
  auto update = [&](const std::string& id, int32_t value, bool verified) {
    size_t failed = 0;
    return store->UpdateStatistics(id, {{"highscore", value, backend::Aggregation::Max, verified}}, failed);
  };
  auto flags = [&] {
    std::string seen;
    for (const backend::Store::Entry& entry : store->Top("highscore", 0, 10))
      seen += std::to_string(entry.value) + (entry.verified ? "v " : "- ");
    const std::vector<backend::Store::Entry> around = store->Around("highscore", player->id, 1);
    return seen + (around.size() == 1 && around[0].verified ? "own verified" : "own not");
  };
  struct Step {
    const char* player;
    int32_t value;
    bool verified;
    std::string board;
  };
  const Step steps[] = {
      {"player", 30, true, "30v own verified"},      {"other", 20, false, "30v 20- own verified"},
      {"player", 25, false, "30v 20- own verified"},  // lower: the verified best stays
      {"player", 40, false, "40- 20- own not"},       // higher, unverified: the flag goes
      {"player", 40, true, "40v 20- own verified"},   // the same value verified
      {"player", 45, true, "45v 20- own verified"},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(
        update(std::string(step.player) == "player" ? player->id : other->id, step.value, step.verified),
        backend::Store::Outcome::Done);
    EXPECT_EQ(flags(), step.board) << step.player << " " << step.value;
  }
  size_t failed = 0;
  ASSERT_EQ(store->UpdateStatistics(player->id, {{"kills", 5, backend::Aggregation::Sum, true}}, failed),
            backend::Store::Outcome::Done);
  EXPECT_FALSE(store->Top("kills", 0, 1).at(0).verified) << "a sum is made of several runs";
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedStoreTest, EveryStore(), NameOf);

// A store salvaged without the row of the sequence goes on from the values it holds.
TEST(StoreTest, TheSequenceOfTiesGoesOnWhenItsRowIsGone) {
  TempDir folder;
  const fs::path file = folder.path() / "backend.sqlite";
  std::string error;
  std::unique_ptr<backend::Store> store = backend::SqliteStore::Open(file, error);
  ASSERT_TRUE(store) << error;
  const auto first = store->LogIn(backend::Store::Credential::Device("first"), true, kLoginTime, error);
  store->UpdateStatistic(first->id, "highscore", 50, backend::Aggregation::Max);
  {
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    engine::sqlite::AddRowChecksumFunction(other);
    ASSERT_EQ(sqlite3_exec(other, "DELETE FROM meta WHERE key = 'last_reached'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
  }
  const auto second = store->LogIn(backend::Store::Credential::Device("second"), true, kLoginTime, error);
  EXPECT_EQ(store->UpdateStatistic(second->id, "highscore", 50, backend::Aggregation::Max),
            backend::Store::Outcome::Done);
  EXPECT_EQ(BoardOf(*store), (std::vector<std::string>{first->id, second->id}));
}

void Execute(sqlite3* db, const std::string& sql) {
  char* failure = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &failure), SQLITE_OK) << failure;
}

// A store written before names had keys and ties a sequence: names that only ASCII case told apart,
// and values reached in an order of their own.
void WriteOldStore(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  Execute(db, R"(
CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;
CREATE TABLE players (id TEXT PRIMARY KEY NOT NULL, device_id TEXT NOT NULL UNIQUE,
  display_name TEXT UNIQUE COLLATE NOCASE, created INTEGER NOT NULL, last_login INTEGER NOT NULL DEFAULT 0)
  WITHOUT ROWID;
CREATE TABLE statistics (player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL,
  value INTEGER NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY (player_id, name)) WITHOUT ROWID;
CREATE INDEX statistics_board ON statistics (name, value DESC, reached ASC);
CREATE TABLE analytics_events (id INTEGER PRIMARY KEY, game_key TEXT NOT NULL, received INTEGER NOT NULL,
  event TEXT NOT NULL);
INSERT INTO players (id, device_id, display_name, created) VALUES
  ('BBBB', 'd1', 'Ärger', 1), ('AAAA', 'd2', 'ärger', 2), ('CCCC', 'd3', 'Rusty', 3);
INSERT INTO statistics VALUES ('CCCC', 'highscore', 50, 7), ('AAAA', 'highscore', 50, 8);
)");
  sqlite3_close(db);
}

TEST(StoreTest, AStoreFromBeforeKeepsItsNamesAndOrderAndTakesTheNewRules) {
  TempDir folder;
  const std::filesystem::path file = folder.path() / "backend.sqlite";
  WriteOldStore(file);
  std::string error;
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE("open " + std::to_string(open));
    std::unique_ptr<backend::Store> store = backend::SqliteStore::Open(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->DisplayNameOf("BBBB"), "Ärger");
    EXPECT_EQ(store->DisplayNameOf("AAAA"), "ärger") << "a name the new rules would refuse stays";
    EXPECT_EQ(BoardOf(*store), (std::vector<std::string>{"CCCC", "AAAA"}));
  }
  std::unique_ptr<backend::Store> store = backend::SqliteStore::Open(file, error);
  const auto newcomer = store->LogIn(backend::Store::Credential::Device("d4"), true, 1700000000, error);
  for (const std::string taken : {"ÄRGER", "rusty"})
    EXPECT_EQ(store->SetDisplayName(newcomer->id, taken), backend::Store::Outcome::NameTaken) << taken;
  store->UpdateStatistic(newcomer->id, "highscore", 50, backend::Aggregation::Max);
  EXPECT_EQ(BoardOf(*store), (std::vector<std::string>{"CCCC", "AAAA", newcomer->id})) << "reached after";

  // Once the older holder of the name moves on, the other one's name is its own, and refused to others.
  EXPECT_EQ(store->SetDisplayName("BBBB", "Anders"), backend::Store::Outcome::Done);
  EXPECT_EQ(store->SetDisplayName(newcomer->id, "ÄRGER"), backend::Store::Outcome::NameTaken);
  EXPECT_EQ(store->DisplayNameOf("AAAA"), "ärger");

  // Its players log in with their devices as before, and keep data, which it had no room for.
  EXPECT_EQ(store->LogIn(backend::Store::Credential::Device("d1"), false, 1700000000, error)->id, "BBBB");
  EXPECT_FALSE(store->LogIn(backend::Store::Credential::Custom("d1"), false, 1700000000, error));
  uint32_t version = 0;
  EXPECT_EQ(store->UpdateData("BBBB", {{"level", "2"}}, false, 1700000000, 300, version),
            backend::Store::Outcome::Done);
  EXPECT_EQ(version, 1u);
  EXPECT_EQ(store->DataOf("BBBB").records.size(), 1u);
}

// The database's password is never shown: neither in the location as it is logged, nor in the error of
// a store that could not be opened.
TEST(StoreTest, TheDatabasePasswordIsNeverShown) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"postgresql://skirmish:sekrit@db.example:5432/game", "postgresql://skirmish:***@db.example:5432/game"},
      {"postgres://db.example/game?user=skirmish&password=sekrit&sslmode=require",
       "postgres://db.example/game?user=skirmish&password=***&sslmode=require"},
      {"postgresql://skirmish@db.example/game?password=sekrit",
       "postgresql://skirmish@db.example/game?password=***"},
      {"postgresql://db.example/game", "postgresql://db.example/game"},
      {"/var/lib/skirmish/backend.sqlite", "/var/lib/skirmish/backend.sqlite"},
  };
  for (const auto& [location, shown] : cases)
    EXPECT_EQ(backend::Store::Shown(location), shown);
  std::string error;
  EXPECT_FALSE(
      backend::StoreOpener::Open("postgresql://skirmish:sekrit@127.0.0.1:1/game?connect_timeout=2", error));
  EXPECT_NE(error.find("cannot open the database postgresql://skirmish:***@127.0.0.1:1/game"),
            std::string::npos)
      << error;
  EXPECT_EQ(error.find("sekrit"), std::string::npos) << error;
  EXPECT_FALSE(backend::StoreOpener::Open(":memory:", error, {{}, "redis://127.0.0.1:6379"}));
  EXPECT_NE(error.find("goes with a PostgreSQL database"), std::string::npos) << error;
}

}  // namespace
