#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/backend/Aggregation.hpp"
#include "engine/platform/sqlite/StoreFile.hpp"
#include "engine/platform/sqlite/StoreMutex.hpp"

namespace backend {

// The bundled backend's SQLite file (write-ahead log; every answered write committed): players and
// their devices and names, statistics, the ticket signing key, and the analytics events taken in.
// Every query binds its values; no text from a request is ever part of SQL. Safe to use from the
// server's threads: one connection, one call at a time. A file found damaged, at the start or by any
// call, is set aside and the store goes on in a fresh one holding every row that still reads
// (engine::sqlite::StoreFile), with one line through the report function.
class Store {
 public:
  struct Player {
    std::string id;
    bool newlyCreated = false;
    int64_t lastLogin = 0;  // Unix seconds of the login before; 0 for none
  };
  struct Entry {
    std::string playerId;
    std::string displayName;
    int32_t value = 0;
    int32_t position = 0;
  };
  enum class Outcome { Done, NameTaken, NoSuchPlayer, Overflow, Failed };
  struct StatisticUpdate {
    std::string name;
    int32_t value = 0;
    Aggregation aggregation = Aggregation::Last;
  };

  // Gets each line about damage found in the file; standard error when none is given.
  using Report = std::function<void(const std::string& line)>;

  // A new file is made readable by its owner only. Nothing, with `error` saying why, when the file
  // cannot be opened or written.
  static std::unique_ptr<Store> Open(const std::filesystem::path& file, std::string& error,
                                     Report report = {});
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The key that signs session tickets: 32 random bytes made on first start and kept in the file.
  std::optional<std::string> SigningKey(std::string& error);

  // The player of a device, made when `create` and unknown; nothing when unknown and not `create`
  // (or on failure, `error` then set).
  std::optional<Player> LogIn(const std::string& deviceId, bool create, int64_t now, std::string& error);
  bool PlayerExists(const std::string& playerId);
  Outcome SetDisplayName(const std::string& playerId, const std::string& name);
  std::string DisplayNameOf(const std::string& playerId);

  Outcome UpdateStatistic(const std::string& playerId, const std::string& name, int32_t value,
                          Aggregation aggregation);
  // Every update or none, in one transaction: one that cannot be made (a sum leaving the 32-bit range)
  // leaves every value as it was, and `failed` says which it was.
  Outcome UpdateStatistics(const std::string& playerId, const std::vector<StatisticUpdate>& updates,
                           size_t& failed);
  // `count` entries from `start`, highest value first, the earlier reached first among equals.
  std::vector<Entry> Top(const std::string& name, int32_t start, int32_t count);
  // Up to `count` entries with the player's own in the middle; none when the player has no value.
  std::vector<Entry> Around(const std::string& name, const std::string& playerId, int32_t count);

  bool AddEvents(const std::string& gameKey, const std::vector<std::string>& events, int64_t now);
  int64_t EventCount();
  // The stored events, oldest first (tests and tools).
  std::vector<std::string> Events();

 private:
  Store() = default;
  std::vector<Entry> TopLocked(const std::string& name, int32_t start, int32_t count);
  // One update inside the caller's transaction; `reached` is the order number the last written value
  // was given, moved on when this one writes.
  Outcome UpdateLocked(const std::string& playerId, const StatisticUpdate& update, int64_t& reached);

  engine::sqlite::StoreFile db_;
  // Held around every call; the end of a call that met damage replaces the file.
  engine::sqlite::StoreMutex mutex_{db_};
  int64_t reached_ = 0;  // the last order number a stored value was given
};

}  // namespace backend
