#include "engine/platform/sqlite/StoreFile.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sqlite/RowChecksum.hpp"
#include "engine/platform/sqlite/SqliteStatement.hpp"
#include "support/AnotherUser.hpp"
#include "support/Files.hpp"
#include "support/StoreFiles.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using engine::sqlite::Statement;
using engine::sqlite::StoreFile;
using engine::sqlite::StoreLayout;

// A store with both kinds of table: rows by rowid, and rows by a key of their own.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS notes (key TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL) WITHOUT ROWID;
)";

class StoreFileTest : public testing::Test {
 protected:
  StoreFile::Opened Open(StoreFile& store) {
    StoreFile::Options options;
    options.readOnlyIsEnough = true;
    options.report = [this](const std::string& line) { lines.push_back(line); };
    return store.Open(file, StoreLayout("the test store", kSchema), options);
  }
  static std::string Body(int id) { return "event " + std::to_string(id) + std::string(40, '.'); }
  std::vector<std::string> Bodies(StoreFile& store) {
    std::vector<std::string> bodies;
    Statement rows(store, "SELECT body FROM events ORDER BY id");
    while (rows.Step() == SQLITE_ROW)
      bodies.push_back(rows.Text(0));
    return bodies;
  }

  TempDir folder;
  fs::path file = folder.path() / "test.sqlite";
  std::vector<std::string> lines;
};

int64_t RootPage(const fs::path& file, const char* table) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  int64_t page = 0;
  {
    Statement root(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1");
    root.Bind(1, std::string(table));
    if (root.Step() == SQLITE_ROW) page = root.Int(0);
  }
  sqlite3_close(db);
  return page;
}

// The tree above the rows is gone and the last commit lives only in the log: the rows are read from
// the pages themselves, as the log has them, a long value from its overflow pages included.
TEST_F(StoreFileTest, ADamagedTreeIsSalvagedFromItsPagesAsTheLogLeftThem) {
  const std::string longText(10000, 'n');
  {
    StoreFile store;
    ASSERT_EQ(Open(store).state, StoreFile::State::Writable);
    sqlite3_exec(store, "BEGIN", nullptr, nullptr, nullptr);
    for (int id = 1; id <= 200; ++id)
      Statement(store, "INSERT INTO events (id, body) VALUES (?1, ?2)")
          .Bind(1, int64_t{id})
          .Bind(2, Body(id))
          .Step();
    Statement(store, "INSERT INTO notes (key, text) VALUES ('long', ?1)").Bind(1, longText).Step();
    sqlite3_exec(store, "COMMIT", nullptr, nullptr, nullptr);
  }
  const int64_t root = RootPage(file, "events");
  {
    // A commit left in the log: the connection ends without folding it into the file.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    engine::sqlite::AddRowChecksumFunction(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE events SET body = 'newest' WHERE id = 1", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  std::string bytes = ReadFile(file);
  ASSERT_GT(root, 1);
  bytes.replace(static_cast<size_t>(root - 1) * 4096, 16, std::string(16, '\xff'));
  WriteFile(file, bytes);

  StoreFile store;
  ASSERT_EQ(Open(store).state, StoreFile::State::Writable);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the test store " + file.string() + " is damaged"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("starts from the 201 rows that still read"), std::string::npos) << lines[0];
  std::vector<std::string> expected{"newest"};
  for (int id = 2; id <= 200; ++id)
    expected.push_back(Body(id));
  EXPECT_EQ(Bodies(store), expected);
  Statement note(store, "SELECT text FROM notes WHERE key = 'long'");
  ASSERT_EQ(note.Step(), SQLITE_ROW);
  EXPECT_TRUE(note.Text(0) == longText);

  const std::vector<fs::path> copies = CopiesSetAside(file);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(ReadFile(copies[0]) == bytes) << "the damaged file is kept as it was";
  EXPECT_GT(fs::file_size(copies[0].string() + "-wal"), 0u) << "with its log";
}

// Damage a use meets (here a row whose checksum no longer fits, as a reader found it) replaces the file
// once that use is over; the store goes on in the fresh file.
TEST_F(StoreFileTest, DamageNotedByAUseReplacesTheFile) {
  StoreFile store;
  ASSERT_EQ(Open(store).state, StoreFile::State::Writable);
  Statement(store, "INSERT INTO events (id, body) VALUES (1, 'kept')").Step();
  Statement(store, "INSERT INTO events (id, body) VALUES (2, 'changed')").Step();
  {
    // Changed behind the checksum's back: the triggers never saw it.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA secure_delete = ON; DROP TRIGGER events_checksum_update; "
                 "UPDATE events SET body = 'other' WHERE id = 2",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  EXPECT_FALSE(store.Replace()) << "nothing noted yet";
  {
    Statement check(store,
                    ("SELECT id FROM events WHERE NOT (" + store.ChecksumHolds("events") + ")").c_str());
    ASSERT_EQ(check.Step(), SQLITE_ROW);
    store.NoteDamage("the event " + std::to_string(check.Int(0)) + " fails its checksum");
  }
  EXPECT_TRUE(store.Replace());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is damaged (the event 2 fails its checksum)"), std::string::npos) << lines[0];
  EXPECT_EQ(Bodies(store), std::vector<std::string>{"kept"});
  EXPECT_EQ(CopiesSetAside(file).size(), 1u);
  EXPECT_EQ(Statement(store, "INSERT INTO events (id, body) VALUES (3, 'later')").Step(), SQLITE_DONE);
  EXPECT_FALSE(store.damaged());
}

// A file of an older build, without checksums, opens with its data and gets them, so that a later change
// behind the store's back is found.
TEST_F(StoreFileTest, AFileOfAnOlderBuildGetsItsChecksums) {
  {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; INSERT INTO notes VALUES ('a', 'older')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
  }
  {
    StoreFile store;
    ASSERT_EQ(Open(store).state, StoreFile::State::Writable);
    Statement note(store, "SELECT text FROM notes WHERE key = 'a'");
    ASSERT_EQ(note.Step(), SQLITE_ROW);
    EXPECT_EQ(note.Text(0), "older");
  }
  EXPECT_TRUE(lines.empty());
  {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(
        db, "PRAGMA secure_delete = ON; DROP TRIGGER notes_checksum_update; UPDATE notes SET text = 'other'",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  StoreFile store;
  Open(store);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("1 row of its table notes fails its checksum"), std::string::npos) << lines[0];
}

// A later build's layout may add a column and an index over it: a file of the build before opens with
// its rows and gets both.
TEST_F(StoreFileTest, AFileOfAnOlderBuildGetsTheColumnsAndIndexesItLacks) {
  {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO notes VALUES ('a', 'older')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string later = R"(
CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS notes (key TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL, tag TEXT) WITHOUT ROWID;
CREATE UNIQUE INDEX IF NOT EXISTS notes_tag ON notes (tag);
)";
  StoreFile store;
  StoreFile::Options options;
  options.report = [this](const std::string& line) { lines.push_back(line); };
  const StoreFile::Opened opened = store.Open(file, StoreLayout("the test store", later), options);
  ASSERT_EQ(opened.state, StoreFile::State::Writable) << opened.why.message;
  EXPECT_TRUE(lines.empty());
  Statement tag(store, "UPDATE notes SET tag = 'x' WHERE key = 'a'");
  EXPECT_EQ(tag.Step(), SQLITE_DONE);
  Statement twice(store, "INSERT INTO notes (key, text, tag) VALUES ('b', 'newer', 'x')");
  EXPECT_EQ(twice.Step(), SQLITE_CONSTRAINT_UNIQUE) << "the index holds";
}

// A damaged store that cannot be set aside (nobody may write its folder) keeps what still reads in
// memory, and the file stays as it was.
TEST_F(StoreFileTest, ADamagedFileThatCannotBeSetAsideIsUsedInMemory) {
  {
    StoreFile store;
    Open(store);
    Statement(store, "INSERT INTO notes (key, text) VALUES ('a', 'kept')").Step();
  }
  std::string bytes = ReadFile(file);
  bytes.replace(16, 2, std::string("\x00\x03", 2));  // no page size at all
  WriteFile(file, bytes);
  fs::permissions(folder.path(), fs::perms(0555));
  fs::permissions(file, fs::perms(0444));
  const std::string report = ReportOfAnotherUser([&]() -> std::string {
    if (access(folder.path().c_str(), W_OK) == 0) return "skip: this user may write every folder";
    StoreFile store;
    const StoreFile::State state = Open(store).state;
    Statement note(store, "SELECT text FROM notes WHERE key = 'a'");
    std::string out = state == StoreFile::State::InMemory ? "in memory\n" : "not in memory\n";
    if (note.Step() == SQLITE_ROW) out += "note=" + note.Text(0) + "\n";
    for (const std::string& line : lines)
      out += "line: " + line + "\n";
    return out;
  });
  fs::permissions(folder.path(), fs::perms(0755));
  if (report.starts_with("skip: ")) GTEST_SKIP() << report.substr(6);
  EXPECT_NE(report.find("in memory\nnote=kept\n"), std::string::npos) << report;
  EXPECT_NE(report.find("cannot be set aside"), std::string::npos) << report;
  EXPECT_NE(report.find("saving is off"), std::string::npos) << report;
  EXPECT_EQ(report.find("line: ", report.find("line: ") + 1), std::string::npos) << "one line: " << report;
  EXPECT_TRUE(ReadFile(file) == bytes) << "the damaged file stays where it was, as it was";
  EXPECT_TRUE(CopiesSetAside(file).empty());
}

}  // namespace
