/*
 * Checks the wire layer between client and server: JSON messages, response envelopes, the nesting
 * limit on bodies, gzip and analytics event ids. The tests share no state, and most pair an
 * accepted input with refused neighbours. Refusals come back as return values, with the reason in
 * an out parameter such as a problem list, a text or a Failure code. Changing an expected text or
 * code here means changing what callers read.
 */
#include <gtest/gtest.h>

#include "protocol/AnalyticsEvent.hpp"
#include "protocol/ApiError.hpp"
#include "protocol/Gzip.hpp"
#include "protocol/JsonReader.hpp"
#include "protocol/Messages.hpp"

namespace {

TEST(Messages, ReadBackWhatTheyWriteAndNameEveryWrongField) {
  protocol::UpdatePlayerStatisticsRequest request;
  request.Statistics.push_back({"highscore", -5, 3u});
  protocol::Problems problems;
  protocol::UpdatePlayerStatisticsRequest back;
  protocol::Read(protocol::ToJson(request), back, problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(back.Statistics.size(), 1u);
  EXPECT_EQ(back.Statistics[0].Value, -5);
  EXPECT_EQ(back.Statistics[0].Version, 3u);

  // 4294967296 is 2^32, a valid JSON number but too big for a 32-bit Value. Reading goes on after
  // a problem, so one pass names three faults by path, including the 7 that stands where an object
  // belongs.
  protocol::Read(nlohmann::json::parse(R"({"Statistics": [{"Value": 4294967296}, 7]})"), back, problems);
  EXPECT_EQ(protocol::ProblemsText(problems),
            "Statistics[0].StatisticName: is missing; Statistics[0].Value: is out of range (-2147483648 to "
            "2147483647); Statistics[1]: should be an object");
}

TEST(Envelope, SuccessCarriesDataAndAnErrorCarriesItsCodes) {
  std::string problem;
  const auto ok = protocol::ReadEnvelope(protocol::SuccessEnvelope({{"DisplayName", "A"}}), problem);
  ASSERT_TRUE(ok && ok->data);
  EXPECT_EQ((*ok->data)["DisplayName"], "A");
  const auto error = protocol::ReadEnvelope(
      protocol::ToJson(protocol::ApiError::Of(protocol::ErrorCode::NameNotAvailable, 400, "taken")), problem);
  // A well-formed error is still a successful read: the envelope exists and only its data is
  // absent. An empty result is kept for bodies that are no envelope, as in the loop below.
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->data);
  EXPECT_EQ(error->error.error, "NameNotAvailable");
  EXPECT_EQ(error->error.errorCode, 1058);
  for (const char* bad : {R"([])", R"({"status": "OK"})", R"({"code": 200, "data": 5})"})
    EXPECT_FALSE(protocol::ReadEnvelope(nlohmann::json::parse(bad), problem)) << bad;
  // The byte 0xff cannot occur in UTF-8, so it is written as U+FFFD (EF BF BD) instead of making
  // the dump fail.
  EXPECT_EQ(protocol::Dump("bad\xff"), "\"bad\xEF\xBF\xBD\"");
}

// Nested(2, "1") gives [[1]].
std::string Nested(size_t depth, std::string_view inside = "") {
  return std::string(depth, '[') + std::string(inside) + std::string(depth, ']');
}

// Copying or writing out a document goes down it recursively: a body nesting deep enough to overflow
// the stack there is refused before it is parsed.
TEST(ParseJson, RefusesBodiesNestingDeeperThanTheLimitAndCountsNoBracketsInStrings) {
  std::string problem;
  EXPECT_TRUE(protocol::ParseJson(Nested(protocol::kMaxJsonDepth), problem));
  EXPECT_FALSE(protocol::ParseJson(Nested(protocol::kMaxJsonDepth + 1), problem));
  EXPECT_NE(problem.find("deeper than 1000 levels"), std::string::npos) << problem;
  EXPECT_FALSE(protocol::ParseJson(Nested(200000), problem));
  // An escaped quote does not end the string.
  EXPECT_TRUE(protocol::ParseJson(Nested(protocol::kMaxJsonDepth, R"("[[\"{{")"), problem)) << problem;
  const std::string manyOpenInAString = "[\"" + std::string(5000, '[') + "\"]";
  EXPECT_TRUE(protocol::ParseJson(manyOpenInAString, problem)) << problem;
  // Unclosed brackets stay under the depth limit, so this gets the parser's general message and
  // not the one about levels.
  EXPECT_FALSE(protocol::ParseJson("{\"a\": [1, 2", problem));
  EXPECT_EQ(problem, "the body is not valid JSON");
}

TEST(Gzip, CompressesTheSameTextToTheSameBytesAndBoundsWhatItInflates) {
  const std::string text(100000, 'a');
  const std::string packed = protocol::Gzip::Compress(text);
  EXPECT_EQ(packed, protocol::Gzip::Compress(text));
  EXPECT_LT(packed.size(), 1000u);
  // The bound is inclusive: exactly 100000 bytes pass, and a bound of 99999 fails as TooLarge.
  EXPECT_EQ(protocol::Gzip::Decompress(packed, text.size()), text);
  protocol::Gzip::Failure failure{};
  EXPECT_FALSE(protocol::Gzip::Decompress(packed, text.size() - 1, &failure)) << "past the bound";
  EXPECT_EQ(failure, protocol::Gzip::Failure::TooLarge);
  // The bound is large enough here, so the missing end of the stream is the cause, reported with
  // the same code as data that was never gzip.
  EXPECT_FALSE(protocol::Gzip::Decompress(packed.substr(0, packed.size() / 2), text.size(), &failure))
      << "cut short";
  EXPECT_EQ(failure, protocol::Gzip::Failure::NotGzip);
  EXPECT_FALSE(protocol::Gzip::Decompress("[1, 2]", 100)) << "not gzip";
}

// An id has one to five non-empty parts split by colons. A progression id is narrower: Start,
// Complete or Fail, then at most three parts, so "Start:a:b:c:d" with four passes only as a design
// id.
TEST(AnalyticsEvent, EventIdsFollowTheCollectorsRules) {
  struct Case {
    const char* id;
    bool design;
    bool progression;
  };
  for (const Case& c : std::vector<Case>{{"Clicked_StoryMode", true, false},
                                         {"Kill:Sword:Robot (big)!?", true, false},
                                         {"a:b:c:d:e", true, false},
                                         {"a:b:c:d:e:f", false, false},
                                         {"Complete:Stage no. 3", true, true},
                                         {"Fail:Stage no. 2:x:y", true, true},
                                         {"Start:a:b:c:d", true, false},
                                         {"Won:Stage 1", true, false},
                                         {"a::b", false, false},
                                         {"", false, false},
                                         {"semi;colon", false, false}}) {
    EXPECT_EQ(protocol::AnalyticsEvent::IsValidEventId(c.id, 1, 5), c.design) << c.id;
    EXPECT_EQ(protocol::AnalyticsEvent::IsValidProgressionId(c.id), c.progression) << c.id;
  }
  EXPECT_FALSE(protocol::AnalyticsEvent::IsValidEventId(std::string(65, 'x'), 1, 5));
  EXPECT_NE(protocol::AnalyticsEvent::Problem({{"category", "design"}, {"event_id", "x"}}), "")
      << "no annotations";
}

}  // namespace
