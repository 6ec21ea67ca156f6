/*
 * Checks HMAC-SHA256 against a known digest and Base64 in both directions. The digest is compared
 * in its Base64 form, so the first test leans on the encoder that the second one tests.
 */
#include "engine/platform/crypto/Hmac.hpp"

#include <gtest/gtest.h>

#include "engine/platform/crypto/Base64.hpp"

namespace {

TEST(Hmac, MatchesTheStandardsTestVectorsAndSignsAsTheCollectorExpects) {
  // RFC 4231, test case 2.
  const auto digest = engine::Hmac::Sha256("Jefe", "what do ya want for nothing?");
  ASSERT_TRUE(digest);
  EXPECT_EQ(engine::Base64::Encode(*digest), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
  EXPECT_TRUE(engine::Hmac::Sha256("", "").has_value()) << "an empty key is a key";
  const auto other = engine::Hmac::Sha256("Jefe", "what do ya want for nothing!");
  EXPECT_FALSE(engine::Hmac::Equal(*digest, *other));
  EXPECT_TRUE(engine::Hmac::Equal(*digest, *digest));
  // A 31-byte prefix of the 32-byte digest is not equal: length counts too.
  EXPECT_FALSE(engine::Hmac::Equal(*digest, std::span(digest->data(), 31)));
}

TEST(Base64, RoundTripsAndRefusesWhatIsNotBase64) {
  // Lengths 0 to 6 meet each padding: none, two signs, one.
  for (const std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    const std::string encoded =
        engine::Base64::Encode(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    const auto decoded = engine::Base64::Decode(encoded);
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), text);
  }
  EXPECT_EQ(engine::Base64::Encode(std::span(reinterpret_cast<const unsigned char*>("foobar"), 6)),
            "Zm9vYmFy");
  // A length that is no multiple of four, a line break, and signs outside the alphabet are
  // refused.
  for (const char* bad : {"Zm9", "Zm9v\n", "Zm9v!A==", "****"})
    EXPECT_FALSE(engine::Base64::Decode(bad)) << bad;
}

}  // namespace
