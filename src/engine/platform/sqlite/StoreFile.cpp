#include "engine/platform/sqlite/StoreFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/sqlite/Salvage.hpp"
#include "engine/platform/sqlite/SqliteStatement.hpp"
#include "engine/platform/sqlite/TableShape.hpp"

namespace engine::sqlite {
namespace {

// Where a fresh file is made whole before it takes the store's name.
constexpr std::string_view kFreshSuffix = ".fresh";

std::filesystem::path Suffixed(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

// A name next to the file that is not taken yet: "<file>.damaged-<unix time>[-<n>]".
std::filesystem::path AsideName(const std::filesystem::path& file) {
  const std::string stem = ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::filesystem::path candidate = Suffixed(file, stem);
  std::error_code ignored;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored)); ++n)
    candidate = Suffixed(file, stem + "-" + std::to_string(n));
  return candidate;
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

Outcome SystemFailure(const std::string& what, int error) {
  return {SQLITE_CANTOPEN, what + ": " + std::strerror(error), error};
}

// A rename is only as lasting as the folder that records it.
void SyncFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Puts the file's content on the disk.
Outcome SyncFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemFailure("cannot open " + file.string() + " to write it out", errno);
  const int synced = ::fsync(fd);
  const int failure = errno;
  ::close(fd);
  return synced == 0 ? Outcome{} : SystemFailure("cannot write out " + file.string(), failure);
}

std::string Rows(int64_t count) {
  return std::to_string(count) + (count == 1 ? " row" : " rows");
}

std::string Taken(const Salvaged& salvaged) {
  std::string taken = salvaged.rows == 0
                          ? "starts empty"
                          : "starts from the " + Rows(salvaged.rows) +
                                (salvaged.rows == 1 ? " that still reads" : " that still read");
  if (salvaged.failed > 0)
    taken +=
        " (" + Rows(salvaged.failed) + " failed " + (salvaged.failed == 1 ? "its" : "their") + " checksum)";
  return taken;
}

}  // namespace

StoreFile::~StoreFile() {
  Close(false);
}

StoreFile::Opened StoreFile::Open(const std::filesystem::path& file, StoreLayout layout, Options options) {
  Close(false);
  damage_.reset();
  file_ = file == ":memory:" ? std::filesystem::path() : file;
  layout_.emplace(std::move(layout));
  options_ = std::move(options);
  if (!file_.empty()) return OpenFile();
  Outcome made = Connect(":memory:", Mode::Write);
  if (made.ok()) made = layout_->Fit(db_);
  if (!made.ok()) {
    Close(false);
    state_ = State::Unavailable;
    return {state_, made};
  }
  state_ = State::Writable;
  return {state_, {}, writeAheadLog_};
}

StoreFile::Opened StoreFile::OpenFile() {
  std::error_code error;
  const std::filesystem::path fresh = Suffixed(file_, kFreshSuffix);
  std::filesystem::remove(fresh, error);  // half made by a run that was stopped
  const auto type = std::filesystem::symlink_status(file_, error).type();
  if (type == std::filesystem::file_type::not_found) {
    sqlite3* empty = nullptr;
    Outcome made = SystemFailure("no memory", ENOMEM);
    if (sqlite3_open_v2(":memory:", &empty, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      made = layout_->Prepare(empty);
      if (made.ok()) made = layout_->Fit(empty);
      if (made.ok()) made = WriteFresh(empty, fresh);
    }
    sqlite3_close(empty);
    // Linked rather than renamed, so that a store another program made meanwhile is never replaced.
    if (made.ok() && ::link(fresh.c_str(), file_.c_str()) != 0 && errno != EEXIST &&
        ::rename(fresh.c_str(), file_.c_str()) != 0)
      made = SystemFailure("cannot move it into place", errno);
    std::filesystem::remove(fresh, error);
    if (!made.ok()) {
      state_ = State::Unavailable;
      return {state_, made};
    }
    SyncFolder(file_);
  } else if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::symlink) {
    Recover("it is not a file", false);
    return {state_, {}, writeAheadLog_};
  } else if (std::filesystem::file_size(file_, error) == 0 && !error) {
    Recover("it is empty", false);
    return {state_, {}, writeAheadLog_};
  }

  Outcome opened = Connect(file_, Mode::Write);
  if (opened.ok()) opened = layout_->Verify(db_);
  if (opened.ok()) opened = layout_->Fit(db_);
  if (opened.ok()) opened = UseWriteAheadLog();
  if (opened.damage()) {
    Recover(opened.message, db_ != nullptr);
    return {state_, {}, writeAheadLog_};
  }
  if (opened.ok()) {
    sqlite3_busy_timeout(db_, options_.useWaitMilliseconds);
    state_ = State::Writable;
    return {state_, {}, writeAheadLog_};
  }
  if (opened.notWritable() && options_.readOnlyIsEnough) {
    const Outcome writing = opened;
    // On a full disk no write-ahead-log index can be made, but a connection that holds the file alone
    // keeps the index in memory and so still reads what the log holds.
    const std::vector<Mode> modes =
        writing.diskFull() ? std::vector<Mode>{Mode::ReadExclusive, Mode::Read, Mode::ReadImmutable}
                           : std::vector<Mode>{Mode::Read, Mode::ReadImmutable};
    for (const Mode mode : modes) {
      Close(false);
      opened = Connect(file_, mode);
      if (opened.ok()) opened = layout_->Verify(db_);
      if (opened.damage()) {
        Recover(opened.message, db_ != nullptr);
        return {state_, {}, writeAheadLog_};
      }
      if (opened.ok()) {
        state_ = State::ReadOnly;
        return {state_, writing, writeAheadLog_};
      }
    }
    opened = writing;
  }
  Close(false);
  state_ = State::Unavailable;
  return {state_, opened, writeAheadLog_};
}

Outcome StoreFile::Connect(const std::filesystem::path& file, Mode mode) {
  Close(false);
  std::string name = file.string();
  int flags = options_.openFlags;
  switch (mode) {
    case Mode::Write:
      flags |= SQLITE_OPEN_READWRITE | (file == ":memory:" ? SQLITE_OPEN_CREATE : 0);
      break;
    case Mode::ReadExclusive:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case Mode::Read:
    case Mode::ReadImmutable:
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      name = ReadOnlyUri(file, mode == Mode::ReadImmutable);
      break;
  }
  const int code = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    Outcome failed = Outcome::Of(db_, code);
    Close(false);
    return failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.openWaitMilliseconds);
  // SQLite falls back to reading a file it may not write; that is the read-only modes' business.
  if (mode == Mode::Write && sqlite3_db_readonly(db_, "main") == 1)
    return {SQLITE_READONLY, "no right to write it"};
  if (mode == Mode::ReadExclusive) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const int set = sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA query_only = 1", nullptr,
                                 nullptr, nullptr);
    if (set != SQLITE_OK) return Outcome::Of(db_, set);
  }
  return layout_->Prepare(db_);
}

// In WAL mode NORMAL syncs only at checkpoints: a commit is in the log once its transaction ends,
// which survives the process being killed (a power cut may lose the last commits but never corrupts
// the file), and a commit never blocks readers.
Outcome StoreFile::UseWriteAheadLog() {
  Statement mode(db_, "PRAGMA journal_mode = WAL");
  const int code = mode.Step();
  if (code != SQLITE_ROW) return Outcome::Of(db_, code);
  writeAheadLog_ = mode.Text(0) == "wal";
  const int synced = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  return synced == SQLITE_OK ? Outcome{} : Outcome::Of(db_, synced);
}

// `keepLog`: a damaged file keeps its write-ahead log beside it as it was, rather than folding it in.
void StoreFile::Close(bool keepLog) {
  if (db_ == nullptr) return;
  if (keepLog) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void StoreFile::Note(int code) {
  if (!IsDamage(code) || damage_) return;
  damage_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
}

void StoreFile::NoteDamage(const std::string& reason) {
  if (!damage_) damage_ = reason;
}

bool StoreFile::Replace() {
  if (!damage_) return false;
  const std::string reason = *damage_;
  damage_.reset();
  if (state_ != State::Writable || file_.empty()) return false;
  Recover(reason, true);
  return true;
}

std::string StoreFile::ChecksumHolds(const std::string& table) const {
  std::vector<TableShape> tables;
  TableShape::Read(db_, tables);
  for (const TableShape& shape : tables) {
    if (shape.name == table && shape.checksummed) return shape.ChecksumHolds();
  }
  return "1";
}

// `readable`: the connection still reads the damaged file, so SQLite can give rows from it; the
// file's pages are read besides.
void StoreFile::Recover(const std::string& reason, bool readable) {
  const std::string damaged = layout_->what() + " " + file_.string() + " is damaged (" + reason + ")";
  sqlite3* fresh = nullptr;
  Outcome made = SystemFailure("no memory", ENOMEM);
  if (sqlite3_open_v2(":memory:", &fresh, SQLITE_OPEN_READWRITE | options_.openFlags, nullptr) == SQLITE_OK) {
    sqlite3_extended_result_codes(fresh, 1);
    made = layout_->Prepare(fresh);
    if (made.ok()) made = layout_->Fit(fresh);
  }
  if (!made.ok()) {
    sqlite3_close(fresh);
    Close(true);
    state_ = State::Unavailable;
    Report(damaged + " and no fresh store can be made (" + made.message + "); nothing is saved");
    return;
  }
  if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0)
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  std::error_code error;
  const bool isFile = std::filesystem::is_regular_file(file_, error);
  const Salvaged salvaged =
      Salvage(readable ? db_ : nullptr, isFile ? file_ : std::filesystem::path(), fresh);
  Close(true);

  const std::filesystem::path freshFile = Suffixed(file_, kFreshSuffix);
  std::filesystem::path aside;
  Outcome moved = WriteFresh(fresh, freshFile);
  if (moved.ok()) moved = MoveIntoPlace(freshFile, aside);
  if (moved.ok()) moved = Connect(file_, Mode::Write);
  if (moved.ok()) moved = UseWriteAheadLog();
  if (moved.ok()) {
    sqlite3_close(fresh);
    sqlite3_busy_timeout(db_, options_.useWaitMilliseconds);
    state_ = State::Writable;
    Report(damaged + "; it was set aside as " + aside.string() + " and a fresh store " + Taken(salvaged));
    return;
  }
  Close(false);
  db_ = fresh;
  state_ = State::InMemory;
  Report(damaged + " and cannot be set aside (" + moved.message + "); this run " +
         (salvaged.rows > 0 ? "keeps its " + Rows(salvaged.rows) + " that still read in memory"
                            : "starts empty") +
         " and saving is off");
}

// Writes the store in memory to a new file of its own, readable by its owner only, in WAL mode.
Outcome StoreFile::WriteFresh(sqlite3* content, const std::filesystem::path& to) {
  std::error_code ignored;
  std::filesystem::remove(to, ignored);
  const int fd = ::open(to.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return SystemFailure("cannot make " + to.string(), errno);
  ::close(fd);
  sqlite3* out = nullptr;
  int code = sqlite3_open_v2(to.c_str(), &out, SQLITE_OPEN_READWRITE, nullptr);
  Outcome written;
  if (code == SQLITE_OK) {
    sqlite3_extended_result_codes(out, 1);
    // Nothing else opens this file before it takes the store's name, and a run stopped meanwhile
    // leaves it to be removed: its writes need no syncs and no journal file of their own, only the
    // one sync of the whole file below, before it is named.
    code = sqlite3_exec(out, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr,
                        nullptr);
  }
  if (code == SQLITE_OK) {
    sqlite3_backup* copy = sqlite3_backup_init(out, "main", content, "main");
    code = copy == nullptr ? sqlite3_errcode(out) : sqlite3_backup_step(copy, -1);
    if (code == SQLITE_DONE) code = SQLITE_OK;
    const int finished = copy == nullptr ? SQLITE_OK : sqlite3_backup_finish(copy);
    if (code == SQLITE_OK) code = finished;
    if (code == SQLITE_OK) code = sqlite3_exec(out, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  }
  if (code != SQLITE_OK) written = Outcome::Of(out, code);
  // The last connection folds the log into the file, so the fresh file is whole on its own.
  code = sqlite3_close(out);
  if (written.ok() && code != SQLITE_OK) written = Outcome{code, sqlite3_errstr(code)};
  if (written.ok()) written = SyncFile(to);
  if (!written.ok()) std::filesystem::remove(to, ignored);
  return written;
}

// The damaged file keeps a name of its own (a second link where the file system has them, so that
// the store's name is never missing) with its write-ahead log, and the fresh file takes the store's.
Outcome StoreFile::MoveIntoPlace(const std::filesystem::path& fresh, std::filesystem::path& aside) {
  std::error_code error;
  aside = AsideName(file_);
  const bool linked = ::link(file_.c_str(), aside.c_str()) == 0;
  if (!linked && ::rename(file_.c_str(), aside.c_str()) != 0) {
    const Outcome failed = SystemFailure("cannot rename it", errno);
    std::filesystem::remove(fresh, error);
    return failed;
  }
  // The log goes first: replayed into the fresh file, it would corrupt it.
  const std::filesystem::path log = Suffixed(file_, "-wal");
  const bool hadLog = std::filesystem::exists(log, error);
  if (hadLog) std::filesystem::rename(log, Suffixed(aside, "-wal"), error);
  const bool logMoved = !hadLog || !error;
  std::filesystem::remove(Suffixed(file_, "-shm"), error);
  if (!logMoved || ::rename(fresh.c_str(), file_.c_str()) != 0) {
    const Outcome failed = SystemFailure("cannot move the fresh store into place", logMoved ? errno : EIO);
    if (hadLog && logMoved) std::filesystem::rename(Suffixed(aside, "-wal"), log, error);
    if (linked) {
      std::filesystem::remove(aside, error);
    } else {
      std::filesystem::rename(aside, file_, error);
    }
    std::filesystem::remove(fresh, error);
    return failed;
  }
  SyncFolder(file_);
  return {};
}

void StoreFile::Report(const std::string& line) const {
  if (options_.report) options_.report(line);
}

}  // namespace engine::sqlite
