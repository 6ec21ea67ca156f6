#include "app/backend/AnalyticsCollector.hpp"

#include <gtest/gtest.h>

#include "engine/platform/crypto/Base64.hpp"
#include "engine/platform/crypto/Hmac.hpp"
#include "protocol/Gzip.hpp"

namespace {

constexpr const char* kGameKey = "gamekey0123456789abcdef0123456789";
constexpr const char* kSecret = "secret0123456789abcdef0123456789abcdef01";

// The collector's routes without HTTP in between, on an in-memory store.
class AnalyticsCollectorTest : public testing::Test {
 protected:
  AnalyticsCollectorTest() {
    std::string error;
    store = backend::Store::Open(":memory:", error);
    EXPECT_TRUE(store) << error;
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

  std::unique_ptr<backend::Store> store;
  std::unique_ptr<backend::AnalyticsCollector> collector;
};

// An event's fields are stored as it wrote them, which goes down them recursively: a batch whose
// arrays nest deeper than any event's is refused as a whole, and the collector goes on.
TEST_F(AnalyticsCollectorTest, ABatchNestingTooDeepIsRefusedAndTheNextIsTaken) {
  const std::string user =
      R"({"category": "user", "v": 2, "user_id": "u", "client_ts": 1700000000, "sdk_version": "rest api v2",
          "os_version": "linux 6", "manufacturer": "unknown", "device": "unknown", "platform": "linux",
          "session_id": "s", "session_num": 1)";
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const backend::Reply refused = Send("[" + user + R"(, "extra": )" + deep + "}]");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(store->EventCount(), 0);
  EXPECT_EQ(Send("[" + user + "}]").status, 200);
  EXPECT_EQ(store->EventCount(), 1);
}

// The signature covers the bytes as they came: a signature over anything else, the text inflated
// from them included, is refused.
TEST_F(AnalyticsCollectorTest, TheSignatureCoversTheBodyAsSent) {
  const std::string events = R"([{"category": "session_end", "v": 2, "user_id": "u", "client_ts": 1700000000,
      "sdk_version": "rest api v2", "os_version": "linux 6", "manufacturer": "unknown", "device": "unknown",
      "platform": "linux", "session_id": "s", "session_num": 1, "length": 5}])";
  EXPECT_EQ(SendSigned(protocol::Gzip::Compress(events), "gzip", events).status, 401)
      << "signed over the text";
  EXPECT_EQ(SendSigned(events, "", protocol::Gzip::Compress(events)).status, 401) << "over a compression";
  EXPECT_EQ(store->EventCount(), 0);
  EXPECT_EQ(SendSigned(events, "").status, 200) << "plain";
  EXPECT_EQ(store->EventCount(), 1);
}

// A small body that would inflate to a huge one stops at the limit; what is not gzip is no batch.
TEST_F(AnalyticsCollectorTest, ABodyIsInflatedOnlyUpToItsLimit) {
  const std::string bomb =
      protocol::Gzip::Compress("[" + std::string(backend::AnalyticsCollector::kMaxInflatedBytes, ' ') + "]");
  ASSERT_LT(bomb.size(), 100'000u);
  const backend::Reply refused = SendSigned(bomb, "gzip");
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.body, R"({"error":"the body inflates to over 16 MB"})");
  EXPECT_EQ(SendSigned("[not gzip]", "gzip").status, 400);
  EXPECT_EQ(SendSigned(protocol::Gzip::Compress("[]"), "br").status, 400);
  EXPECT_EQ(SendSigned(std::string(backend::AnalyticsCollector::kMaxBodyBytes + 1, ' '), "").status, 413);
  EXPECT_EQ(store->EventCount(), 0);
}

}  // namespace
