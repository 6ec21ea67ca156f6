#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sqlite/StoreFile.hpp"
#include "engine/platform/sqlite/StoreMutex.hpp"

namespace gameanalytics {

// The analytics events waiting to be sent, in an SQLite file of their own (write-ahead log), so that
// none is lost when the network is down or the game stops; and the few values a session needs from
// the last run (the session count, the session still open). An empty path keeps it in memory. A file
// found damaged, at the start or by any use (an event read for sending whose checksum does not fit
// included), is set aside and the queue goes on in a fresh one holding every event that still reads
// (engine::sqlite::StoreFile), with one error line.
class EventQueue {
 public:
  struct Event {
    int64_t id = 0;
    std::string body;  // the event's JSON
  };

  // Nothing, with `error` saying why, when the file cannot be opened or written.
  static std::unique_ptr<EventQueue> Open(const std::filesystem::path& file, std::string& error);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  bool Push(const std::string& category, int64_t clientTs, const std::string& body);
  // Up to `count` events, oldest client time first, whose bodies add up to at most `maxBytes` (at
  // least one), leaving out those with an id in `busy`.
  std::vector<Event> Oldest(size_t count, size_t maxBytes, const std::vector<int64_t>& busy) const;
  void Remove(const std::vector<int64_t>& ids);
  int64_t count() const;
  int64_t bytes() const { return bytes_; }
  // The categories in queue order ("user", "design", ...), for tests and tools.
  std::vector<std::string> Categories() const;

  std::optional<std::string> Value(const std::string& key) const;
  void SetValue(const std::string& key, const std::string& value);
  void RemoveValue(const std::string& key);

 private:
  EventQueue() = default;
  int64_t StoredBytes() const;

  // Reading the queue is a use of the file too: damage found by a read replaces it.
  mutable engine::sqlite::StoreFile db_;
  mutable engine::sqlite::StoreMutex mutex_{db_, [this] { bytes_ = StoredBytes(); }};
  int64_t bytes_ = 0;
};

}  // namespace gameanalytics
