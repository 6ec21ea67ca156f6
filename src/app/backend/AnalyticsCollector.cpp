/*
 * Both routes go through the same gate, Authorised, which either hands back the body's JSON text
 * or fills in the refusal to send. Init then only checks that the body is an object and answers
 * with the server's time, storing nothing. Events judges each event on its own and stores the
 * valid ones in one call, even when others of the batch are rejected. The store is held by
 * reference, so it must outlive the collector.
 */
#include "app/backend/AnalyticsCollector.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/platform/crypto/Base64.hpp"
#include "engine/platform/crypto/Hmac.hpp"
#include "protocol/AnalyticsEvent.hpp"
#include "protocol/Gzip.hpp"
#include "protocol/JsonReader.hpp"

namespace backend {
namespace {

bool SignedBy(const std::string& secret, std::string_view signedBytes, const std::string& authorization) {
  // The authorization text is the Base64 of the HMAC-SHA256 digest; text that does not decode
  // counts as a wrong signature.
  const std::optional<engine::Hmac::Digest> digest = engine::Hmac::Sha256(secret, signedBytes);
  const std::optional<std::vector<unsigned char>> given = engine::Base64::Decode(authorization);
  return digest && given && engine::Hmac::Equal(*digest, *given);
}

// Content codings are named ignoring case.
std::string Lower(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values, so each byte goes in as an unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

AnalyticsCollector::AnalyticsCollector(Store& store, std::string gameKey, std::string secretKey,
                                       std::function<int64_t()> clock)
    : store_(store),
      gameKey_(std::move(gameKey)),
      secretKey_(std::move(secretKey)),
      clock_(std::move(clock)) {}

Reply AnalyticsCollector::Refused(int status, std::string why) {
  return Reply::Json(status, {{"error", std::move(why)}});
}

int64_t AnalyticsCollector::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Returns nothing exactly when `refusal` has been filled in, so callers can send it as it stands.
std::optional<std::string> AnalyticsCollector::Authorised(const Request& request, Reply& refusal) const {
  // Size comes first, so that an oversized body is never hashed.
  if (request.body.size() > kMaxBodyBytes) {
    refusal = Refused(413, "the body is over 1 MB");
    return std::nullopt;
  }
  // The signature covers the bytes as they came, whatever compressed them; nothing is inflated
  // before it holds.
  if (gameKey_.empty() || secretKey_.empty() || request.gameKey != gameKey_ || !request.authorization ||
      !SignedBy(secretKey_, request.body, *request.authorization)) {
    // An unset key, a wrong game key, a missing header and a bad signature all get this one
    // answer, which does not tell which it was.
    refusal = Refused(401, "not authorised");
    return std::nullopt;
  }
  const std::string encoding = Lower(request.contentEncoding);
  if (encoding.empty() || encoding == "identity") return std::string(request.body);
  if (encoding != "gzip") {
    refusal = Refused(400, "unknown content encoding");
    return std::nullopt;
  }
  protocol::Gzip::Failure failure{};
  std::optional<std::string> text = protocol::Gzip::Decompress(request.body, kMaxInflatedBytes, &failure);
  if (!text) {
    // Here `text` is empty, so the return below hands back nothing along with this refusal.
    refusal = failure == protocol::Gzip::Failure::TooLarge ? Refused(413, "the body inflates to over 16 MB")
                                                           : Refused(400, "the body is not gzip");
  }
  return text;
}

bool AnalyticsCollector::Stored(const std::vector<Store::Event>& events) {
  try {
    // Only the store's own failure becomes false; other exceptions pass through to the caller.
    return store_.AddEvents(gameKey_, events, Now());
  } catch (const Store::Failure&) {
    return false;
  }
}

Reply AnalyticsCollector::Init(const Request& request) {
  Reply refusal;
  const std::optional<std::string> text = Authorised(request, refusal);
  if (!text) return refusal;
  std::string problem;
  const std::optional<nlohmann::json> body = protocol::ParseJson(*text, problem);
  if (!body || !body->is_object()) return Refused(400, "the body should be a JSON object");
  return Reply::Json(200,
                     {{"enabled", true}, {"server_ts", Now()}, {"configurations", nlohmann::json::array()}});
}

Reply AnalyticsCollector::Events(const Request& request) {
  Reply refusal;
  const std::optional<std::string> text = Authorised(request, refusal);
  if (!text) return refusal;
  std::string problem;
  const std::optional<nlohmann::json> body = protocol::ParseJson(*text, problem);
  if (!body || !body->is_array()) return Refused(400, "the body should be a JSON list of events");
  std::vector<Store::Event> valid;
  nlohmann::json rejected = nlohmann::json::array();
  for (size_t i = 0; i < body->size(); ++i) {
    const nlohmann::json& event = (*body)[i];
    if (std::string why = protocol::AnalyticsEvent::Problem(event); !why.empty()) {
      // The index is the event's place in the batch as sent, not among the rejected: of three
      // events with the second bad, 0 and 2 are stored and the answer is 400 naming index 1.
      rejected.push_back({{"index", i}, {"error", std::move(why)}});
    } else {
      const auto uuid = event.find("event_uuid");
      valid.push_back(
          {uuid != event.end() ? uuid->get<std::string>() : std::string(), protocol::Dump(event)});
    }
  }
  // Storing comes before the rejections are reported, so a failed store answers 503 even for a
  // batch with bad events; a batch with no valid event never reaches the store.
  if (!valid.empty() && !Stored(valid)) return Reply::Of(503, "");
  if (!rejected.empty()) return Reply::Json(400, rejected);
  return Reply::Json(200, nlohmann::json::object());
}

}  // namespace backend
