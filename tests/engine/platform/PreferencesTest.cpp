/*
 * Puts the preference store through restarts, deletions, locks, damage, missing rights, kills and
 * a full disk, and checks what a later run reads. The usual path is to set values, let a tick, a
 * Commit or the end of the world put them on disk, and open the same folder with LaterRun.
 * RawStore reaches the same SQLite file from outside the game. Cases that need another user, a
 * kill or a file size limit run in a child process. Error lines are counted, so log.Clear() marks
 * where counting begins.
 */
#include "engine/platform/Preferences.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/sqlite/RowChecksum.hpp"
#include "engine/scene/Behaviour.hpp"
#include "support/AnotherUser.hpp"
#include "support/CaseName.hpp"
#include "support/ChildReport.hpp"
#include "support/Files.hpp"
#include "support/KilledChild.hpp"
#include "support/StoreFiles.hpp"
#include "support/TempDir.hpp"
#include "support/WorldTest.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Log;

engine::World::Options OptionsAt(const fs::path& folder) {
  engine::World::Options options;
  options.dataDir = folder;
  return options;
}

// What a later run of the game finds in the data folder.
class LaterRun {
 public:
  // Builds a whole world over the folder and ends it with the object, so the store is opened anew
  // each time and its changes are committed on destruction.
  explicit LaterRun(const fs::path& folder) : world_(OptionsAt(folder)) {}
  engine::Preferences& prefs() { return world_.Get<engine::Preferences>(); }

 private:
  engine::World world_;
};

// A plain SQLite connection to the store, to look at the file from outside or to get in its way.
class RawStore {
 public:
  // It writes as the game does, checksums and all.
  explicit RawStore(const fs::path& file) {
    // Makes the file if it is not there, which the damage cases below use to plant a foreign
    // database.
    sqlite3_open(file.c_str(), &db_);
    // SQL functions belong to one connection, so the game's own registration does not serve this
    // one.
    engine::sqlite::AddRowChecksumFunction(db_);
  }
  ~RawStore() { sqlite3_close(db_); }
  // A copy would close the same connection twice.
  RawStore(const RawStore&) = delete;
  RawStore& operator=(const RawStore&) = delete;

  void Exec(const std::string& sql) {
    char* message = nullptr;
    // A failed ASSERT leaves only this function. The test is marked as failed, but its caller goes
    // on.
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
  }
  int64_t Integer(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    // Gives -1 both for no row and for SQL that does not compile: the statement then stays null,
    // and stepping it returns an error code instead of a row.
    const int64_t result = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

class PreferencesTest : public WorldTest {
 protected:
  engine::Preferences& prefs() { return world().Get<engine::Preferences>(); }
  fs::path storeFile() const { return dataDir.path() / "preferences.sqlite"; }
};

TEST_F(PreferencesTest, ValuesSurviveARestartInAFolderMadeOnDemand) {
  // Neither of these two nested folders exists yet.
  const fs::path folder = dataDir.path() / "player" / "data";
  const std::string longText(100000, 'x');
  // The length is given because a plain literal would end at the NUL: 6 letters, the NUL and 5
  // letters make 12 bytes.
  const std::string withNul("before\0after", 12);
  {
    engine::World game(OptionsAt(folder));
    auto& store = game.Get<engine::Preferences>();
    store.SetInt("min", std::numeric_limits<int32_t>::min());
    store.SetInt("max", std::numeric_limits<int32_t>::max());
    store.SetInt("zero", 0);
    store.SetString("empty", "");
    store.SetString("long", longText);
    store.SetString("nul", withNul);
    store.SetString("username", "Rook");
  }  // no frame ran: the exit alone commits

  LaterRun later(folder);
  auto& store = later.prefs();
  EXPECT_EQ(store.file(), folder / "preferences.sqlite");
  // The defaults asked for here differ from the stored values, so a lost entry cannot look like a
  // kept one. A missing "zero", for example, would read as 1.
  EXPECT_EQ(store.GetInt("min", 1), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store.GetInt("max", 1), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(store.GetInt("zero", 1), 0);
  // An empty text is a value and not an absent key, so HasKey has to be true and the default must
  // not be used.
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "default"), "");
  EXPECT_EQ(store.GetString("long"), longText);
  EXPECT_EQ(store.GetString("nul"), withNul);
  EXPECT_EQ(store.GetString("username"), "Rook");
  EXPECT_EQ(log.Count(Log::Level::Error), 0u);
}

TEST_F(PreferencesTest, AbsentKeysAndOtherTypesReadAsTheDefault) {
  prefs().SetInt("money", 300);
  prefs().SetString("username", "Rook");
  prefs().SetInt("stage", 2);
  prefs().SetString("stage", "now text");  // replaces the int

  // Run on the live store and again on a later run, so that memory and disk must follow the same
  // rules about types.
  auto check = [](engine::Preferences& store) {
    EXPECT_EQ(store.GetInt("absent", 5), 5);
    EXPECT_EQ(store.GetString("absent", "d"), "d");
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.GetString("money", "d"), "d");
    EXPECT_EQ(store.GetInt("money"), 300);
    EXPECT_EQ(store.GetInt("username", 9), 9);
    EXPECT_EQ(store.GetInt("stage", 9), 9);
    EXPECT_EQ(store.GetString("stage"), "now text");
  };
  check(prefs());
  // Ending the world commits the values, since no frame has ticked, and lets go of the store
  // before the later run opens it.
  TearDownWorld();
  LaterRun later(dataDir.path());
  check(later.prefs());
}

TEST_F(PreferencesTest, DeletionsSurviveARestart) {
  prefs().SetInt("a", 1);
  prefs().SetInt("b", 2);
  prefs().SetString("c", "three");
  // Puts the three rows on disk first, so that deleting "a" has to remove a stored row and not
  // just a pending change.
  Tick();
  prefs().DeleteKey("a");
  prefs().DeleteKey("never there");
  EXPECT_FALSE(prefs().HasKey("a"));
  Tick();
  {
    LaterRun later(dataDir.path());
    EXPECT_FALSE(later.prefs().HasKey("a"));
    EXPECT_EQ(later.prefs().GetInt("b"), 2);
    EXPECT_EQ(later.prefs().GetString("c"), "three");
  }
  // Written, deleted and written again within one frame: only the last word counts.
  prefs().SetInt("d", 4);
  // Has to cover both the rows on disk, "b" and "c", and "d", which so far exists only in memory.
  // "after" is set later and must survive.
  prefs().DeleteAll();
  prefs().SetInt("after", 1);
  EXPECT_FALSE(prefs().HasKey("b"));
  EXPECT_FALSE(prefs().HasKey("d"));
  TearDownWorld();
  LaterRun later(dataDir.path());
  for (const char* gone : {"b", "c", "d"})
    EXPECT_FALSE(later.prefs().HasKey(gone)) << gone;
  EXPECT_EQ(later.prefs().GetInt("after"), 1);
}

// Writes the number of the frame it runs in, from its update.
class FrameWriter : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<FrameWriter, engine::Behaviour>&) {}

 protected:
  void OnUpdate() override {
    engine::World& world = sceneObject().world();
    // Written during the update, so the test's later read finds this frame's number only if the
    // commit comes after the updates of the same tick.
    world.Get<engine::Preferences>().SetInt("frame", static_cast<int32_t>(world.time().frameCount()));
  }
};

TEST_F(PreferencesTest, AWriteIsReadableAtOnceAndOnDiskAtTheEndOfItsFrame) {
  prefs().SetInt("money", 250);
  EXPECT_EQ(prefs().GetInt("money"), 250);
  // The temporary run ends with this statement, so it no longer holds the store open when the next
  // Tick commits.
  EXPECT_FALSE(LaterRun(dataDir.path()).prefs().HasKey("money"));
  Tick();
  EXPECT_EQ(LaterRun(dataDir.path()).prefs().GetInt("money"), 250);

  world().CreateObject("writer").AddComponent<FrameWriter>();
  for (int frame = 0; frame < 3; ++frame) {
    Tick();
    EXPECT_EQ(LaterRun(dataDir.path()).prefs().GetInt("frame"), world().time().frameCount());
  }
}

TEST_F(PreferencesTest, AFrameWithoutChangesDoesNotWrite) {
  prefs().SetInt("money", 1);
  prefs().SetString("username", "Rook");
  Tick();
  // Opened only after the first commit and then kept open: data_version can be compared only
  // between looks from the same connection.
  RawStore outside(storeFile());
  // Changes whenever another connection has committed since the last look.
  auto version = [&] { return outside.Integer("PRAGMA data_version"); };
  const int64_t before = version();
  Tick(3);
  // Setting an equal value must not count as a change, or a game that sets its values each frame
  // would write to disk each frame.
  prefs().SetInt("money", 1);  // the value it already has
  prefs().SetString("username", "Rook");
  Tick();
  EXPECT_EQ(version(), before);
  // A real change must move the version, which shows that the comparison above was able to notice
  // a write.
  prefs().SetInt("money", 2);
  Tick();
  EXPECT_NE(version(), before);
}

TEST_F(PreferencesTest, OddKeysAndValuesAreStoredVerbatim) {
  // Covers SQL quoting, the empty key, spaces, pattern characters, text beyond ASCII, bytes that
  // are not UTF-8, and length. "nul" stands beside "nul" with a NUL and "inside" after it (3 + 1 +
  // 6 = 10 bytes), so a store that cuts keys at the NUL would mix up the two.
  const std::vector<std::string> keys{
      "it's",
      "\"quoted\"",
      "a;b",
      "x'); DROP TABLE preferences; --",
      "",
      " spaced ",
      "%_*?[]",
      "Straße 東京 🎯",
      "L222" + std::string("Harbour Night"),
      "nul",
      std::string("nul\0inside", 10),
      "\xff\xfe not utf-8",
      std::string(5000, 'k'),
  };
  for (const std::string& key : keys)
    prefs().SetString(key, "value of " + key);
  prefs().SetInt("count", static_cast<int32_t>(keys.size()));
  TearDownWorld();

  LaterRun later(dataDir.path());
  for (const std::string& key : keys) {
    SCOPED_TRACE(testing::PrintToString(key));
    EXPECT_EQ(later.prefs().GetString(key), "value of " + key);
  }
  EXPECT_EQ(later.prefs().GetInt("count"), static_cast<int32_t>(keys.size()));
}

TEST_F(PreferencesTest, AFailedCommitKeepsTheValuesAndRetries) {
  prefs().SetInt("money", 1);
  Tick();
  RawStore other(storeFile());
  other.Exec("BEGIN IMMEDIATE");  // holds the write lock
  prefs().SetInt("money", 7);
  prefs().SetString("username", "Private Name");
  // Three commits meet the lock. The values stay pending, and only the first failure of the run is
  // logged.
  Tick(3);
  EXPECT_EQ(prefs().GetInt("money"), 7);
  ASSERT_EQ(log.Count(Log::Level::Error), 1u) << "one line for a run of failures";
  EXPECT_TRUE(log.Contains(storeFile().string()));

  other.Exec("ROLLBACK");
  // Nothing is set after the rollback, so this tick writes 7 only because the failed changes were
  // still pending.
  Tick();
  EXPECT_EQ(other.Integer("SELECT value FROM preferences WHERE key = 'money'"), 7);
  EXPECT_EQ(LaterRun(dataDir.path()).prefs().GetString("username"), "Private Name");
  // Values can be private, so an error may name the file but not what was to be stored in it.
  for (const auto& line : log.lines())
    EXPECT_EQ(line.text.find("Private Name"), std::string::npos) << "a value was logged: " << line.text;
}

TEST(PreferencesWithoutDataFolder, KeepsValuesInMemory) {
  // Default options name no data folder, so there is no file to open and the tick has nowhere to
  // commit to.
  engine::World world;
  auto& store = world.Get<engine::Preferences>();
  store.SetInt("money", 3);
  world.Tick(1.0f / 60);
  EXPECT_EQ(store.GetInt("money"), 3);
  EXPECT_TRUE(store.file().empty());
}

// --- Damaged files

struct DamageCase {
  const char* name;
  std::function<void(const fs::path& file)> damage;
  bool keepsRows;  // whether rows outside the damage still read
  // Lets GoogleTest print the case by its name instead of as raw bytes.
  friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
};

class DamagedStoreTest : public PreferencesTest, public testing::WithParamInterface<DamageCase> {};

// With texts of 100 bytes each this fills about ten pages of 4096 bytes, so damage to a few pages
// leaves plenty of rows outside it.
constexpr int kStoredKeys = 400;

TEST_P(DamagedStoreTest, IsSetAsideWithOneErrorAndAFreshStoreStartsFromWhatStillReads) {
  // Has to come before the first prefs() call, which is where the store is opened and the damage
  // met.
  GetParam().damage(storeFile());
  const bool wasFile = fs::is_regular_file(storeFile());
  // In the case that puts a folder in the file's place there are no bytes to compare later.
  const std::string damagedBytes = wasFile ? ReadFile(storeFile()) : "";
  log.Clear();

  prefs().SetInt("fresh", 1);
  EXPECT_EQ(prefs().GetInt("fresh"), 1);
  int kept = 0;
  for (int i = 0; i < kStoredKeys; ++i) {
    const std::string key = "key " + std::to_string(i);
    // A row may be lost to the damage, but one that is still there must hold the value that was
    // written.
    if (!prefs().HasKey(key)) continue;
    ++kept;
    EXPECT_EQ(prefs().GetString(key), std::string(100, 'v')) << "a row read back is the row written";
  }
  if (prefs().HasKey("money")) {
    // Where the damage turned the 5 into a 7, the row may be missing, but the 7 must never be
    // read.
    EXPECT_EQ(prefs().GetInt("money"), 5);
  }
  if (GetParam().keepsRows) {
    // More than 100 of the 400 rows must have been carried over from the damaged file.
    EXPECT_GT(kept, kStoredKeys / 4) << "the rows outside the damage still read";
  } else {
    EXPECT_FALSE(prefs().HasKey("money"));
  }
  Tick();

  const auto errors = log.texts(Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(storeFile().string() + " is damaged"), std::string::npos) << errors[0];
  const auto aside = CopiesSetAside(storeFile());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(errors[0].find("set aside as " + aside[0].string()), std::string::npos) << errors[0];
  if (wasFile) {
    // Compared with EXPECT_TRUE so that a failure does not print two whole binary files.
    EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes) << "the damaged file is kept as it was";
  }
  LaterRun later(dataDir.path());
  EXPECT_EQ(later.prefs().GetInt("fresh"), 1);
  EXPECT_EQ(log.Count(Log::Level::Error), 1u) << "the fresh store is sound";
}

void MakeStore(const fs::path& file, int entries) {
  // The run ends with this function, and that commits the entries. The damage is then done to a
  // closed file that holds them all.
  LaterRun run(file.parent_path());
  for (int i = 0; i < entries; ++i)
    run.prefs().SetString("key " + std::to_string(i), std::string(100, 'v'));
  run.prefs().SetInt("money", 5);
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, DamagedStoreTest,
    testing::Values(DamageCase{"NotADatabase",
                               [](const fs::path& file) {
                                 std::string bytes;
                                 // 300 lines of 8 bytes, 2400 bytes of text without an SQLite
                                 // header.
                                 for (int i = 0; i < 300; ++i)
                                   bytes += "money=5\n";
                                 WriteFile(file, bytes);
                               },
                               false},
                    DamageCase{"OtherDatabase",
                               [](const fs::path& file) {
                                 // A sound SQLite file that simply is not a preference store: the
                                 // table is missing.
                                 RawStore(file).Exec("CREATE TABLE scores (name TEXT, points INTEGER)");
                               },
                               false},
                    DamageCase{"WrongColumns",
                               [](const fs::path& file) {
                                 // The table has the right name but other columns, so looking for
                                 // the name alone would not be enough.
                                 RawStore(file).Exec(
                                     "CREATE TABLE preferences (name TEXT, data); INSERT INTO preferences "
                                     "VALUES ('money', 5)");
                               },
                               false},
                    // A store that was there and is now empty: no new player, but a lost store.
                    DamageCase{"Emptied",
                               [](const fs::path& file) {
                                 MakeStore(file, 3);
                                 // SQLite takes a file of 0 bytes for a new database and reports
                                 // nothing, so the store has to notice this by itself.
                                 fs::resize_file(file, 0);
                               },
                               false},
                    // A changed value that the file's structure does not show: its row's checksum does.
                    DamageCase{"ChangedValue",
                               [](const fs::path& file) {
                                 MakeStore(file, kStoredKeys);
                                 std::string bytes = ReadFile(file);
                                 // In the row's record the value comes right after the key's text,
                                 // and a small integer takes one byte. The value is therefore 5
                                 // bytes past the start of "money", and the ASSERT makes sure that
                                 // the right place was found.
                                 const size_t at = bytes.find("money");
                                 ASSERT_NE(at, std::string::npos);
                                 ASSERT_EQ(bytes[at + 5], 5) << "the value follows its key";
                                 bytes[at + 5] = 7;
                                 WriteFile(file, bytes);
                               },
                               true},
                    DamageCase{"OverwrittenPages",
                               [](const fs::path& file) {
                                 MakeStore(file, kStoredKeys);
                                 std::string bytes = ReadFile(file);
                                 ASSERT_GT(bytes.size(), 3u * 4096);
                                 // Bytes 4096 to 12287, the second and third page. The first page,
                                 // with the header and the table's definition, stays whole, so the
                                 // file still opens.
                                 bytes.replace(4096, 2 * 4096, std::string(2 * 4096, '\xab'));
                                 WriteFile(file, bytes);
                               },
                               true},
                    DamageCase{"Truncated",
                               [](const fs::path& file) {
                                 MakeStore(file, kStoredKeys);
                                 // The header stays and still describes the longer file, while the
                                 // pages in the second half are gone.
                                 fs::resize_file(file, fs::file_size(file) / 2);
                               },
                               true},
                    DamageCase{"NotAFile",
                               [](const fs::path& file) { fs::create_directories(file / "inside"); }, false}),
    CaseName{});

// A store with free pages: 400 entries written and deleted again, and two that stay.
void MakeStoreWithFreePages(const fs::path& file) {
  LaterRun run(file.parent_path());
  for (int i = 0; i < 400; ++i)
    run.prefs().SetString("spare " + std::to_string(i), std::string(100, 's'));
  run.prefs().SetInt("money", 5);
  run.prefs().SetString("username", "Rook");
  // Puts the spare entries on disk before they are deleted. Without this commit they would come
  // and go in memory, and no page would ever be used and freed.
  run.prefs().Commit();
  for (int i = 0; i < 400; ++i)
    run.prefs().DeleteKey("spare " + std::to_string(i));
}  // the last connection folds the log into the file

// Random bytes over the first page of the free list, in place: reading every value still works, and
// only a write that needs a page meets the damage.
void DamageTheFreeList(const fs::path& file) {
  std::string bytes = ReadFile(file);
  // SQLite keeps the numbers in its header with the highest byte first: the bytes 0x10 0x00 give
  // 16 * 256 = 4096.
  auto number = [&](size_t at, size_t size) {
    size_t value = 0;
    for (size_t i = 0; i < size; ++i)
      value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  // The file header holds the page size at byte 16 and the number of the first free-list page at
  // byte 32, where 0 means that there is none.
  const size_t pageSize = number(16, 2);
  const size_t firstTrunk = number(32, 4);
  ASSERT_GT(firstTrunk, 0u) << "the store has no free pages";
  // A fixed seed, so the damage is the same in each run.
  std::mt19937 random(7);
  // Pages are numbered from 1, so page n starts at (n - 1) * pageSize.
  for (size_t i = 0; i < pageSize; ++i)
    bytes[(firstTrunk - 1) * pageSize + i] = static_cast<char>(random() & 0xff);
  // Opening for both reading and writing keeps the file and its length. The running game has this
  // same file open, so a new file in its place would not reach it.
  std::fstream(file, std::ios::binary | std::ios::in | std::ios::out)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file is damaged while the game runs (a disk going bad, another program): the next commit meets it.
TEST_F(PreferencesTest, DamageFoundByACommitSetsTheFileAsideOnceAndKeepsEveryValue) {
  // Ends the fixture's own world, so that `game` is the only run working in this folder.
  TearDownWorld();
  MakeStoreWithFreePages(storeFile());
  LaterRun game(dataDir.path());
  EXPECT_EQ(game.prefs().GetInt("money"), 5);
  {
    // Another program's commit makes the game read the file anew at its next transaction.
    RawStore other(storeFile());
    other.Exec("INSERT INTO preferences (key, value) VALUES ('other', 1)");
    // Moves the log's pages into the main file and empties the log. Otherwise the game could read
    // sound pages from the log and never meet the damage.
    other.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  DamageTheFreeList(storeFile());
  const std::string damagedBytes = ReadFile(storeFile());
  log.Clear();

  const std::string big(20000, 'b');  // needs new pages, so the free list is read
  game.prefs().SetString("big", big);
  game.prefs().SetInt("money", 6);
  game.prefs().Commit();
  const auto errors = log.texts(Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(storeFile().string() + " is damaged"), std::string::npos) << errors[0];
  const auto aside = CopiesSetAside(storeFile());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes) << "the damaged file is kept as it was";

  game.prefs().SetInt("later", 1);
  game.prefs().Commit();
  EXPECT_EQ(log.Count(Log::Level::Error), 1u) << "the fresh store takes the later commits";
  LaterRun later(dataDir.path());
  EXPECT_EQ(later.prefs().GetInt("money"), 6);
  // This value was not part of the failed commit, so the fresh store has to be filled from
  // everything in memory and not only from the pending changes.
  EXPECT_EQ(later.prefs().GetString("username"), "Rook") << "a value read at the start is kept";
  EXPECT_EQ(later.prefs().GetString("big"), big);
  EXPECT_EQ(later.prefs().GetInt("later"), 1);
  EXPECT_EQ(CopiesSetAside(storeFile()).size(), 1u);
}

TEST_F(PreferencesTest, EntriesOfUnknownTypesAreIgnoredWithOneError) {
  {
    RawStore outside(storeFile());
    // The numbers are 1.5, which is no integer, and 2^40, which is far above the int32 limit of
    // 2147483647.
    outside.Exec(
        "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
        "INSERT INTO preferences VALUES ('money', 5), ('real', 1.5), ('blob', x'00'), ('wide', "
        "1099511627776)");
  }
  EXPECT_EQ(prefs().GetInt("money"), 5);
  for (const char* ignored : {"real", "blob", "wide"})
    EXPECT_FALSE(prefs().HasKey(ignored)) << ignored;
  // Three entries are ignored with one line between them, and the file stays in use, since unknown
  // types are not damage.
  EXPECT_EQ(log.Count(Log::Level::Error), 1u);
  EXPECT_TRUE(CopiesSetAside(storeFile()).empty());
}

// --- Files the game may not write or read

std::set<std::string> Names(const fs::path& folder) {
  // A set, because a directory is listed in no fixed order and two listings must compare equal.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

struct AccessCase {
  const char* name;
  fs::perms folder;
  // The file's mode counts for the child by whether it owns the file: 0644 lets an owner write and
  // others only read.
  fs::perms file;
  bool fileOfTheChild;  // the child owns the store file
  bool readable;        // whether the child can read the values
  const char* said;     // in the one error line
};

class StoreAccessTest : public testing::TestWithParam<AccessCase> {};

TEST_P(StoreAccessTest, IsReadWhereItCanBeAndNeverSetAside) {
  const AccessCase& c = GetParam();
  TempDir base;
  const fs::path folder = base.path() / "data";
  const fs::path file = folder / "preferences.sqlite";
  MakeStore(file, 3);
  const std::string bytes = ReadFile(file);
  const std::set<std::string> names = Names(folder);
  // The child runs as another user and must be able to pass through this folder to reach the
  // store.
  fs::permissions(base.path(), fs::perms(0755));
  // Only root can give a file away. 65534 is the usual id of the user nobody on Linux.
  if (c.fileOfTheChild && geteuid() == 0) {
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  }
  fs::permissions(file, c.file);
  fs::permissions(folder, c.folder);

  const std::string report = ReportOfAnotherUser([&]() -> std::string {
    // Asks from inside the child whether the modes really hold it back. A writable file in a
    // read-only folder counts as blocked too, because SQLite has to create its log beside the
    // file.
    const bool blocked = c.readable ? access(file.c_str(), W_OK) != 0 || access(folder.c_str(), W_OK) != 0
                                    : access(file.c_str(), R_OK) != 0;
    if (!blocked) return "skip: this user may do everything with the file, so nothing stands in the way";
    // Captured in the child, whose memory the parent cannot see. Only the returned text gets
    // across.
    Log::Capture log;
    std::string out;
    {
      engine::World world(OptionsAt(folder));
      auto& store = world.Get<engine::Preferences>();
      out += "money=" + std::to_string(store.GetInt("money", -1)) + "\n";
      store.SetInt("money", 9);
      world.Tick(1.0f / 60);
      // A second frame with the change still unsaved must not add a second error line.
      world.Tick(1.0f / 60);
      out += "saving=" + std::to_string(store.saving()) + "\n";
    }
    // Read after the world has ended, so errors logged during its teardown are counted too.
    for (const std::string& error : log.texts(Log::Level::Error))
      out += "error: " + error + "\n";
    return out;
  });
  // Opens the folder and the file again, so that the parent can read them and the temporary folder
  // can be removed.
  fs::permissions(folder, fs::perms(0755));
  fs::permissions(file, fs::perms(0644));
  if (report.starts_with("skip: ")) GTEST_SKIP() << report.substr(6);

  EXPECT_NE(report.find(c.readable ? "money=5\n" : "money=-1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("saving=0\n"), std::string::npos) << report;
  const size_t firstError = report.find("error: ");
  ASSERT_NE(firstError, std::string::npos) << report;
  EXPECT_EQ(report.find("error: ", firstError + 1), std::string::npos) << "one error line: " << report;
  EXPECT_NE(report.find(c.said), std::string::npos) << report;
  EXPECT_NE(report.find("progress will not be saved"), std::string::npos) << report;
  EXPECT_TRUE(CopiesSetAside(file).empty()) << "only damage sets a file aside";
  EXPECT_TRUE(ReadFile(file) == bytes) << "the store is left as it was";
  // Compared only for folders of mode 0555, where even a leftover log file would mean that
  // something had been written.
  if (c.folder == fs::perms(0555)) {
    EXPECT_EQ(Names(folder), names) << "nothing was added to the folder";
  }
}

INSTANTIATE_TEST_SUITE_P(Preferences, StoreAccessTest,
                         testing::Values(AccessCase{"UnreadableFile", fs::perms(0777), fs::perms(0), false,
                                                    false, "cannot open the preference store"},
                                         AccessCase{"ReadOnlyFile", fs::perms(0777), fs::perms(0444), false,
                                                    true, "can be read but not written"},
                                         AccessCase{"ReadOnlyFolder", fs::perms(0555), fs::perms(0444), false,
                                                    true, "can be read but not written"},
                                         AccessCase{"WritableFileInAReadOnlyFolder", fs::perms(0555),
                                                    fs::perms(0644), true, true,
                                                    "can be read but not written"}),
                         CaseName{});

// --- A killed process

constexpr int32_t kCheckFactor = 7;

// Length and letter both depend on the frame: frame 27 gives 216 times 'b'. A tail from another
// frame is noticed, and the growing text soon takes more than one page, so a commit touches
// several.
std::string Tail(int32_t frame) {
  return std::string(static_cast<size_t>(frame) * 8, static_cast<char>('a' + frame % 26));
}

// Runs in the forked child: frame after frame, several values that must agree with each other,
// reporting each finished frame through the pipe, until it is killed.
[[noreturn]] void WriteFramesUntilKilled(const fs::path& folder, int reportFd) {
  try {
    engine::World world(OptionsAt(folder));
    auto& store = world.Get<engine::Preferences>();
    // Goes on after the last stored frame, so each child continues where the killed one stopped.
    // The upper bound keeps frame * kCheckFactor within int32.
    for (int32_t frame = store.GetInt("frame") + 1; frame < INT32_MAX / kCheckFactor; ++frame) {
      store.SetInt("frame", frame);
      store.SetInt("check", frame * kCheckFactor);
      store.SetString("text", "frame-" + std::to_string(frame));
      store.SetString("tail", Tail(frame));
      world.Tick(1.0f / 60);
      // Sent only after the tick, so a reported frame has been committed. If the report fails,
      // _exit leaves without ending the world, which would otherwise commit once more.
      if (!ReportDone(reportFd, frame)) _exit(2);
    }
  } catch (...) {
    // An exception must not travel up into the forked copy of the test program.
    _exit(3);
  }
  _exit(0);
}

TEST(PreferencesCrashTest, AKilledProcessLosesAtMostItsCurrentFrame) {
  TempDir folder;
  Log::Capture log;
  int32_t stored = 0;
  // The parent wakes right after a report, so killing at once would always land at the same point
  // of a frame; waits of different lengths spread the kills over the frame, the commit included.
  for (const int waitMicroseconds : {0, 130, 270, 410, 690, 1100}) {
    SCOPED_TRACE("killed " + std::to_string(waitMicroseconds) + " µs after a report");
    const KilledRun run =
        KillWhileWorking([&](int reportFd) { WriteFramesUntilKilled(folder.path(), reportFd); }, stored, 200,
                         waitMicroseconds);
    const int32_t reported = run.lastReported;
    ASSERT_TRUE(run.killed) << "the child stopped early";
    // Makes sure that the child got through at least 200 new frames before it was killed.
    ASSERT_GE(reported, stored + 200);

    LaterRun later(folder.path());
    auto& store = later.prefs();
    // Also the starting point for the next round's child.
    stored = store.GetInt("frame");
    // With frame 250 reported last, 250 or 251 may be stored: the kill can fall between the commit
    // of 251 and its report.
    EXPECT_GE(stored, reported);
    EXPECT_LE(stored, reported + 1) << "only the frame being written may have landed unreported";
    // The four values are written in one frame, so they must all come from the same one. A mix
    // would mean that half a commit had landed.
    EXPECT_EQ(store.GetInt("check"), stored * kCheckFactor);
    EXPECT_EQ(store.GetString("text"), "frame-" + std::to_string(stored));
    const std::string tail = store.GetString("tail");
    EXPECT_TRUE(tail == Tail(stored))
        << "the tail has " << tail.size() << " bytes, not those of frame " << stored;
    // Recovering from a kill is normal and must not be reported as damage.
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);
  }
}

// --- A full disk

// Runs `play` in a child process whose files may not grow past `fileBytes` (what a full disk looks like
// to it: writes fail with EFBIG instead of a signal), and gives back the text it returned.
// The child's files may grow to `fileBytes` at most, as on a disk that is full.
std::string ReportOfAChildWithAFullDisk(rlim_t fileBytes, const std::function<std::string()>& play) {
  return ReportOfAChild([&]() -> std::string {
    signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit alike. It holds for the child alone, so the parent can
    // still write its files.
    const rlimit limit{fileBytes, fileBytes};
    // If the limit cannot be set, the text returned lacks what the parent looks for, and the test
    // fails instead of passing without a full disk.
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? play() : "no limit";
  });
}

TEST(PreferencesDiskFullTest, ACommitThatFindsTheDiskFullSaysSoKeepsTheStoreAndTheGameGoesOn) {
  TempDir folder;
  {
    LaterRun first(folder.path());
    first.prefs().SetInt("money", 5);
    first.prefs().SetString("username", "Before");
  }
  const std::string report = ReportOfAChildWithAFullDisk(256 * 1024, [&] {
    Log::Capture log;
    std::string out;
    {
      engine::World world(OptionsAt(folder.path()));
      auto& store = world.Get<engine::Preferences>();
      store.SetInt("money", 9);
      // 1 MiB against a limit of 256 KiB: the commit cannot fit, while the small store made before
      // does.
      store.SetString("tail", std::string(1024 * 1024, 'x'));
      for (int frame = 0; frame < 10; ++frame)
        world.Tick(1.0f / 60);
      out += "money=" + std::to_string(store.GetInt("money")) + "\n";
      out += "frames=" + std::to_string(world.time().frameCount()) + "\n";
    }
    // Read after the world has ended, because the line about the last changes belongs to the final
    // try at exit.
    for (const std::string& error : log.texts(Log::Level::Error))
      out += "error: " + error + "\n";
    return out;
  });
  EXPECT_NE(report.find("money=9\n"), std::string::npos) << "kept in memory: " << report;
  EXPECT_NE(report.find("frames=10\n"), std::string::npos) << "the game went on: " << report;
  EXPECT_NE(report.find("error: cannot save preferences to "), std::string::npos) << report;
  EXPECT_NE(report.find("error: the last preference changes could not be saved"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("damaged"), std::string::npos) << "a full disk is no damage: " << report;

  Log::Capture log;
  LaterRun later(folder.path());
  EXPECT_EQ(later.prefs().GetInt("money"), 5) << "the state committed before is intact";
  EXPECT_EQ(later.prefs().GetString("username"), "Before");
  // "money" and "tail" were to be saved in the same commit, so neither may appear once it has
  // failed.
  EXPECT_EQ(later.prefs().GetString("tail"), "");
  EXPECT_TRUE(CopiesSetAside(folder.path() / "preferences.sqlite").empty());
  EXPECT_EQ(log.Count(Log::Level::Error), 0u);
}

struct FullDiskCase {
  const char* name;
  // Leaves the store as a run before left it: cleanly, or killed with its last commits in the log.
  std::function<void(const fs::path& folder)> leave;
  friend void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }
};

class FullDiskAtTheStartTest : public testing::TestWithParam<FullDiskCase> {};

// No room even for the log's index: the store is still read, the player sees what was saved, and one
// line says that saving is off.
TEST_P(FullDiskAtTheStartTest, TheStoreIsReadAndOneLineSaysSavingIsOff) {
  TempDir folder;
  GetParam().leave(folder.path());
  const fs::path file = folder.path() / "preferences.sqlite";
  // Taken after the earlier run has ended, so it is the state that the child finds.
  const std::string bytes = ReadFile(file);
  // The index of SQLite's log takes at least 32 KiB, so a limit of 1024 bytes stops it from being
  // made.
  const std::string report = ReportOfAChildWithAFullDisk(1024, [&] {
    Log::Capture log;
    std::string out;
    {
      engine::World world(OptionsAt(folder.path()));
      auto& store = world.Get<engine::Preferences>();
      out += "money=" + std::to_string(store.GetInt("money")) + "\n";
      out += "username=" + store.GetString("username") + "\n";
      out += "saving=" + std::to_string(store.saving()) + "\n";
      // A change made while saving is off stays in memory. It must neither touch the file nor add
      // a second error line.
      store.SetInt("money", 9);
      world.Tick(1.0f / 60);
    }
    for (const std::string& error : log.texts(Log::Level::Error))
      out += "error: " + error + "\n";
    return out;
  });
  EXPECT_NE(report.find("money=4321\n"), std::string::npos) << report;
  EXPECT_NE(report.find("username=Rook\n"), std::string::npos) << report;
  EXPECT_NE(report.find("saving=0\n"), std::string::npos) << report;
  // The report begins with the money line, so the first error line also has a line break before
  // it.
  const size_t error = report.find("\nerror: ");
  ASSERT_NE(error, std::string::npos) << report;
  EXPECT_EQ(report.find("\nerror: ", error + 1), std::string::npos) << "one line: " << report;
  EXPECT_NE(report.find("the disk is full", error), std::string::npos) << report;
  EXPECT_NE(report.find("saving is off", error), std::string::npos) << report;
  EXPECT_EQ(report.find("damaged"), std::string::npos) << "a full disk is no damage: " << report;
  EXPECT_TRUE(ReadFile(file) == bytes) << "the store is left as it was";
  EXPECT_TRUE(CopiesSetAside(folder.path() / "preferences.sqlite").empty());
}

INSTANTIATE_TEST_SUITE_P(Preferences, FullDiskAtTheStartTest,
                         testing::Values(FullDiskCase{"AfterACleanExit",
                                                      [](const fs::path& folder) {
                                                        // Ends normally, so the values are committed and the
                                                        // log is folded into the main file.
                                                        LaterRun run(folder);
                                                        run.prefs().SetInt("money", 4321);
                                                        run.prefs().SetString("username", "Rook");
                                                      }},
                                         // The last commits are only in the log, whose index is gone.
                                         FullDiskCase{
                                             "AfterAKill",
                                             [](const fs::path& folder) {
                                               {
                                                 LaterRun run(folder);
                                                 // This older value ends up in the main file. A later
                                                 // run that overlooked the log would read 150 instead
                                                 // of 4321.
                                                 run.prefs().SetInt("money", 150);
                                                 run.prefs().SetString("username", "Rook");
                                               }
                                               ReportOfAChild([&]() -> std::string {
                                                 engine::World world(OptionsAt(folder));
                                                 world.Get<engine::Preferences>().SetInt("money", 4321);
                                                 world.Tick(1.0f / 60);
                                                 _exit(0);  // no teardown: the log keeps the commit
                                               });
                                               // Without its index, the log can be read only after
                                               // SQLite has built the index again, and the child
                                               // has no room for that on disk.
                                               fs::remove(folder / "preferences.sqlite-shm");
                                               // Makes sure that the commit really is in the log,
                                               // since otherwise the case would be the same as a
                                               // clean exit.
                                               ASSERT_GT(fs::file_size(folder / "preferences.sqlite-wal"),
                                                         0u);
                                             }}),
                         CaseName{});

}  // namespace
