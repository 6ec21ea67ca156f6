/*
 * Sends analytics events to an HTTP collector by way of a local queue, grouped into numbered
 * sessions. Calls made before the queue opens collect in early_; Ready opens it and runs a waiting
 * Initialize, which starts a session and queues them. From then on Queue annotates an event,
 * stores it and rewrites the open-session record, from which the next start can close a session
 * that was cut off. Update calls Flush at intervals, and Flush posts one batch at a time and
 * deletes it or keeps it by the answer. Answers work through the shared state_ and a weak pointer
 * to the queue, since they may outlive the client.
 */
#include "services/gameanalytics/RestClient.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/crypto/Base64.hpp"
#include "engine/platform/crypto/Hmac.hpp"
#include "engine/platform/crypto/SecureRandom.hpp"
#include "engine/scene/World.hpp"
#include "protocol/AnalyticsEvent.hpp"
#include "protocol/Gzip.hpp"
#include "protocol/JsonReader.hpp"
#include "services/gameanalytics/EventQueue.hpp"
#include "services/net/Http.hpp"

namespace gameanalytics {
namespace {

constexpr std::string_view kSessionNumKey = "session_num";
// Holds JSON with the session's start and its last queued event; present only while a session is
// open or was cut off.
constexpr std::string_view kOpenSessionKey = "open_session";

// A key the collector's addresses can carry: letters and digits only.
bool IsKey(const std::string& key) {
  return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
    // The cast matters: std::isalnum is undefined for a negative char.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

// A random (version 4) UUID in lower case.
std::string NewSessionId() {
  std::array<unsigned char, 16> bytes{};
  engine::SecureRandom::Fill(bytes);
  // The version goes in the high half of byte 6 and the variant in the top two bits of byte 8:
  // 0xab becomes 0x4b in the first, 0xff becomes 0xbf in the second.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string id;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kDigits[bytes[i] >> 4];
    id += kDigits[bytes[i] & 0xf];
  }
  return id;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

RestClient::Options RestClient::OptionsFor(engine::World& world) {
  const engine::Settings& settings = world.Get<engine::Settings>();
  engine::Platform& platform = world.Get<engine::Platform>();
  Options options;
  options.url = settings.GetString(kUrlSetting).value_or(std::string(kDefaultUrl));
  options.gameKey = settings.GetString(kGameKeySetting).value_or("");
  options.secretKey = settings.GetString(kSecretKeySetting).value_or("");
  options.extraAuthority = settings.GetString(net::Http::kExtraAuthoritySetting).value_or("");
  // Without a data folder the path stays empty, which keeps the queue in memory.
  if (!world.options().dataDir.empty()) options.queueFile = world.options().dataDir / kQueueFile;
  options.userId = platform.DeviceUniqueIdentifier();
  // "Linux 6.1.0-18-amd64 x86_64" is "linux 6.1.0-18-amd64" to the collector.
  const std::string system = platform.OperatingSystem();
  // In the example the spaces are at 5 and 20, so the first 20 characters are kept. With one space
  // the second search finds nothing and the whole text stays; with none, npos + 1 wraps to 0 and
  // the result is the same.
  const size_t second = system.find(' ', system.find(' ') + 1);
  options.osVersion = Lower(system.substr(0, second));
  options.device = platform.DeviceModel();
  options.build = platform.Build();
  return options;
}

RestClient::RestClient(engine::World& world, Options options)
    : world_(world),
      options_(std::move(options)),
      madeInFrame_(world.time().frameCount()),
      lastFlush_(world.time().unscaledTime()) {
  world_.Get<net::Http>();  // before this client, so that it is there for the client's whole life
  // Having neither key is an ordinary setup and logs no error; one key alone, or a malformed one,
  // does.
  const bool anyKey = !options_.gameKey.empty() || !options_.secretKey.empty();
  if (anyKey && (!IsKey(options_.gameKey) || !IsKey(options_.secretKey))) {
    engine::Log::Error(std::string("settings: ") + std::string(kGameKeySetting) + " and " +
                       std::string(kSecretKeySetting) +
                       " should both be letters and digits; analytics events stay queued");
  }
  canSend_ = IsKey(options_.gameKey) && IsKey(options_.secretKey) && !options_.url.empty();
  while (!options_.url.empty() && options_.url.back() == '/')
    options_.url.pop_back();
}

RestClient::~RestClient() {
  // A run that ends before its queue opened keeps its events all the same; there is no one left to
  // send them to.
  if (!queue_ && initializeAsked_) {
    // StartSession is called directly, not through Initialize, so no init request goes out. It
    // opens the session that EndSession then closes.
    OpenQueue();
    StartSession();
  }
  EndSession();
}

void RestClient::EndSession() {
  if (!sessionOpen_) return;
  sessionOpen_ = false;
  // The length is in seconds and never negative: a start of 1000 and an end of 1075 give 75, while
  // a clock set back to 990 gives 0.
  Queue({{"category", "session_end"}, {"length", std::max<int64_t>(0, Now() - sessionStart_)}});
  // With the record gone, the next start does not write a second end for this session.
  queue_->RemoveValue(std::string(kOpenSessionKey));
}

void RestClient::BeginSession() {
  sessionNum_ = StoredSessionCount() + 1;
  // Stored before the session's first event, so a run that is killed does not leave its number to
  // be used again. With nothing stored, the first session is number 1.
  queue_->SetValue(std::string(kSessionNumKey), std::to_string(sessionNum_));
  sessionId_ = NewSessionId();
  sessionStart_ = Now();
  sessionOpen_ = true;
  Queue({{"category", "user"}});
}

void RestClient::Suspend() {
  // Carries out a waiting Initialize first, so that events still in early_ reach the queue before
  // the session ends.
  Ready();
  if (!initialized_) return;
  EndSession();
  // Comes after EndSession so that the session_end can go in this batch, if the batch has room for
  // it.
  Flush();
}

void RestClient::Resume() {
  // An event queued in the background may have opened a session already; that one then goes on.
  if (initialized_ && !sessionOpen_) BeginSession();
}

int64_t RestClient::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void RestClient::Initialize() {
  if (initialized_) return;
  // Without a queue only the wish is noted; Ready calls this method again once the queue is open.
  if (!queue_) {
    initializeAsked_ = true;  // done once the queue is open
    return;
  }
  StartSession();
  if (!canSend_) {
    engine::Log::Info("analytics: no game key and secret key are set; events stay queued in " +
                      (options_.queueFile.empty() ? std::string("memory") : options_.queueFile.string()));
    return;
  }
  SendInit();
}

void RestClient::StartSession() {
  // Must come before BeginSession, whose user event overwrites the record of the session left
  // open.
  EndPreviousSession();
  // Set before anything is queued: otherwise Queue would put the user event into early_, and the
  // loop below would grow the vector it is walking.
  initialized_ = true;
  BeginSession();
  // These events are annotated only now, so they carry the time of this call and the new session's
  // id.
  for (nlohmann::json& event : early_)
    Queue(std::move(event));
  early_.clear();
}

// The sessions counted so far; a count the queue file does not hold as a whole number (the file was
// changed from outside) starts again from nothing, so that this session's events are still queued.
int64_t RestClient::StoredSessionCount() const {
  const std::optional<std::string> stored = queue_->Value(std::string(kSessionNumKey));
  if (!stored) return 0;
  int64_t count = 0;
  const auto [end, problem] = std::from_chars(stored->data(), stored->data() + stored->size(), count);
  // The whole text must be a number: "12" gives 12, while "12x" stops early and "-3" is negative,
  // so both count as 0.
  if (problem == std::errc() && end == stored->data() + stored->size() && count >= 0) return count;
  engine::Log::Warning("analytics: the stored session count is not a whole number; counting starts again");
  return 0;
}

// A session the last run left open (it was killed) gets its end from what it stored, as if it had
// ended with its last event.
void RestClient::EndPreviousSession() {
  const std::optional<std::string> open = queue_->Value(std::string(kOpenSessionKey));
  if (!open) return;
  // Removed before it is parsed, so that a record that does not read is met only once.
  queue_->RemoveValue(std::string(kOpenSessionKey));
  std::string problem;
  std::optional<nlohmann::json> last = protocol::ParseJson(*open, problem);
  // The type checks run before the values are read, as get would throw on the wrong type. A
  // missing client_ts is inserted as null by operator[] and so fails its check.
  if (!last || !last->is_object() || !last->contains("start") || !(*last)["start"].is_number_integer() ||
      !last->contains("annotations") || !(*last)["annotations"].is_object() ||
      !(*last)["annotations"]["client_ts"].is_number_integer())
    return;
  nlohmann::json event = (*last)["annotations"];
  event["category"] = "session_end";
  event["length"] = std::max<int64_t>(0, event["client_ts"].get<int64_t>() - (*last)["start"].get<int64_t>());
  const int64_t ts = event["client_ts"].get<int64_t>();
  // Pushed directly, since Queue would stamp it with the new session's id and time. It shares its
  // last event's time but has a later id, so it sorts after that event.
  queue_->Push("session_end", ts, protocol::Dump(event));
}

void RestClient::AddDesignEvent(const std::string& eventId) {
  Queue({{"category", "design"}, {"event_id", eventId}});
}

void RestClient::AddProgressionEvent(ProgressionStatus status, const std::string& progression01) {
  // The status name and the level are joined by a colon: Fail with "Stage 2" becomes "Fail:Stage
  // 2".
  Queue({{"category", "progression"}, {"event_id", engine::NameOf(status) + ":" + progression01}});
}

nlohmann::json RestClient::Annotated(nlohmann::json event) const {
  event["v"] = protocol::AnalyticsEvent::kFormatVersion;
  event["user_id"] = options_.userId;
  // The offset is 0 until the init answer brings the server's time, so earlier events carry the
  // local clock.
  event["client_ts"] = Now() + state_->offset;
  event["sdk_version"] = std::string(protocol::AnalyticsEvent::kSdkVersion);
  event["os_version"] = options_.osVersion;
  event["manufacturer"] = options_.manufacturer;
  event["device"] = options_.device;
  event["platform"] = options_.platform;
  event["session_id"] = sessionId_;
  event["session_num"] = sessionNum_;
  if (!options_.build.empty()) event["build"] = options_.build;
  return event;
}

void RestClient::Queue(nlohmann::json event) {
  if (!initialized_) {
    early_.push_back(std::move(event));
    return;
  }
  const std::string category = event["category"];
  // An event after the session ended (the app in the background) opens the next one.
  if (!sessionOpen_ && category != "session_end" && category != "user") StartSession();
  const bool essential = category == "user" || category == "session_end";
  // The limit is checked before the push, so the queue can pass it by one event. Session starts
  // and ends are let through so that sessions stay paired even when the queue is full.
  if (!essential && queue_->bytes() > options_.maxQueueBytes) {
    if (!toldFull_)
      engine::Log::Warning("analytics: the event queue is full; new events are dropped until it empties");
    toldFull_ = true;
    return;
  }
  nlohmann::json annotated = Annotated(std::move(event));
  const int64_t ts = annotated["client_ts"];
  if (!queue_->Push(category, ts, protocol::Dump(annotated))) {
    engine::Log::Error("analytics: an event could not be queued");
    return;
  }
  if (category != "session_end") {
    // Rewritten with each stored event, so that a killed session can be ended at its last one. A
    // session_end leaves it alone, as EndSession removes it next.
    queue_->SetValue(std::string(kOpenSessionKey),
                     protocol::Dump({{"start", sessionStart_}, {"annotations", annotated}}));
  }
}

std::string RestClient::Signature(const std::string& body) const {
  // The signature covers the body exactly as sent, so callers compress first and sign the result;
  // a body changed afterwards would no longer match. If no digest can be made, the header is
  // empty.
  const std::optional<engine::Hmac::Digest> digest = engine::Hmac::Sha256(options_.secretKey, body);
  return digest ? engine::Base64::Encode(*digest) : std::string();
}

void RestClient::RefuseKeys(State& state) {
  // The init request and a batch can both be answered with 401; the flag keeps the warning to one.
  if (!state.refused) {
    engine::Log::Warning(
        "analytics: the collector refused the game key or its signature (HTTP 401); the events stay queued "
        "and nothing more is sent this run");
  }
  state.refused = true;
}

void RestClient::SendInit() {
  net::HttpRequest request;
  request.url = options_.url + "/v2/" + options_.gameKey + "/init";
  request.body =
      protocol::Gzip::Compress(protocol::Dump({{"platform", options_.platform},
                                               {"os_version", options_.osVersion},
                                               {"sdk_version", protocol::AnalyticsEvent::kSdkVersion},
                                               {"user_id", options_.userId}}));
  request.headers = {{"Content-Type", "application/json"},
                     {"Content-Encoding", "gzip"},
                     {"Authorization", Signature(request.body)}};
  request.timeout = options_.timeout;
  request.extraAuthority = options_.extraAuthority;
  // Taken before the request leaves. If it is 1000 and the server reports 1005, the offset is 5,
  // and an event at 1010 is stamped 1015.
  const int64_t sent = Now();
  // The answer holds the shared state and not the client, which may be gone by then.
  world_.Get<net::Http>().Send(std::move(request), [state = state_, sent](const net::HttpResponse& response) {
    if (!response.answered()) return;  // offline: the events wait in the queue all the same
    if (response.status == 401) {
      RefuseKeys(*state);
      return;
    }
    std::string problem;
    const std::optional<nlohmann::json> body = protocol::ParseJson(response.body, problem);
    if (response.status != 200 || !body || !body->is_object()) return;
    // Only an explicit false turns sending off; a missing field changes nothing.
    if (body->contains("enabled") && (*body)["enabled"] == false) state->disabled = true;
    if (body->contains("server_ts") && (*body)["server_ts"].is_number_integer())
      state->offset = (*body)["server_ts"].get<int64_t>() - sent;
  });
}

void RestClient::OpenQueue() {
  if (queue_) return;
  std::string error;
  queue_ = EventQueue::Open(options_.queueFile, error);
  if (!queue_) {
    engine::Log::Error("analytics: the event queue " + options_.queueFile.string() + " cannot be used (" +
                       error + "); this run's events are kept in memory");
    // An empty path asks for an in-memory queue, so events can still be sent during this run.
    queue_ = EventQueue::Open({}, error);
  }
}

void RestClient::Ready() {
  if (queue_) return;
  // The queue has to be open before Initialize runs, which would otherwise just note the wish
  // again.
  OpenQueue();
  if (initializeAsked_) Initialize();
}

void RestClient::Update() {
  // Not in the frame that made the client: that is the first frame of a run, and it waits for
  // nothing it does not show. Until then the events wait in memory, as they do before Initialize.
  if (world_.time().frameCount() == madeInFrame_) return;
  Ready();
  const double now = world_.time().unscaledTime();
  if (now - lastFlush_ < options_.flushSeconds) return;
  // Set even if Flush then sends nothing, so a skipped try waits a full interval. With 8 seconds
  // and a client made at 2.0, the first flush comes in the first frame at or after 10.0.
  lastFlush_ = now;
  Flush();
}

void RestClient::Flush() {
  Ready();
  // One batch at a time: until its answer comes, its events are still the oldest in the queue and
  // would be sent twice. This is also why the busy list below can be empty.
  if (!canSend_ || state_->disabled || state_->refused || sending()) return;
  const std::vector<EventQueue::Event> batch = queue_->Oldest(kMaxBatchEvents, kMaxBatchBytes, {});
  if (batch.empty()) return;
  std::string json = "[";
  std::vector<int64_t> ids;
  for (const EventQueue::Event& event : batch) {
    // The bodies are JSON already, so they are joined as text; a length over 1 means an event
    // follows the bracket and a comma is due.
    if (json.size() > 1) json += ',';
    json += event.body;
    ids.push_back(event.id);
  }
  json += ']';
  net::HttpRequest request;
  request.url = options_.url + "/v2/" + options_.gameKey + "/events";
  request.body = protocol::Gzip::Compress(json);
  request.headers = {{"Content-Type", "application/json"},
                     {"Content-Encoding", "gzip"},
                     {"Authorization", Signature(request.body)}};
  request.timeout = options_.timeout;
  request.extraAuthority = options_.extraAuthority;
  // Set before Send, so that the answer's clearing comes after it however soon the answer arrives.
  state_->inFlight = ids;
  // An answer that comes after the client is gone leaves the batch queued for the next run.
  world_.Get<net::Http>().Send(std::move(request), [state = state_, weakQueue = std::weak_ptr(queue_),
                                                    ids](const net::HttpResponse& response) {
    const std::shared_ptr<EventQueue> queue = weakQueue.lock();
    // Cleared whatever the answer, or sending() would hold back later batches.
    state->inFlight.clear();
    if (!queue || !response.answered()) return;  // kept for the next try
    // Keys the collector does not take, or a collector in trouble, say nothing against the events:
    // they wait for a run with the right keys, or for the next try.
    if (response.status == 401) {
      RefuseKeys(*state);
      return;
    }
    if (response.status >= 500 || response.status == 429) return;
    if (response.status != 200) {
      engine::Log::Warning("analytics: the collector refused a batch of " + std::to_string(ids.size()) +
                           " events (HTTP " + std::to_string(response.status) + "); they are dropped");
    }
    // A refused batch, say with a 400, is removed like an accepted one. Kept, it would be the
    // oldest again at the next flush and hold up the events behind it.
    queue->Remove(ids);
  });
}

int64_t RestClient::queued() {
  // Ready comes first, because queue_ is null until something opens it.
  Ready();
  return queue_->count();
}

std::vector<std::string> RestClient::queuedCategories() {
  Ready();
  return queue_->Categories();
}

}  // namespace gameanalytics
