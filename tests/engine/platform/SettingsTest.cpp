#include "engine/platform/Settings.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "support/CaseName.hpp"
#include "support/TempDir.hpp"

namespace {

// Sets or unsets one environment variable for the length of a scope, then puts it back as it was.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::optional<engine::Settings> Parse(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<const char*> argv{"skirmish"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  return engine::Settings::FromCommandLine(static_cast<int>(argv.size()), argv.data(), error);
}

// The flags' values in one line, so a table can say what a command line should give.
std::string Summary(const engine::Settings& settings) {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  if (settings.headless()) add("headless");
  if (settings.scene()) add("scene=" + *settings.scene());
  if (settings.frames()) add("frames=" + std::to_string(*settings.frames()));
  if (settings.seconds()) add("seconds=" + std::to_string(*settings.seconds()));
  if (settings.autopilot()) add("autopilot");
  if (settings.automation()) add("automation");
  if (settings.backendUrl()) add("backend=" + *settings.backendUrl());
  if (settings.help()) add("help");
  return out;
}

// Every test gets its own data folder through XDG_DATA_HOME, so nothing of the real one is read.
class SettingsTest : public testing::Test {
 protected:
  TempDir xdgHome;
  ScopedEnv xdg{"XDG_DATA_HOME", xdgHome.path().string()};
  engine::Log::Capture log;
};

struct GoodLine {
  const char* name;
  std::vector<std::string> arguments;
  std::string summary;
};

class GoodCommandLine : public SettingsTest, public testing::WithParamInterface<GoodLine> {};

TEST_P(GoodCommandLine, GivesTheFlagsValues) {
  std::string error;
  const auto settings = Parse(GetParam().arguments, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(Summary(*settings), GetParam().summary);
  EXPECT_EQ(error, "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GoodCommandLine,
    testing::Values(
        GoodLine{"Nothing", {}, ""},
        GoodLine{"EveryFlag",
                 {"--headless", "--scene", "Arena", "--frames", "600", "--autopilot", "--automation",
                  "--backend", "http://127.0.0.1:8080"},
                 "headless scene=Arena frames=600 autopilot automation backend=http://127.0.0.1:8080"},
        GoodLine{"Seconds", {"--seconds", "2.5"}, "seconds=2.500000"},
        GoodLine{"ValuesAfterEquals", {"--scene=Main Menu", "--frames=3"}, "scene=Main Menu frames=3"},
        GoodLine{"LastOfARepeatedFlagWins", {"--frames", "3", "--frames", "4"}, "frames=4"},
        GoodLine{"Help", {"--help"}, "help"}),
    CaseName());

struct BadLine {
  const char* name;
  std::vector<std::string> arguments;
  std::string error;
};

class BadCommandLine : public SettingsTest, public testing::WithParamInterface<BadLine> {};

TEST_P(BadCommandLine, NamesTheFlagAndTheValue) {
  std::string error;
  EXPECT_FALSE(Parse(GetParam().arguments, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadCommandLine,
    testing::Values(
        BadLine{"UnknownFlag", {"--fly"}, "unknown flag '--fly' (see --help)"},
        BadLine{"UnknownFlagWithValue", {"--fly=high"}, "unknown flag '--fly' (see --help)"},
        BadLine{"Positional", {"arena"}, "unexpected argument 'arena' (see --help)"},
        BadLine{"SingleDash", {"-h"}, "unexpected argument '-h' (see --help)"},
        BadLine{"MissingValueAtTheEnd", {"--scene"}, "--scene needs a scene name"},
        BadLine{"MissingValueBeforeAFlag", {"--data-dir", "--headless"}, "--data-dir needs a folder"},
        BadLine{"EmptyValue", {"--backend="}, "--backend needs an address, got ''"},
        BadLine{"FramesText", {"--frames", "abc"}, "--frames needs a positive whole number, got 'abc'"},
        BadLine{"FramesZero", {"--frames", "0"}, "--frames needs a positive whole number, got '0'"},
        BadLine{"FramesNegative", {"--frames", "-5"}, "--frames needs a positive whole number, got '-5'"},
        BadLine{"FramesFraction", {"--frames", "2.5"}, "--frames needs a positive whole number, got '2.5'"},
        BadLine{
            "FramesTrailingText", {"--frames", "10x"}, "--frames needs a positive whole number, got '10x'"},
        BadLine{"FramesTooLarge",
                {"--frames", "99999999999"},
                "--frames needs a positive whole number, got '99999999999'"},
        BadLine{"SecondsText", {"--seconds", "soon"}, "--seconds needs a positive number, got 'soon'"},
        BadLine{"SecondsZero", {"--seconds=0"}, "--seconds needs a positive number, got '0'"},
        BadLine{"SecondsInfinite", {"--seconds", "inf"}, "--seconds needs a positive number, got 'inf'"},
        BadLine{"SecondsNotANumber", {"--seconds", "nan"}, "--seconds needs a positive number, got 'nan'"},
        BadLine{"SwitchWithValue", {"--headless=yes"}, "--headless takes no value, got 'yes'"},
        BadLine{"FramesAndSeconds",
                {"--frames", "5", "--seconds", "1"},
                "--frames and --seconds exclude each other"}),
    CaseName());

TEST_F(SettingsTest, UsageListsEveryFlag) {
  const std::string usage = engine::Settings::Usage();
  for (const char* flag : {"--data-dir DIR", "--scene NAME", "--headless", "--frames N", "--seconds S",
                           "--autopilot", "--automation", "--backend URL", "--help"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

struct DataFolderCase {
  const char* name;
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  std::vector<std::string> arguments;
  std::string dataDir;
};

class DataFolder : public SettingsTest, public testing::WithParamInterface<DataFolderCase> {};

TEST_P(DataFolder, IsResolvedFromTheFlagThenTheEnvironment) {
  const DataFolderCase& c = GetParam();
  ScopedEnv xdgDataHome("XDG_DATA_HOME", c.xdgDataHome);
  ScopedEnv home("HOME", c.home);
  std::string error;
  const auto settings = Parse(c.arguments, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->dataDir(), std::filesystem::path(c.dataDir));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DataFolder,
    testing::Values(
        DataFolderCase{
            "FlagWins", "/nowhere/xdg", "/nowhere/home", {"--data-dir", "/nowhere/given"}, "/nowhere/given"},
        DataFolderCase{"XdgDataHome", "/nowhere/xdg", "/nowhere/home", {}, "/nowhere/xdg/skirmish"},
        DataFolderCase{"Home", std::nullopt, "/nowhere/home", {}, "/nowhere/home/.local/share/skirmish"},
        DataFolderCase{"EmptyXdgDataHome", "", "/nowhere/home", {}, "/nowhere/home/.local/share/skirmish"},
        DataFolderCase{
            "RelativeXdgDataHome", "relative", "/nowhere/home", {}, "/nowhere/home/.local/share/skirmish"},
        DataFolderCase{"Neither", std::nullopt, std::nullopt, {}, ""}),
    CaseName());

// Writes the data folder's settings file and reads the command line with that data folder.
class SettingsFileTest : public SettingsTest {
 protected:
  std::filesystem::path file() const { return dataDir.path() / "settings.json"; }

  void Write(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }

  engine::Settings Read(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), {"--data-dir", dataDir.path().string()});
    std::string error;
    const auto settings = Parse(arguments, error);
    EXPECT_TRUE(settings) << error;
    return settings.value_or(engine::Settings{});
  }

  std::vector<std::string> errors() const { return log.texts(engine::Log::Level::Error); }

  TempDir dataDir;
};

TEST_F(SettingsFileTest, ReadsTextNumbersAndTruthValuesBetweenComments) {
  Write(R"({
    // services
    "backendUrl": "http://play.example:8080", /* the studio's own */
    "titleId": "A1B2",
    "retrySeconds": 2.5,
    "sendAnalytics": false,
    "packageId": "com.example.game",
    "unset": null
  })");
  const engine::Settings settings = Read();
  EXPECT_EQ(settings.backendUrl(), "http://play.example:8080");
  EXPECT_EQ(settings.GetString("titleId"), "A1B2");
  EXPECT_EQ(settings.GetNumber("retrySeconds"), 2.5);
  EXPECT_EQ(settings.GetBool("sendAnalytics"), false);
  EXPECT_EQ(settings.packageId(), "com.example.game");
  EXPECT_EQ(settings.GetString("unset"), std::nullopt);
  EXPECT_EQ(settings.GetString("absent"), std::nullopt);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, WithoutAFileOrAFolderEveryValueIsItsDefault) {
  for (const engine::Settings& settings : {Read(), engine::Settings{}}) {
    EXPECT_EQ(settings.packageId(), "com.harrowdale.skirmish");
    EXPECT_EQ(settings.backendUrl(), std::nullopt);
    EXPECT_FALSE(settings.headless());
  }
  EXPECT_EQ(engine::Settings{}.dataDir(), std::filesystem::path());
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, FlagsWinOverTheFile) {
  Write(R"({"backendUrl": "http://from-file", "titleId": "A1B2"})");
  const engine::Settings settings = Read({"--backend", "http://from-flag"});
  EXPECT_EQ(settings.backendUrl(), "http://from-flag");
  EXPECT_EQ(settings.GetString("backendUrl"), "http://from-flag");
  EXPECT_EQ(settings.GetString("titleId"), "A1B2");
}

TEST_F(SettingsFileTest, ValueOfTheWrongTypeGivesAnErrorNamingFileAndKeyButNeverTheValue) {
  Write(R"({"packageId": 7, "gameSecretKey": 918273, "titleId": "A1B2", "servers": ["a", "b"]})");
  const engine::Settings settings = Read();
  ASSERT_EQ(errors().size(), 1u);  // the list, at once
  EXPECT_EQ(errors()[0], "settings file " + file().string() +
                             ": 'servers' holds a list; only text, numbers and true or false are read");

  EXPECT_EQ(settings.packageId(), "com.harrowdale.skirmish");
  EXPECT_EQ(settings.GetString("gameSecretKey"), std::nullopt);
  EXPECT_EQ(settings.GetNumber("titleId"), std::nullopt);
  EXPECT_EQ(settings.GetString("titleId"), "A1B2");
  ASSERT_EQ(errors().size(), 4u);
  EXPECT_EQ(errors()[1], "settings file " + file().string() +
                             ": 'packageId' should be text, not a number; using the default");
  EXPECT_NE(errors()[2].find("'gameSecretKey' should be text, not a number"), std::string::npos);
  EXPECT_EQ(errors()[2].find("918273"), std::string::npos);
  EXPECT_NE(errors()[3].find("'titleId' should be a number, not text"), std::string::npos);
}

struct MalformedCase {
  const char* name;
  std::string text;
  std::string error;  // after the file's name
};

class MalformedSettingsFile : public SettingsFileTest, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedSettingsFile, GivesOneErrorLineAndTheDefaults) {
  Write(GetParam().text);
  const engine::Settings settings = Read({"--scene", "Arena"});
  EXPECT_EQ(errors(), std::vector<std::string>{"settings file " + file().string() + GetParam().error});
  EXPECT_EQ(settings.scene(), "Arena");
  EXPECT_EQ(settings.backendUrl(), std::nullopt);
  EXPECT_EQ(settings.packageId(), "com.harrowdale.skirmish");
  for (const std::string& line : errors())
    EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << "a secret was echoed: " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MalformedSettingsFile,
    testing::Values(MalformedCase{"DoubleComma", "{\"backendUrl\": \"http://x\",, }",
                                  ": not valid JSON (line 1); using the defaults"},
                    MalformedCase{"Truncated", "{\n\"backendUrl\": \"http://x\",\n\"titleId\": ",
                                  ": not valid JSON (line 3); using the defaults"},
                    MalformedCase{"UnquotedSecret",
                                  "{\n  \"backendUrl\": \"http://x\",\n  \"gameKey\": s3cr3tvalue\n}",
                                  ": not valid JSON (line 3); using the defaults"},
                    MalformedCase{"UnclosedComment", "{\"backendUrl\": \"http://x\"} /* s3cr3t",
                                  ": not valid JSON (line 1); using the defaults"},
                    MalformedCase{"NotAnObject", "[\"backendUrl\", \"http://x\"]",
                                  " should hold an object of values by key; using the defaults"},
                    MalformedCase{"Empty", "", ": not valid JSON (line 1); using the defaults"}),
    CaseName());

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileGivesAnErrorLine) {
  std::filesystem::create_directory(file());
  const engine::Settings settings = Read();
  EXPECT_EQ(errors(), std::vector<std::string>{"settings file " + file().string() +
                                               " is not a readable file; using the defaults"});
  EXPECT_EQ(settings.packageId(), "com.harrowdale.skirmish");
}

TEST(SettingsSecrets, KeysNamingSecretsAreKnown) {
  for (const char* key :
       {"gameKey", "secretKey", "analyticsSecret", "sessionTicket", "adminPassword", "AuthToken"})
    EXPECT_TRUE(engine::Settings::IsSecretKey(key)) << key;
  for (const char* key : {"backendUrl", "titleId", "packageId", "retrySeconds"})
    EXPECT_FALSE(engine::Settings::IsSecretKey(key)) << key;
}

}  // namespace
