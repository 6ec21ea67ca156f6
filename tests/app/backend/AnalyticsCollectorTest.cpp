#include "app/backend/AnalyticsCollector.hpp"

#include <gtest/gtest.h>

#include "engine/platform/crypto/Base64.hpp"
#include "engine/platform/crypto/Hmac.hpp"
#include "protocol/Gzip.hpp"
#include "support/OtherGzip.hpp"
#include "support/StoreKinds.hpp"
#include "support/TempDir.hpp"

namespace {

constexpr const char* kGameKey = "gamekey0123456789abcdef0123456789";
constexpr const char* kSecret = "secret0123456789abcdef0123456789abcdef01";

// A user and a design event, as events.json.
constexpr std::string_view kTwoEvents =
    R"([{"category":"user","v":2,"user_id":"u","client_ts":1700000000,"sdk_version":"rest api v2",)"
    R"("os_version":"linux 6","manufacturer":"unknown","device":"unknown","platform":"linux","session_id":"s",)"
    R"("session_num":1},{"category":"design","event_id":"Clicked_StoryMode","v":2,"user_id":"u",)"
    R"("client_ts":1700000001,"sdk_version":"rest api v2","os_version":"linux 6","manufacturer":"unknown",)"
    R"("device":"unknown","platform":"linux","session_id":"s","session_num":1}])";
// kTwoEvents as GNU gzip 1.12 compresses it (`gzip -9 events.json`): its own deflate, and a header
// with the file's name and time that zlib's own framing never writes.
constexpr std::string_view kTwoEventsByGnuGzip =
    "1f8b0808257d936502036576656e74732e6a736f6e00cd8fb10ec2300c447fa5ca9c817600a92b331323425594b855d4d441"
    "711240887fc72920b5231bdefc7c3efb4e0fa15584c187bb68452208428a2cda46ce4d674dc1ccb4b380b18b24da7ab7f994"
    "1464c62e4320eb9185012856ea62abdcf08aa7c5c8594cb76acb7852987aa5630a7c8ccd71447f451e18c856c30a5d9c8abd"
    "0fd3d780110115cbf767b4009858563fe52a9101b24371825cde9f97f6ceea114c778cac3978033f44aeff31f2f905198"
    "9f10bc6010000";

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

// The annotations of every event of a session, with `fields` over them.
nlohmann::json SessionEvent(nlohmann::json fields) {
  nlohmann::json event{{"v", 2},
                       {"user_id", "u"},
                       {"client_ts", 1700000000},
                       {"sdk_version", "javascript 4.4.6"},
                       {"os_version", "linux 6"},
                       {"manufacturer", "unknown"},
                       {"device", "unknown"},
                       {"platform", "linux"},
                       {"session_id", "s"},
                       {"session_num", 1}};
  event.update(fields);
  return event;
}

// The collector's routes without HTTP in between, on a fresh store of each kind.
class AnalyticsCollectorTest : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    const StoreLocation where = FreshStore(GetParam(), folder.path());
    if (!where.unavailable.empty()) GTEST_SKIP() << where.unavailable;
    std::string error;
    store = where.Open(error);
    ASSERT_TRUE(store) << error;
    collector = std::make_unique<backend::AnalyticsCollector>(*store, kGameKey, kSecret,
                                                              [] { return int64_t{1700000000}; });
  }

  // Events sent as the game's client sends them: gzipped and signed.
  backend::Reply Send(const std::string& json) { return SendSigned(protocol::Gzip::Compress(json), "gzip"); }
  // `body` as it is, signed over `signedBytes` (the body itself when empty).
  backend::Reply SendSigned(const std::string& body, std::string_view encoding,
                            std::string signedBytes = {}) {
    const auto digest =
        engine::Hmac::Sha256(std::string_view(kSecret), signedBytes.empty() ? body : signedBytes);
    return collector->Events({kGameKey, engine::Base64::Encode(*digest), encoding, body});
  }

  TempDir folder;
  std::unique_ptr<backend::Store> store;
  std::unique_ptr<backend::AnalyticsCollector> collector;
};

// An event's fields are stored as it wrote them, which goes down them recursively: a batch whose
// arrays nest deeper than any event's is refused as a whole, and the collector goes on.
TEST_P(AnalyticsCollectorTest, ABatchNestingTooDeepIsRefusedAndTheNextIsTaken) {
  const std::string user = SessionEvent({{"category", "user"}}).dump();
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const backend::Reply refused = Send("[" + user.substr(0, user.size() - 1) + R"(, "extra": )" + deep + "}]");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(store->EventCount(), 0);
  EXPECT_EQ(Send("[" + user + "]").status, 200);
  EXPECT_EQ(store->EventCount(), 1);
}

// The signature covers the bytes as they came, whatever compressed them: the same events from
// several compressors are all taken, and one byte changed after signing is refused, as is a
// signature over anything else, the text inflated from them included.
TEST_P(AnalyticsCollectorTest, TheSignatureCoversTheBodyAsSentWhateverCompressedIt) {
  const std::string events(kTwoEvents);
  const std::vector<std::pair<std::string, std::string>> bodies{
      {"ours", protocol::Gzip::Compress(events)},
      {"zlib, fastest, Huffman codes only", GzipWith(events, 1, Z_HUFFMAN_ONLY)},
      {"zlib, best", GzipWith(events, 9)},
      {"GNU gzip -9", FromHex(kTwoEventsByGnuGzip)},
      {"plain", events},
  };
  int64_t stored = 0;
  for (const auto& [compressor, body] : bodies) {
    const std::string encoding = compressor == "plain" ? "" : "gzip";
    EXPECT_EQ(SendSigned(body, encoding).status, 200) << compressor;
    EXPECT_EQ(store->EventCount(), stored += 2) << compressor;

    std::string flipped = body;
    flipped[flipped.size() / 2] ^= 0x01;
    const auto digest = engine::Hmac::Sha256(std::string_view(kSecret), body);
    const backend::Reply refused =
        collector->Events({kGameKey, engine::Base64::Encode(*digest), encoding, flipped});
    EXPECT_EQ(refused.status, 401) << compressor << ": a byte flipped after signing";
  }
  EXPECT_EQ(SendSigned(protocol::Gzip::Compress(events), "gzip", events).status, 401) << "over the text";
  EXPECT_EQ(SendSigned(events, "", protocol::Gzip::Compress(events)).status, 401) << "over a compression";
  EXPECT_EQ(SendSigned(FromHex(kTwoEventsByGnuGzip), "GZip").status, 200) << "the coding's name in any case";
  EXPECT_EQ(store->EventCount(), stored + 2);
}

// A body over the limit is refused as it stands, signed or not, before anything inflates it; a small
// one that would inflate to a huge one stops at the limit; what is not gzip is no batch.
TEST_P(AnalyticsCollectorTest, ABodyIsRefusedOverItsLimitBeforeItIsInflated) {
  const size_t limit = backend::AnalyticsCollector::kMaxBodyBytes;
  const std::string stored = GzipWith(std::string(limit + 100, 'x'), Z_NO_COMPRESSION);
  ASSERT_GT(stored.size(), limit);
  const backend::Reply large = SendSigned(stored, "gzip");
  EXPECT_EQ(large.status, 413);
  EXPECT_EQ(large.body, R"({"error":"the body is over 1 MB"})") << "not inflated: it is no JSON";
  EXPECT_EQ(SendSigned(std::string(limit + 1, ' '), "").status, 413);

  const std::string bomb =
      protocol::Gzip::Compress("[" + std::string(backend::AnalyticsCollector::kMaxInflatedBytes, ' ') + "]");
  ASSERT_LT(bomb.size(), 100'000u);
  const backend::Reply refused = SendSigned(bomb, "gzip");
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.body, R"({"error":"the body inflates to over 16 MB"})");
  EXPECT_EQ(collector->Events({kGameKey, "bm90IGl0", "gzip", bomb}).status, 401)
      << "unsigned: never inflated";
  EXPECT_EQ(SendSigned("[not gzip]", "gzip").status, 400);
  EXPECT_EQ(SendSigned(protocol::Gzip::Compress("[]"), "br").status, 400);
  EXPECT_EQ(store->EventCount(), 0);
}

// Every category with its own fields, each rule broken once, in one batch: the valid events are
// stored whatever the invalid ones are, and the answer names each invalid one by its place.
TEST_P(AnalyticsCollectorTest, EveryCategoryIsTakenByItsRulesAndABatchKeepsItsValidEvents) {
  struct Case {
    nlohmann::json event;
    bool valid;
  };
  const nlohmann::json business{{"category", "business"}, {"event_id", "Gems:Pack (large)"},
                                {"amount", 99},           {"currency", "USD"},
                                {"transaction_num", 1},   {"cart_type", "shop"}};
  const nlohmann::json resource{
      {"category", "resource"}, {"event_id", "Source:Gold:Reward:Daily"}, {"amount", 10}};
  const auto with = [](nlohmann::json event, const nlohmann::json& fields) {
    event.update(fields);
    return event;
  };
  const std::vector<Case> cases{
      {{{"category", "user"}}, true},
      {{{"category", "session_end"}, {"length", 0}}, true},
      {{{"category", "session_end"}, {"length", -1}}, false},
      {{{"category", "design"}, {"event_id", "Kill:Sword:Robot"}, {"value", -2.5}}, true},
      {{{"category", "design"}, {"event_id", "a:b:c:d:e:f"}}, false},
      {{{"category", "progression"}, {"event_id", "Complete:Stage no. 1"}, {"attempt_num", 2}, {"score", 7}},
       true},
      {{{"category", "progression"}, {"event_id", "Won:Stage no. 1"}}, false},
      {business, true},
      {with(business, {{"cart_type", nullptr}}), false},
      {with(business, {{"currency", "usd"}}), false},
      {with(business, {{"amount", 9.5}}), false},
      {with(business, {{"event_id", "Gems"}}), false},
      {with(business, {{"transaction_num", "1"}}), false},
      {resource, true},
      {with(resource, {{"event_id", "Sink:Gold:Shop:Sword"}, {"amount", -4.5}}), true},
      {with(resource, {{"event_id", "Sink:Gold:Shop:Sword"}, {"amount", 4}}), false},
      {with(resource, {{"amount", 0}}), false},
      {with(resource, {{"event_id", "Found:Gold:Reward:Daily"}}), false},
      {with(resource, {{"event_id", "Source:Gold2:Reward:Daily"}}), false},
      {with(resource, {{"event_id", "Source:Gold:" + std::string(33, 'x') + ":Daily"}}), false},
      {{{"category", "error"}, {"severity", "critical"}, {"message", ""}}, true},
      {{{"category", "error"}, {"severity", "warning"}, {"message", std::string(8192, 'm')}}, true},
      {{{"category", "error"}, {"severity", "warning"}, {"message", std::string(8193, 'm')}}, false},
      {{{"category", "error"}, {"severity", "fatal"}, {"message", "x"}}, false},
      {{{"category", "design"}, {"event_id", "x"}, {"custom_fields", {{"level_1", 3}, {"mode", "story"}}}},
       true},
      {{{"category", "design"}, {"event_id", "x"}, {"custom_fields", {{"bad key", 3}}}}, false},
      {{{"category", "design"}, {"event_id", "x"}, {"custom_fields", {{"mode", ""}}}}, false},
      {{{"category", "ads"}}, false},
  };
  nlohmann::json batch = nlohmann::json::array();
  std::vector<size_t> invalid;
  for (const Case& c : cases) {
    if (!c.valid) invalid.push_back(batch.size());
    batch.push_back(SessionEvent(c.event));
  }
  // A library's report on itself carries the device's annotations alone.
  nlohmann::json sdkError{{"category", "sdk_error"},
                          {"v", 2},
                          {"sdk_version", "javascript 4.4.6"},
                          {"os_version", "linux 6"},
                          {"manufacturer", "unknown"},
                          {"device", "unknown"},
                          {"platform", "linux"},
                          {"error_category", "event_validation"},
                          {"error_area", "design"},
                          {"error_action", "invalid_event_id_characters"},
                          {"reason", "Kill;Sword"}};
  batch.push_back(sdkError);
  sdkError.erase("error_area");
  invalid.push_back(batch.size());
  batch.push_back(sdkError);
  invalid.push_back(batch.size());
  batch.push_back({{"category", "design"}, {"event_id", "x"}});  // no annotations

  const backend::Reply reply = Send(batch.dump());
  EXPECT_EQ(reply.status, 400);
  std::vector<size_t> rejected;
  for (const nlohmann::json& entry : nlohmann::json::parse(reply.body))
    rejected.push_back(entry["index"]);
  EXPECT_EQ(rejected, invalid) << reply.body;
  EXPECT_EQ(store->EventCount(), static_cast<int64_t>(batch.size() - invalid.size()));
  std::vector<std::string> categories;
  for (const std::string& event : store->Events())
    categories.push_back(nlohmann::json::parse(event)["category"]);
  EXPECT_EQ(std::count(categories.begin(), categories.end(), "business"), 1);
  EXPECT_EQ(std::count(categories.begin(), categories.end(), "resource"), 2);
  EXPECT_EQ(std::count(categories.begin(), categories.end(), "error"), 2);
  EXPECT_EQ(std::count(categories.begin(), categories.end(), "sdk_error"), 1);
}

// A library that sends a batch again before the first answer is in (its own queue's race) gets each
// event stored once: by the id it gave the event. Events without one are all stored.
TEST_P(AnalyticsCollectorTest, AnEventSentAgainUnderItsIdIsStoredOnce) {
  const nlohmann::json end =
      SessionEvent({{"category", "session_end"}, {"length", 3}, {"event_uuid", "e-1"}});
  const nlohmann::json plain = SessionEvent({{"category", "user"}});
  for (int sent = 0; sent < 2; ++sent)
    EXPECT_EQ(Send(nlohmann::json::array({end, plain}).dump()).status, 200);
  EXPECT_EQ(store->EventCount(), 3);
  EXPECT_EQ(
      Send(nlohmann::json::array({SessionEvent({{"category", "user"}, {"event_uuid", 5}})}).dump()).status,
      400);
}

INSTANTIATE_TEST_SUITE_P(Stores, AnalyticsCollectorTest,
                         testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOf);

}  // namespace
