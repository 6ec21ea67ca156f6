/*
 * Stores analytics events as rows in an SQLite database and hands them back oldest first, beside a
 * small table of named values. Push adds a row, Oldest reads a batch without deleting it, and
 * Remove deletes by id once the caller is done with them, so a failed send loses nothing. A
 * running total, bytes_, starts from the stored rows in Open and moves with Push and Remove. Push,
 * Oldest, Remove and the value methods take mutex_ first.
 */
#include "services/gameanalytics/EventQueue.hpp"
#include "engine/platform/sqlite/SqliteStatement.hpp"
#include "engine/platform/sqlite/SqliteTransaction.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/platform/sqlite/StoreLayout.hpp"

namespace gameanalytics {
namespace {

using engine::sqlite::Statement;

// AUTOINCREMENT keeps SQLite from giving a deleted row's id to a later event, so an id held for a
// batch under way does not come to mean another one. The index matches the order Oldest reads in.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  category TEXT NOT NULL,
  client_ts INTEGER NOT NULL,
  body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_time ON events (client_ts, id);
CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
)";

}  // namespace

std::unique_ptr<EventQueue> EventQueue::Open(const std::filesystem::path& file, std::string& error) {
  std::unique_ptr<EventQueue> queue(new EventQueue());
  engine::sqlite::StoreFile::Options options;
  options.report = [](const std::string& line) { engine::Log::Error("analytics: " + line); };
  const engine::sqlite::StoreFile::Opened opened =
      queue->db_.Open(file, engine::sqlite::StoreLayout("the analytics queue", kSchema), std::move(options));
  // An in-memory store is as good as a writable file here; in any other state the caller gets null
  // and the reason.
  if (opened.state != engine::sqlite::StoreFile::State::Writable &&
      opened.state != engine::sqlite::StoreFile::State::InMemory) {
    error = opened.why.message;
    return nullptr;
  }
  // Rows left by an earlier run count towards the total. No lock is taken, as nobody else has the
  // queue yet.
  queue->bytes_ = queue->StoredBytes();
  return queue;
}

EventQueue::~EventQueue() = default;

int64_t EventQueue::StoredBytes() const {
  // SUM over no rows is NULL in SQL; COALESCE makes that 0 for an empty queue.
  Statement size(db_, "SELECT COALESCE(SUM(LENGTH(body)), 0) FROM events");
  return size.Step() == SQLITE_ROW ? size.Int(0) : 0;
}

bool EventQueue::Push(const std::string& category, int64_t clientTs, const std::string& body) {
  std::lock_guard use(mutex_);
  Statement insert(db_, "INSERT INTO events (category, client_ts, body) VALUES (?1, ?2, ?3)");
  insert.Bind(1, category).Bind(2, clientTs).Bind(3, body);
  if (insert.Step() != SQLITE_DONE) return false;
  bytes_ += static_cast<int64_t>(body.size());
  return true;
}

std::vector<EventQueue::Event> EventQueue::Oldest(size_t count, size_t maxBytes,
                                                  const std::vector<int64_t>& busy) const {
  std::lock_guard use(mutex_);
  const std::string sql =
      "SELECT id, body, " + db_.ChecksumHolds("events") + " FROM events ORDER BY client_ts, id";
  Statement query(db_, sql.c_str());
  std::vector<Event> events;
  size_t total = 0;
  while (events.size() < count && query.Step() == SQLITE_ROW) {
    const int64_t id = query.Int(0);
    if (query.Int(2) != 1) {
      db_.NoteDamage("the event " + std::to_string(id) + " fails its checksum");
      continue;
    }
    if (std::find(busy.begin(), busy.end(), id) != busy.end()) continue;
    std::string body = query.Text(1);
    // The extra byte stands for the comma between events. With maxBytes 100 and bodies of 60, 38
    // and 10 bytes, the total goes 61, then 100, and the third stops the loop. The first event is
    // taken whatever its size, or one large event would block the queue for good. Stopping, not
    // skipping, keeps the events in order.
    if (!events.empty() && total + body.size() + 1 > maxBytes) break;
    total += body.size() + 1;
    events.push_back({id, std::move(body)});
  }
  return events;
}

void EventQueue::Remove(const std::vector<int64_t>& ids) {
  std::lock_guard use(mutex_);
  engine::sqlite::Transaction transaction(db_);
  Statement size(db_, "SELECT LENGTH(body) FROM events WHERE id = ?1");
  Statement erase(db_, "DELETE FROM events WHERE id = ?1");
  for (const int64_t id : ids) {
    size.Bind(1, id);
    // The length has to be read before the row is deleted. An id that is no longer there yields no
    // row and takes nothing off the total.
    if (size.Step() == SQLITE_ROW) bytes_ -= size.Int(0);
    size.Reset();
    erase.Bind(1, id);
    erase.Step();
    erase.Reset();
  }
  transaction.Commit();
}

int64_t EventQueue::count() const {
  std::lock_guard use(mutex_);
  Statement query(db_, "SELECT COUNT(*) FROM events");
  return query.Step() == SQLITE_ROW ? query.Int(0) : 0;
}

std::vector<std::string> EventQueue::Categories() const {
  std::lock_guard use(mutex_);
  Statement query(db_, "SELECT category FROM events ORDER BY client_ts, id");
  std::vector<std::string> categories;
  while (query.Step() == SQLITE_ROW)
    categories.push_back(query.Text(0));
  return categories;
}

std::optional<std::string> EventQueue::Value(const std::string& key) const {
  std::lock_guard use(mutex_);
  Statement query(db_, "SELECT value FROM state WHERE key = ?1");
  query.Bind(1, key);
  if (query.Step() != SQLITE_ROW) return std::nullopt;
  return query.Text(0);
}

void EventQueue::SetValue(const std::string& key, const std::string& value) {
  std::lock_guard use(mutex_);
  Statement write(db_,
                  "INSERT INTO state (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
                  "excluded.value");
  write.Bind(1, key).Bind(2, value);
  write.Step();
}

void EventQueue::RemoveValue(const std::string& key) {
  std::lock_guard use(mutex_);
  Statement erase(db_, "DELETE FROM state WHERE key = ?1");
  erase.Bind(1, key);
  erase.Step();
}

}  // namespace gameanalytics
