/*
 * Hashes each message through one digest, fed in one or more pieces, and compares the hexadecimal
 * text with the expected digest.
 */
#include "engine/platform/crypto/Sha256.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

std::string HexOf(std::initializer_list<std::string_view> pieces) {
  engine::Sha256 digest;
  for (std::string_view piece : pieces)
    digest.Add(piece);
  // A digest that cannot be finished turns into "none", which matches no expected text.
  const std::optional<engine::Sha256::Digest> done = digest.Finish();
  return done ? engine::Sha256::Hex(*done) : "none";
}

// The published test vectors, whole and in pieces.
TEST(Sha256, GivesThePublishedDigestsHoweverTheBytesArePieced) {
  EXPECT_EQ(HexOf({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(HexOf({"abc"}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(HexOf({"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"}),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // Splits the 56 bytes above into 16, 0 and 40, so the empty piece must change nothing.
  EXPECT_EQ(HexOf({"abcdbcdecdefdefg", "", "efghfghighijhijkijkljklmklmnlmnomnopnopq"}),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
