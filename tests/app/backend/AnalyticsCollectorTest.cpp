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
  backend::Reply Send(const std::string& json) {
    const std::string body = protocol::Gzip::Compress(json);
    const auto digest = engine::Hmac::Sha256(std::string_view(kSecret), body);
    return collector->Events({kGameKey, engine::Base64::Encode(*digest), "gzip", body});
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

}  // namespace
