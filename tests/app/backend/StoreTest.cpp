#include "app/backend/Store.hpp"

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
        backend::Store::Open(file, error, [this](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(store) << error;
    return store;
  }
  // A player with a score, and the key that signs the tickets out there.
  void Play(backend::Store& store) {
    std::string error;
    player = store.LogIn("device", true, kLoginTime, error).value().id;
    ASSERT_EQ(store.UpdateStatistic(player, "highscore", 500, backend::Aggregation::Max),
              backend::Store::Outcome::Done);
    key = store.SigningKey(error).value();
  }
  void ExpectThePlayerKept(backend::Store& store) {
    std::string error;
    const auto again = store.LogIn("device", false, kLoginTime + 1, error);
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
    EXPECT_FALSE(store->LogIn("device", false, kLoginTime, error));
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

}  // namespace
