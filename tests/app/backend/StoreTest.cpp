#include "app/backend/Store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace {

std::vector<std::string> BoardOf(backend::Store& store) {
  std::vector<std::string> players;
  for (const backend::Store::Entry& entry : store.Top("highscore", 0, 100))
    players.push_back(entry.playerId);
  return players;
}

// Two backends on one store, as two processes would have it: each with a connection of its own.
TEST(StoreTest, TiesAreOrderedAsTheyCameWhicheverBackendTookThem) {
  TempDir folder;
  std::string error;
  std::unique_ptr<backend::Store> first = backend::Store::Open(folder.path() / "backend.sqlite", error);
  std::unique_ptr<backend::Store> second = backend::Store::Open(folder.path() / "backend.sqlite", error);
  ASSERT_TRUE(first && second) << error;
  std::vector<std::string> order;
  for (int i = 0; i < 16; ++i) {
    backend::Store& store = i % 3 == 0 ? *first : *second;
    const auto player = store.LogIn("device-" + std::to_string(i), true, 1700000000, error);
    ASSERT_TRUE(player) << error;
    EXPECT_EQ(store.UpdateStatistic(player->id, "highscore", 50, backend::Aggregation::Max),
              backend::Store::Outcome::Done);
    order.push_back(player->id);
  }
  EXPECT_EQ(BoardOf(*first), order);
  first.reset();
  std::unique_ptr<backend::Store> again = backend::Store::Open(folder.path() / "backend.sqlite", error);
  const auto late = again->LogIn("late", true, 1700000000, error);
  again->UpdateStatistic(late->id, "highscore", 50, backend::Aggregation::Max);
  order.push_back(late->id);
  EXPECT_EQ(BoardOf(*second), order) << "the sequence goes on after a restart";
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
    std::unique_ptr<backend::Store> store = backend::Store::Open(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->DisplayNameOf("BBBB"), "Ärger");
    EXPECT_EQ(store->DisplayNameOf("AAAA"), "ärger") << "a name the new rules would refuse stays";
    EXPECT_EQ(BoardOf(*store), (std::vector<std::string>{"CCCC", "AAAA"}));
  }
  std::unique_ptr<backend::Store> store = backend::Store::Open(file, error);
  const auto newcomer = store->LogIn("d4", true, 1700000000, error);
  for (const std::string taken : {"ÄRGER", "rusty"})
    EXPECT_EQ(store->SetDisplayName(newcomer->id, taken), backend::Store::Outcome::NameTaken) << taken;
  store->UpdateStatistic(newcomer->id, "highscore", 50, backend::Aggregation::Max);
  EXPECT_EQ(BoardOf(*store), (std::vector<std::string>{"CCCC", "AAAA", newcomer->id})) << "reached after";

  // Once the older holder of the name moves on, the other one's name is its own, and refused to others.
  EXPECT_EQ(store->SetDisplayName("BBBB", "Anders"), backend::Store::Outcome::Done);
  EXPECT_EQ(store->SetDisplayName(newcomer->id, "ÄRGER"), backend::Store::Outcome::NameTaken);
  EXPECT_EQ(store->DisplayNameOf("AAAA"), "ärger");
}

}  // namespace
