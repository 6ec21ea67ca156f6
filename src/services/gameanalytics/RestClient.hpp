#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/gameanalytics/Client.hpp"

namespace engine {
class World;
}

namespace gameanalytics {

class EventQueue;

// The analytics collector's REST protocol: each event goes into the local queue first, with the
// session's annotations; batches of the oldest go to <url>/v2/<game key>/events, gzipped and signed
// with the secret key, every few seconds. A batch that gets no answer stays queued for the next
// try; one that gets any answer is done with (accepted, or refused and not to be sent unchanged).
// Without both keys nothing is sent and the events stay queued. The keys are never logged.
//
// The queue file opens at the end of the first frame after the client was made (or when it is asked
// for sooner: a flush, a count, the end of the session), so that the frame that first asks for
// analytics does not wait for a file; what comes before is kept in memory and queued then, in order.
class RestClient : public Client {
 public:
  static constexpr std::string_view kGameKeySetting = "gaGameKey";
  static constexpr std::string_view kSecretKeySetting = "gaSecretKey";
  static constexpr std::string_view kUrlSetting = "analyticsUrl";
  static constexpr std::string_view kDefaultUrl = "https://api.gameanalytics.com";
  static constexpr std::string_view kQueueFile = "analytics.sqlite";
  static constexpr size_t kMaxBatchEvents = 500;
  static constexpr size_t kMaxBatchBytes = 900 * 1024;  // under the collector's 1 MB before gzip

  struct Options {
    std::string url{kDefaultUrl};
    std::string gameKey;
    std::string secretKey;
    std::filesystem::path queueFile;  // empty: in memory
    // The default annotations of every event.
    std::string userId;
    std::string osVersion = "linux";
    std::string manufacturer = "unknown";
    std::string device = "unknown";
    std::string platform = "linux";
    // The game's build, sent as every event's "build" when there is one, and as the User-Agent.
    std::string build;
    std::chrono::milliseconds timeout{10000};
    // A certificate authority trusted besides the system's (a self-hosted collector's); empty for none.
    std::filesystem::path extraAuthority;
    // Of the run's own time (the world's unscaled time: the clock's in a window, the frames' headless),
    // so that a headless run sends the same batches however fast the machine plays it.
    double flushSeconds = 8;
    // Past this many bytes queued, new events other than session starts and ends are dropped.
    int64_t maxQueueBytes = 10 * 1024 * 1024;
    std::function<int64_t()> clock;  // Unix seconds; the system's when empty
  };

  // The options for a world: its settings and platform facts, the queue in its data folder.
  static Options OptionsFor(engine::World& world);

  RestClient(engine::World& world, Options options);
  // Ends the session: its session_end is queued, to go with the next run's first batch.
  ~RestClient() override;

  void Initialize() override;
  void AddDesignEvent(const std::string& eventId) override;
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression01) override;
  // Sends a batch once the flush interval has passed since the last.
  void Update() override;
  // The app went to the background: the session ends (its session_end queued) and the oldest batch
  // goes now. Resume starts a new session, with a new id and the next number.
  void Suspend() override;
  void Resume() override;

  // Sends the oldest batch now, unless one is under way or there are no keys.
  void Flush();
  // Both open the queue first (and carry out a waiting Initialize), where it is not open yet.
  int64_t queued();
  // Queued categories in order ("user", "design", "session_end").
  std::vector<std::string> queuedCategories();
  bool sending() const { return !state_->inFlight.empty(); }
  bool canSend() const { return canSend_; }
  const Options& options() const { return options_; }

 private:
  struct State {
    std::vector<int64_t> inFlight;  // the ids of the batch under way
    bool disabled = false;          // the collector said so at init
    bool refused = false;           // the collector refused the keys: nothing more is sent this run
    int64_t offset = 0;             // server time minus ours
  };

  void OpenQueue();
  // Opens the queue and carries out an Initialize that waited for it.
  void Ready();
  // The session's start in the queue (the last run's end, the count, the user event, the events
  // that came before), without telling the collector.
  void StartSession();
  void Queue(nlohmann::json event);
  nlohmann::json Annotated(nlohmann::json event) const;
  void SendInit();
  static void RefuseKeys(State& state);
  void EndPreviousSession();
  // A session of its own: the count, a new id, the user event. EndSession queues its end.
  void BeginSession();
  void EndSession();
  int64_t StoredSessionCount() const;
  int64_t Now() const;
  std::string Signature(const std::string& body) const;

  engine::World& world_;
  Options options_;
  std::shared_ptr<EventQueue> queue_;  // shared with the answer of the batch under way
  std::shared_ptr<State> state_ = std::make_shared<State>();
  bool canSend_ = false;
  int64_t madeInFrame_;
  bool initializeAsked_ = false;
  bool initialized_ = false;
  bool sessionOpen_ = false;
  std::vector<nlohmann::json> early_;  // events before Initialize
  std::string sessionId_;
  int64_t sessionNum_ = 0;
  int64_t sessionStart_ = 0;
  bool toldFull_ = false;
  double lastFlush_;  // the world's unscaled time
};

}  // namespace gameanalytics
