#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/backend/Aggregation.hpp"
#include "app/backend/CallMeter.hpp"
#include "app/backend/EventTally.hpp"

namespace backend {

// What the backend keeps: players with their credentials, names and data, statistics and their
// boards, the ticket signing key, and the analytics events taken in. Two kinds behave the same to
// every caller: one SQLite file, the embedded default (SqliteStore), and PostgreSQL with the boards'
// ranks mirrored into Redis (PostgresStore), which any number of backend processes share. The second
// lives in a library of its own (skirmish_backend_shared, with StoreOpener), so that the game, whose
// bundled backend keeps a file, carries no database client. Every call
// is safe from several threads at once, and every answered write is committed. Every query binds its
// values; no text from a request is ever part of SQL.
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
    // The value was reached by a run the backend played again (a verified challenge score).
    bool verified = false;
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
    // A value the backend verified. A value written keeps the flag of the update that wrote it (a sum,
    // made of several, never has it); an update that leaves the value as it is but verifies it sets it.
    bool verified = false;
  };
  // An analytics event as taken in: its text, and the id its client gave it (empty for none).
  struct Event {
    std::string uuid;
    std::string text;
  };

  // Thrown by any call the database cannot answer: its server cannot be reached, is starting or
  // stopping (`temporary`: the same call may well work in a moment), or failed the statement. A write
  // that throws has not been answered; unless its commit was under way when the server went, it
  // changed nothing.
  class Failure : public std::runtime_error {
   public:
    Failure(const std::string& why, bool temporary) : std::runtime_error(why), temporary_(temporary) {}
    bool temporary() const { return temporary_; }

   private:
    bool temporary_;
  };

  // Gets each line about the store's troubles that no caller sees: damage found in a SQLite file, the
  // ranks' mirror lost or rebuilt. Standard error when none is given.
  using Report = std::function<void(const std::string& line)>;

  struct Options {
    Report report;
    // PostgreSQL only: the Redis server whose sorted sets mirror the boards
    // ("redis://[:password@]host[:port][/database]" or "unix:///path/to/redis.sock"); none: ranks
    // are read from PostgreSQL.
    std::string redis;
  };

  // Whether a store's location is a PostgreSQL database's URL (postgresql:// or postgres://) rather
  // than a SQLite file's path (StoreOpener opens either).
  static bool IsDatabaseUrl(const std::string& location);
  // The location as it may be shown: a URL without its password.
  static std::string Shown(const std::string& location);

  virtual ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The key that signs session tickets: 32 random bytes made on first start and kept in the store, so
  // that every process on it checks every ticket.
  virtual std::optional<std::string> SigningKey(std::string& error) = 0;

  // The player of a credential, made when `create` and unknown; nothing when unknown and not `create`
  // (or on failure, `error` then set).
  virtual std::optional<Player> LogIn(const Credential& credential, bool create, int64_t now,
                                      std::string& error) = 0;
  virtual bool PlayerExists(const std::string& playerId) = 0;
  virtual std::optional<Account> AccountOf(const std::string& playerId) = 0;
  // The player whose display name has the same key as `name` (DisplayNames::Key); nothing when none.
  virtual std::optional<std::string> PlayerNamed(const std::string& name) = 0;
  // NameTaken when another player's name has the same key (DisplayNames::Key).
  virtual Outcome SetDisplayName(const std::string& playerId, const std::string& name) = 0;
  virtual std::string DisplayNameOf(const std::string& playerId) = 0;

  Outcome UpdateStatistic(const std::string& playerId, const std::string& name, int32_t value,
                          Aggregation aggregation);
  // Every update or none, in one transaction: one that cannot be made (a sum leaving the 32-bit range)
  // leaves every value as it was, and `failed` says which it was. A value that changes is reached
  // anew: among equal values, the one reached earlier ranks first.
  virtual Outcome UpdateStatistics(const std::string& playerId, const std::vector<StatisticUpdate>& updates,
                                   size_t& failed) = 0;
  // `count` entries from `start`, highest value first, the earlier reached first among equals.
  virtual std::vector<Entry> Top(const std::string& name, int32_t start, int32_t count) = 0;
  // Up to `count` entries with the player's own in the middle (at the ends of the board the window
  // slides so that it stays full); none when the player has no value.
  virtual std::vector<Entry> Around(const std::string& name, const std::string& playerId, int32_t count) = 0;
  // Every statistic the player has a value of, by name.
  virtual std::vector<Statistic> StatisticsOf(const std::string& playerId) = 0;

  // The player's data and its version; none for a player who has none, or no such player.
  virtual PlayerData DataOf(const std::string& playerId) = 0;
  // Every change or none, in one transaction that gives the data its next version (`version`), each key
  // written with `isPublic`: TooManyKeys when the player would then hold more than `maxKeys` keys.
  virtual Outcome UpdateData(const std::string& playerId, const std::vector<DataChange>& changes,
                             bool isPublic, int64_t now, size_t maxKeys, uint32_t& version) = 0;

  // Stores the events in one transaction; one whose id the game key has stored already is not stored
  // again.
  virtual bool AddEvents(const std::string& gameKey, const std::vector<Event>& events, int64_t now) = 0;
  virtual int64_t EventCount() = 0;
  // The stored events, oldest first (tests and tools).
  virtual std::vector<std::string> Events() = 0;

  // For the operator's dashboard, all read from counters kept as events arrive (EventTally) and as
  // calls are answered (CallMeter), or from indexes, so that none costs more with more players.
  //
  // Every counter of the kinds EventTally::kWholeKinds from `firstDay` to `lastDay`, and of design
  // events those of the `designIds` ids counted most over those days.
  virtual std::vector<EventTally::Counted> Tallies(int64_t firstDay, int64_t lastDay, int32_t designIds) = 0;
  // The players the analytics events ever counted new.
  virtual int64_t TalliedPlayers() = 0;
  // The accounts, however they log in (counted as each is made).
  virtual int64_t PlayerCount() = 0;
  // Adds to the counts kept (every process's add up).
  virtual void AddCallCounts(const std::vector<CallMeter::Count>& counts) = 0;
  // The counts kept from `firstMinute` on, one per minute, call and bucket.
  virtual std::vector<CallMeter::Count> CallCountsSince(int64_t firstMinute) = 0;
  // The names of the statistics that have values, by name.
  virtual std::vector<std::string> Boards() = 0;
  // Up to `count` players (id and display name) whose names begin with `prefix`, compared as names
  // are (DisplayNames::Key), by that key.
  virtual std::vector<std::pair<std::string, std::string>> PlayersNamedFrom(const std::string& prefix,
                                                                            int32_t count) = 0;

 protected:
  Store() = default;

  // A credential as the stores keep it: a device id as it is (as every store before other kinds kept
  // it), any other kind after a mark no device id can begin with, so that no credential of one kind can
  // be spelled as another's.
  static std::string StoredCredential(const Credential& credential);
  static Credential CredentialOf(const std::string& stored);
  // False, with `error` saying why, for a device id that could pass for another kind.
  static bool IsStorable(const Credential& credential, std::string& error);
  // A player id as the hosted service makes them: 16 upper-case hex digits; nothing when the secure
  // random source failed.
  static std::optional<std::string> NewPlayerId();
};

}  // namespace backend
