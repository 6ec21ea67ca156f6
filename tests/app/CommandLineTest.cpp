/*
 * Pins down how the game's arguments turn into flag values or into an error message, with two
 * tables of cases. A good line goes through Parse, and Summary flattens the result into one string
 * to compare; a bad line must give no value and exactly the expected error. Both comparisons are
 * on whole strings, so a changed default or a reworded message shows up in these tables. A last
 * test looks for the flags in the usage text.
 */
#include "app/skirmish/CommandLine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CaseName.hpp"

namespace {

// Hands the parser an argv shaped like main's, with the program's name at index 0 and the
// arguments after it: {"--frames", "3"} gives an argc of 3. On failure the result is empty and
// `error` holds the reason.
std::optional<app::CommandLine> Parse(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<const char*> argv{"skirmish"};
  // The pointers borrow the strings' own storage, which is sound because `arguments` outlives the
  // call.
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  return app::CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

// The flags' values in one line, so a table can say what a command line should give.
std::string Summary(const app::CommandLine& line) {
  // The order of the parts is fixed here, not by the command line, so expected summaries follow
  // this order: --autopilot given after --gles still comes out before it.
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  if (!line.dataDir().empty()) add("data=" + line.dataDir().string());
  if (line.headless()) add("headless");
  if (line.scene()) add("scene=" + *line.scene());
  // Added without a condition, so a line that sets neither --frames nor --seconds shows the
  // default, frames=600.
  add("frames=" + std::to_string(line.frames()));
  if (line.automation()) add("automation");
  if (line.autopilot()) add("autopilot");
  if (line.gles()) add("gles");
  // A seed equal to the default is left out, so giving it explicitly reads the same as giving no
  // --seed.
  if (line.seed() != app::CommandLine::kDefaultSeed) add("seed=" + std::to_string(line.seed()));
  if (line.help()) add("help");
  if (line.version()) add("version");
  if (line.backend()) add("backend=" + *line.backend());
  return out;
}

struct GoodLine {
  const char* name;
  std::vector<std::string> arguments;
  std::string summary;
};

class GoodCommandLine : public testing::TestWithParam<GoodLine> {};

// Success also means an untouched error text: a parser that gave both a value and a message would
// fail here.
TEST_P(GoodCommandLine, GivesTheFlagsValues) {
  std::string error;
  const auto line = Parse(GetParam().arguments, error);
  // Has to stop the test, since the next line dereferences the result.
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(Summary(*line), GetParam().summary);
  EXPECT_EQ(error, "");
}

// Seconds become frames at 60 a second: 2.5 gives 150, and 0.0001, which is 0.006 of a frame,
// still gives 1, so a positive time never ends up as no frames. The most seconds allowed are
// 35791394, because 35791394 * 60 = 2147483640 still fits under the largest frame count,
// 2147483647, while one second more would make 2147483700. The largest seed is the largest
// unsigned 64-bit number, so a seed must not pass through a signed or floating-point type on its
// way.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, GoodCommandLine,
    testing::Values(
        GoodLine{"Nothing", {}, "frames=600"},
        GoodLine{"EveryFlag",
                 {"--headless", "--scene", "Arena", "--frames", "600", "--data-dir", "/nowhere/data"},
                 "data=/nowhere/data headless scene=Arena frames=600"},
        GoodLine{"Automation", {"--headless", "--automation"}, "headless frames=600 automation"},
        GoodLine{"Seconds", {"--seconds", "2.5"}, "frames=150"},
        GoodLine{"Gles", {"--gles", "--autopilot"}, "frames=600 autopilot gles"},
        GoodLine{"WholeSecondsAreWholeFrames", {"--seconds", "1"}, "frames=60"},
        GoodLine{"ASliverOfASecondIsOneFrame", {"--seconds", "0.0001"}, "frames=1"},
        GoodLine{"MostFrames", {"--frames", "2147483647"}, "frames=2147483647"},
        GoodLine{"MostSeconds", {"--seconds", "35791394"}, "frames=2147483640"},
        GoodLine{"ValuesAfterEquals", {"--scene=Main Menu", "--frames=3"}, "scene=Main Menu frames=3"},
        GoodLine{"LastOfARepeatedFlagWins", {"--frames", "3", "--frames", "4"}, "frames=4"},
        GoodLine{"Backend",
                 {"--backend", "https://example.test/api"},
                 "frames=600 backend=https://example.test/api"},
        GoodLine{"Help", {"--help"}, "frames=600 help"},
        GoodLine{"Version", {"--version"}, "frames=600 version"},
        GoodLine{"Autopilot", {"--autopilot", "--seed", "7"}, "frames=600 autopilot seed=7"},
        GoodLine{"LargestSeed", {"--seed=18446744073709551615"}, "frames=600 seed=18446744073709551615"}),
    CaseName());

struct BadLine {
  const char* name;
  std::vector<std::string> arguments;
  // The full message, so the quoted value and the stated limits are tested along with the wording.
  std::string error;
};

class BadCommandLine : public testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, NamesTheFlagAndTheValue) {
  std::string error;
  // The call comes first because it fills the text that the next line compares.
  EXPECT_FALSE(Parse(GetParam().arguments, error));
  EXPECT_EQ(error, GetParam().error);
}

// Several cases mark the border between two messages. A following word that starts with two dashes
// is taken as the next flag, so --data-dir before --headless lacks its value, while "-5" is read
// as a value and rejected as a number. Numbers too big for their type, such as
// 99999999999999999999999 or 1e400, are reported as out of range, not as malformed; hugely
// negative ones get the "positive" message instead. A seed has a single message for both:
// 18446744073709551616, one past the largest, reads like "lucky". An address needs a host after
// its scheme and no spaces.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadCommandLine,
    testing::Values(
        BadLine{"UnknownFlag", {"--fly"}, "unknown flag '--fly' (see --help)"},
        BadLine{"UnknownFlagWithValue", {"--fly=high"}, "unknown flag '--fly' (see --help)"},
        BadLine{"Positional", {"arena"}, "unexpected argument 'arena' (see --help)"},
        BadLine{"SingleDash", {"-h"}, "unexpected argument '-h' (see --help)"},
        BadLine{"MissingValueAtTheEnd", {"--scene"}, "--scene needs a scene name"},
        BadLine{"MissingValueBeforeAFlag", {"--data-dir", "--headless"}, "--data-dir needs a folder"},
        BadLine{"EmptyValue", {"--data-dir="}, "--data-dir needs a folder, got ''"},
        BadLine{"FramesText", {"--frames", "abc"}, "--frames needs a positive whole number, got 'abc'"},
        BadLine{"FramesZero", {"--frames", "0"}, "--frames needs a positive whole number, got '0'"},
        BadLine{"FramesNegative", {"--frames", "-5"}, "--frames needs a positive whole number, got '-5'"},
        BadLine{"FramesHugelyNegative",
                {"--frames", "-99999999999999999999999"},
                "--frames needs a positive whole number, got '-99999999999999999999999'"},
        BadLine{"FramesFraction", {"--frames", "2.5"}, "--frames needs a positive whole number, got '2.5'"},
        BadLine{
            "FramesTrailingText", {"--frames", "10x"}, "--frames needs a positive whole number, got '10x'"},
        BadLine{"FramesTooLarge",
                {"--frames", "99999999999"},
                "--frames '99999999999' is out of range: at most 2147483647 frames"},
        BadLine{"FramesOneTooMany",
                {"--frames", "2147483648"},
                "--frames '2147483648' is out of range: at most 2147483647 frames"},
        BadLine{"FramesBeyondAnyInteger",
                {"--frames", "99999999999999999999999"},
                "--frames '99999999999999999999999' is out of range: at most 2147483647 frames"},
        BadLine{"SecondsText", {"--seconds", "soon"}, "--seconds needs a positive number, got 'soon'"},
        BadLine{"SecondsZero", {"--seconds=0"}, "--seconds needs a positive number, got '0'"},
        BadLine{"SecondsNegative", {"--seconds=-1e10"}, "--seconds needs a positive number, got '-1e10'"},
        BadLine{"SecondsInfinite", {"--seconds", "inf"}, "--seconds needs a positive number, got 'inf'"},
        BadLine{"SecondsNotANumber", {"--seconds", "nan"}, "--seconds needs a positive number, got 'nan'"},
        BadLine{"SecondsTooLarge",
                {"--seconds", "1e10"},
                "--seconds '1e10' is out of range: at most 35791394 seconds (2147483647 frames)"},
        BadLine{"SecondsBeyondAnyDouble",
                {"--seconds", "1e400"},
                "--seconds '1e400' is out of range: at most 35791394 seconds (2147483647 frames)"},
        BadLine{"SwitchWithValue", {"--headless=yes"}, "--headless takes no value, got 'yes'"},
        BadLine{"FramesAndSeconds",
                {"--frames", "5", "--seconds", "1"},
                "--frames and --seconds exclude each other"},
        BadLine{"AutopilotUnderAutomation",
                {"--autopilot", "--automation"},
                "--autopilot and --automation exclude each other: both would work the controls"},
        BadLine{"SeedText",
                {"--seed", "lucky"},
                "--seed needs a whole number from 0 to 18446744073709551615, got 'lucky'"},
        BadLine{"SeedNegative",
                {"--seed=-1"},
                "--seed needs a whole number from 0 to 18446744073709551615, got '-1'"},
        BadLine{"SeedTooLarge",
                {"--seed", "18446744073709551616"},
                "--seed needs a whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
        BadLine{"BackendOfAnotherScheme",
                {"--backend", "ftp://127.0.0.1:8080"},
                "--backend needs an http:// or https:// address, got 'ftp://127.0.0.1:8080'"},
        BadLine{"BackendWithoutHost",
                {"--backend=https://"},
                "--backend needs an http:// or https:// address, got 'https://'"},
        BadLine{"BackendWithASpace",
                {"--backend", "http://a b"},
                "--backend needs an http:// or https:// address, got 'http://a b'"}),
    CaseName());

// Flags are looked up together with their value's placeholder, as in "--frames N", so renaming a
// placeholder in the usage text needs the same change here.
TEST(CommandLineUsage, ListsEveryFlag) {
  const std::string usage = app::CommandLine::Usage();
  for (const char* flag :
       {"--data-dir DIR", "--scene NAME", "--headless", "--frames N", "--seconds S", "--backend URL",
        "--automation", "--autopilot", "--gles", "--seed N", "--version", "--help"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  // Built from the constant, so the usage text must follow when the default seed changes.
  EXPECT_NE(usage.find("(default " + std::to_string(app::CommandLine::kDefaultSeed) + ")"), std::string::npos)
      << "the seed a run has without --seed";
}

}  // namespace
