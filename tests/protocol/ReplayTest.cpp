/*
 * Checks the replay file format: that encoding and decoding are exact inverses, that files stay
 * small, and that damaged files are refused with a precise message. A file is a 16-byte text line
 * followed by a gzip stream; inside are the header's length, the header as JSON, and a body of
 * inputs followed by hashes. Sample builds the replay the tests start from, and Edited reopens its
 * encoding, changes header or body and packs it again. The refused cases are a table of named byte
 * builders run through one parameterized test. Much of the table depends on Sample's frame count,
 * last input and two hashes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "protocol/Gzip.hpp"
#include "protocol/Replay.hpp"

namespace {

using protocol::Replay;
using protocol::ReplayInput;
using Kind = ReplayInput::Kind;

// The values sit at the edges of their types: the seed is the largest 64-bit number, key codes are
// negative or the largest int, and the scroll is no multiple of 1/1024. Inputs are in frame order
// and the last falls on frame 149, the final one of 150. Changing frames, the last input or the
// hashes shifts which error the refused cases below meet.
Replay Sample() {
  Replay replay;
  replay.build = "0.1.0+abcdef012345";
  replay.contentSha256 = std::string(64, 'a');
  replay.architecture = "x86-64";
  replay.seed = 18446744073709551615ull;
  replay.level = "ChallengeMode";
  replay.character = {"Rex", 120, 7, 30, 2, 1, 3};
  replay.clock = {7.516666889190674, 7.5166668891906738, 451, 1.0f, 0.0033333, 1};
  replay.summary = {"challenge", "GameOver", 12, 12, 61.25};
  replay.frames = 150;
  replay.inputs = {
      {0, Kind::Axis, "Mouse X", 0, 0.0166015625f, false},
      {0, Kind::Axis, "Mouse X", 0, -3.5f, false},
      {0, Kind::Press, "Fire", 0, 0.0f, false},
      {1, Kind::Axis, "Horizontal", 0, 16384.0f, false},
      {1, Kind::Axis, "Horizontal", 0, -16384.0f, false},
      {2, Kind::Release, "Fire", 0, 0.0f, false},
      {2, Kind::KeyDown, "", -7, 0.0f, false},
      {90, Kind::KeyUp, "", 2147483647, 0.0f, false},
      {90, Kind::Scroll, "", 0, -1.25e-3f, false},
      {149, Kind::CursorLock, "", 0, 0.0f, true},
      {149, Kind::Click, "3/0/12", 0, 0.0f, false},
  };
  replay.hashes = {0x0123456789abcdefull, 0xfedcba9876543210ull};
  return replay;
}

// The replay's payload taken apart and put together again with a change, as someone editing a file
// would: the header as JSON, the body as bytes.
std::string Edited(const Replay& replay, const std::function<void(nlohmann::json&, std::string&)>& edit) {
  // The first 16 bytes are the plain "SKIRMISH REPLAY\n" line; the gzip stream starts right after
  // it.
  const std::string bytes = replay.Encode();
  const std::string payload = *protocol::Gzip::Decompress(bytes.substr(16), 1 << 24);
  size_t size = 0;
  size_t at = 0;
  // The header's length is stored seven bits to a byte, lowest first, with the top bit set while
  // more follow: AC 02 reads as 0x2C + (2 << 7) = 300.
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<uint8_t>(payload[at++]);
    size |= size_t{byte & 0x7fu} << shift;
    if ((byte & 0x80u) == 0) break;
  }
  nlohmann::json header = nlohmann::json::parse(payload.substr(at, size));
  std::string body = payload.substr(at + size);
  edit(header, body);
  const std::string text = header.dump();
  std::string rebuilt;
  // An edit can change the header's length, so the prefix is written anew in the same form: 300
  // gives AC, then 02. The loop tests after pushing, so a length of zero would still get its one
  // byte.
  for (size_t n = text.size();; n >>= 7) {
    rebuilt.push_back(static_cast<char>(n >= 0x80 ? (n & 0x7f) | 0x80 : n));
    if (n < 0x80) break;
  }
  // Packing again gives the stream a matching checksum, so the decoder gets past gzip and the edit
  // itself is what it judges.
  return bytes.substr(0, 16) + protocol::Gzip::Compress(rebuilt + text + body);
}

TEST(ReplayFormat, ReadsBackEveryKindOfInputBitForBitAndStaysSmall) {
  const Replay replay = Sample();
  const std::string bytes = replay.Encode();
  std::string error;
  const std::optional<Replay> back = Replay::Decode(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, replay);
  EXPECT_EQ(back->Encode(), bytes) << "the same replay, the same bytes";

  // A minute of a stick pushed a step further every frame: a byte or so a frame.
  Replay steady = Sample();
  steady.frames = 3600;
  steady.inputs.clear();
  for (uint32_t frame = 0; frame < steady.frames; ++frame)
    steady.inputs.push_back({frame, Kind::Axis, "Mouse X", 0, static_cast<float>(frame % 200) / 1024, false});
  // One hash goes with 60 full frames: 3600 frames need 60, and Sample's 150 need 2.
  steady.hashes.assign(60, 0);
  EXPECT_LT(steady.Encode().size(), 2000u);
}

struct RefusedCase {
  const char* name;
  // A function and not a string, so the bytes, 20 MiB of text in one case, are built only when
  // their test runs.
  std::function<std::string()> bytes;
  std::string error;
};

// GoogleTest finds this overload by argument lookup and shows the case's name in failures instead
// of a dump of the struct's bytes.
void PrintTo(const RefusedCase& refused, std::ostream* out) {
  *out << refused.name;
}

class RefusedReplay : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedReplay, SaysWhy) {
  std::string error;
  EXPECT_FALSE(Replay::Decode(GetParam().bytes(), error));
  // The whole message is compared, which shows that the intended check refused the file and not an
  // earlier one.
  EXPECT_EQ(error, GetParam().error);
}

// With 149 frames the last one is 148, so Sample's input on 149 comes too late; with 180 frames
// three hashes are due and two are there. The hour is 60 * 60 * 60 = 216000 frames, and 216001 is
// one too many. The inflating case packs small enough to pass the file size limit and fails only
// on what it unpacks to. Case names become test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Replays, RefusedReplay,
    testing::Values(
        RefusedCase{"Empty", [] { return std::string(); }, "this is no replay"},
        RefusedCase{"SomethingElse", [] { return std::string("GIF89a") + std::string(100, 'x'); },
                    "this is no replay"},
        RefusedCase{"Oversized", [] { return Sample().Encode() + std::string(Replay::kMostBytes, '\0'); },
                    "the replay is larger than 1048576 bytes"},
        RefusedCase{"Truncated",
                    [] {
                      const std::string bytes = Sample().Encode();
                      // A gzip stream ends in eight bytes of checksum and length, so dropping nine
                      // also cuts into the compressed data.
                      return bytes.substr(0, bytes.size() - 9);
                    },
                    "the replay is truncated or damaged"},
        RefusedCase{"Inflating",
                    [] { return "SKIRMISH REPLAY\n" + protocol::Gzip::Compress(std::string(20 << 20, 'a')); },
                    "the replay inflates past its limit"},
        RefusedCase{
            "AnotherVersion",
            [] { return Edited(Sample(), [](nlohmann::json& h, std::string&) { h["version"] = 2; }); },
            "the replay is of another format version (this game reads version 1)"},
        RefusedCase{"AFieldOfTheWrongKind",
                    [] {
                      // The header is still valid JSON, so the refusal comes from the field's
                      // type: text is not converted to a number.
                      return Edited(Sample(),
                                    [](nlohmann::json& h, std::string&) { h["summary"]["score"] = "12"; });
                    },
                    "the header's 'score' is missing or of the wrong kind"},
        RefusedCase{
            "AnHourAndMore",
            [] { return Edited(Sample(), [](nlohmann::json& h, std::string&) { h["frames"] = 216001; }); },
            "the replay is longer than an hour of play"},
        RefusedCase{
            "InputsPastTheEnd",
            [] { return Edited(Sample(), [](nlohmann::json& h, std::string&) { h["frames"] = 149; }); },
            "the replay's body is damaged: an input comes after the last frame"},
        RefusedCase{
            "HashesMissing",
            [] { return Edited(Sample(), [](nlohmann::json& h, std::string&) { h["frames"] = 180; }); },
            "the replay's body is damaged: the hashes do not match the frames"},
        RefusedCase{"BytesAfterTheHashes",
                    [] { return Edited(Sample(), [](nlohmann::json&, std::string& body) { body += 'x'; }); },
                    "the replay's body is damaged: bytes follow the hashes"},
        RefusedCase{"ABodyCutShort",
                    [] {
                      // The header stays whole and still promises 150 frames; the shortened body
                      // is caught at the inputs, before the hashes are compared.
                      return Edited(Sample(),
                                    [](nlohmann::json&, std::string& body) { body.resize(body.size() / 2); });
                    },
                    "the replay's body is damaged: too many inputs"}),
    [](const testing::TestParamInfo<RefusedCase>& each) { return std::string(each.param.name); });

TEST(ReplayFormat, EveryCutAndEveryFlippedByteOfThePayloadIsRefusedOrReadWithoutHarm) {
  const std::string bytes = Sample().Encode();
  std::string error;
  for (size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(Replay::Decode(bytes.substr(0, size), error)) << "cut at " << size;
  // Damage inside the compressed stream is found by its checksum; inside the payload, by the reader.
  const std::string payload = *protocol::Gzip::Decompress(bytes.substr(16), 1 << 24);
  // Each damaged payload is compressed afresh, otherwise the checksum would refuse it before the
  // payload's reader ran.
  for (size_t at = 0; at < payload.size(); ++at) {
    std::string damaged = payload;
    // Flipping all eight bits changes any byte and also its top bit, which in the length prefix
    // decides whether another byte follows.
    damaged[at] = static_cast<char>(damaged[at] ^ 0xff);
    const std::optional<Replay> read =
        Replay::Decode("SKIRMISH REPLAY\n" + protocol::Gzip::Compress(damaged), error);
    // Some flips may leave a well-formed replay with other values, so a successful read is
    // allowed.
    if (read) {
      // A damaged count must not conjure up inputs: there can be no more of them than the payload
      // has bytes.
      EXPECT_LE(read->inputs.size(), payload.size());
    }
  }
}

}  // namespace
