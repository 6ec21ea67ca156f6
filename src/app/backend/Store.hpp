#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/backend/Aggregation.hpp"
#include "engine/platform/sqlite/StoreFile.hpp"
#include "engine/platform/sqlite/StoreMutex.hpp"

namespace backend {

// The bundled backend's SQLite file (write-ahead log; every answered write committed): players with
// their credentials, names and data, statistics, the ticket signing key, and the analytics events taken in.
// Every query binds its values; no text from a request is ever part of SQL. Safe to use from the
// server's threads: one connection, one call at a time; and from several processes at once, which
// share its uniqueness rules and its order of ties. A file found damaged, at the start or by any
// call, is set aside and the store goes on in a fresh one holding every row that still reads
// (engine::sqlite::StoreFile), with one line through the report function.
class Store {
 public:
  // How a player logs in: the id of an Android device, or an id of the client's own choosing. They are
  // separate credentials: the same text as each names two accounts.
  struct Credential {
    enum class Kind { AndroidDevice, Custom };
    Kind kind = Kind::AndroidDevice;
    std::string id;

    static Credential Device(std::string id) { return {Kind::AndroidDevice, std::move(id)}; }
    static Credential Custom(std::string id) { return {Kind::Custom, std::move(id)}; }
  };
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
  struct Account {
    std::string id;
    Credential credential;
    std::string displayName;  // empty when it has none
    int64_t created = 0;      // Unix seconds
    int64_t lastLogin = 0;    // Unix seconds of the latest login
  };
  struct Statistic {
    std::string name;
    int32_t value = 0;
  };
  // One key of a player's data.
  struct DataRecord {
    std::string key;
    std::string value;
    bool isPublic = false;  // other players may read it
    int64_t updated = 0;    // Unix seconds
  };
  struct PlayerData {
    uint32_t version = 0;             // one more with every write
    std::vector<DataRecord> records;  // by key
  };
  // A write of one key; no value removes it.
  struct DataChange {
    std::string key;
    std::optional<std::string> value;
  };
  enum class Outcome { Done, NameTaken, NoSuchPlayer, Overflow, TooManyKeys, Failed };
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

  // The player of a credential, made when `create` and unknown; nothing when unknown and not `create`
  // (or on failure, `error` then set).
  std::optional<Player> LogIn(const Credential& credential, bool create, int64_t now, std::string& error);
  bool PlayerExists(const std::string& playerId);
  std::optional<Account> AccountOf(const std::string& playerId);
  // The player whose display name has the same key as `name` (DisplayNames::Key); nothing when none.
  std::optional<std::string> PlayerNamed(const std::string& name);
  // NameTaken when another player's name has the same key (DisplayNames::Key).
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
  // Every statistic the player has a value of, by name.
  std::vector<Statistic> StatisticsOf(const std::string& playerId);

  // The player's data and its version; none for a player who has none, or no such player.
  PlayerData DataOf(const std::string& playerId);
  // Every change or none, in one transaction that gives the data its next version (`version`), each key
  // written with `isPublic`: TooManyKeys when the player would then hold more than `maxKeys` keys.
  Outcome UpdateData(const std::string& playerId, const std::vector<DataChange>& changes, bool isPublic,
                     int64_t now, size_t maxKeys, uint32_t& version);

  // An analytics event as taken in: its text, and the id its client gave it (empty for none). An event
  // whose id the game key has stored already is not stored again.
  struct Event {
    std::string uuid;
    std::string text;
  };
  bool AddEvents(const std::string& gameKey, const std::vector<Event>& events, int64_t now);
  int64_t EventCount();
  // The stored events, oldest first (tests and tools).
  std::vector<std::string> Events();

 private:
  Store() = default;
  bool FillIn(std::string& why);
  // Gives the names kept without a key theirs, the oldest first, where no other name has it.
  bool KeyUnkeyedNames();
  bool StartReachedSequence();
  // The next number of the store's sequence of written values, inside the caller's transaction.
  std::optional<int64_t> NextReached();
  std::vector<Entry> TopLocked(const std::string& name, int32_t start, int32_t count);
  // One update inside the caller's transaction; a value written is given the next reached number.
  Outcome UpdateLocked(const std::string& playerId, const StatisticUpdate& update);

  engine::sqlite::StoreFile db_;
  // Held around every call; the end of a call that met damage replaces the file.
  engine::sqlite::StoreMutex mutex_{db_};
};

}  // namespace backend
