#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/backend/Store.hpp"
#include "engine/platform/sqlite/StoreFile.hpp"
#include "engine/platform/sqlite/StoreMutex.hpp"

namespace backend {

// The bundled backend's SQLite file (write-ahead log; every answered write committed). Safe to use
// from the server's threads: one connection, one call at a time; and from several processes at once,
// which share its uniqueness rules and its order of ties. A file found damaged, at the start or by any
// call, is set aside and the store goes on in a fresh one holding every row that still reads
// (engine::sqlite::StoreFile), with one line through the report function.
class SqliteStore final : public Store {
 public:
  // A new file is made readable by its owner only. Nothing, with `error` saying why, when the file
  // cannot be opened or written.
  static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file, std::string& error,
                                           Report report = {});
  ~SqliteStore() override;

  std::optional<std::string> SigningKey(std::string& error) override;
  std::optional<Player> LogIn(const Credential& credential, bool create, int64_t now,
                              std::string& error) override;
  bool PlayerExists(const std::string& playerId) override;
  std::optional<Account> AccountOf(const std::string& playerId) override;
  std::optional<std::string> PlayerNamed(const std::string& name) override;
  Outcome SetDisplayName(const std::string& playerId, const std::string& name) override;
  std::string DisplayNameOf(const std::string& playerId) override;
  Outcome UpdateStatistics(const std::string& playerId, const std::vector<StatisticUpdate>& updates,
                           size_t& failed) override;
  std::vector<Entry> Top(const std::string& name, int32_t start, int32_t count) override;
  std::vector<Entry> Around(const std::string& name, const std::string& playerId, int32_t count) override;
  std::vector<Statistic> StatisticsOf(const std::string& playerId) override;
  PlayerData DataOf(const std::string& playerId) override;
  Outcome UpdateData(const std::string& playerId, const std::vector<DataChange>& changes, bool isPublic,
                     int64_t now, size_t maxKeys, uint32_t& version) override;
  bool AddEvents(const std::string& gameKey, const std::vector<Event>& events, int64_t now) override;
  int64_t EventCount() override;
  std::vector<std::string> Events() override;
  std::vector<EventTally::Counted> Tallies(int64_t firstDay, int64_t lastDay, int32_t designIds) override;
  int64_t TalliedPlayers() override;
  int64_t PlayerCount() override;
  void AddCallCounts(const std::vector<CallMeter::Count>& counts) override;
  std::vector<CallMeter::Count> CallCountsSince(int64_t firstMinute) override;
  std::vector<std::string> Boards() override;
  std::vector<std::pair<std::string, std::string>> PlayersNamedFrom(const std::string& prefix,
                                                                    int32_t count) override;

 private:
  SqliteStore() = default;
  bool FillIn(std::string& why);
  // Gives the names kept without a key theirs, the oldest first, where no other name has it.
  bool KeyUnkeyedNames();
  bool StartReachedSequence();
  bool TallyOlderEvents();
  bool KeepTally(EventTally& tally);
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
