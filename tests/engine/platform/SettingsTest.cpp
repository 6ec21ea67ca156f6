/*
 * Writes small settings files into a temporary folder, reads them against a fixed table of keys,
 * and compares the values and the exact log lines. The usual path is Write, then Read, which loads
 * the file over one preset value, then the getters and errors() or warnings(). The captured log
 * lives as long as the fixture, so lines from one read are still there after the next unless it is
 * cleared. The malformed files share one parameterised test, and the check of secret key names
 * needs no file.
 */
#include "engine/platform/Settings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "support/CaseName.hpp"
#include "support/TempDir.hpp"

namespace {

using Kind = engine::Settings::Kind;

// The keys a test program declares, as a program lists the ones its services read.
constexpr std::array kKnown{
    engine::Settings::Key{"backendUrl", Kind::Text},
    engine::Settings::Key{"titleId", Kind::Text},
    engine::Settings::Key{"retrySeconds", Kind::Number},
    engine::Settings::Key{"sendAnalytics", Kind::TrueOrFalse},
    engine::Settings::Key{"packageId", Kind::Text},
    engine::Settings::Key{"gameSecretKey", Kind::Text},
    engine::Settings::Key{"unset", Kind::Text},
};

// Writes a settings file and reads it over a value the program set first.
class SettingsFileTest : public testing::Test {
 protected:
  std::filesystem::path file() const { return dataDir.path() / "settings.json"; }

  // The temporary stream closes at the end of the statement, so the text is written out before
  // Read opens the file. Opening it replaces earlier content, and binary mode keeps each newline
  // as one byte.
  void Write(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }

  // Each call starts from fresh settings holding only packageId. A file value that replaced the
  // preset can then be told from a preset that outlived a bad file.
  engine::Settings Read() {
    engine::Settings settings;
    settings.Set("packageId", std::string("com.example.default"));
    settings.ReadFile(file(), kKnown);
    return settings;
  }

  std::vector<std::string> errors() const { return log.texts(engine::Log::Level::Error); }
  std::vector<std::string> warnings() const { return log.texts(engine::Log::Level::Warning); }

  TempDir dataDir;
  engine::Log::Capture log;
};

TEST_F(SettingsFileTest, ReadsTextNumbersAndTruthValuesBetweenComments) {
  // The URL has two slashes inside its quotes, which must not be taken for the start of a comment.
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
  EXPECT_EQ(settings.GetString("backendUrl"), "http://play.example:8080");
  EXPECT_EQ(settings.GetString("titleId"), "A1B2");
  EXPECT_EQ(settings.GetNumber("retrySeconds"), 2.5);
  // The getter gives an optional, so a missing value would differ from false here and fail.
  EXPECT_EQ(settings.GetBool("sendAnalytics"), false);
  EXPECT_EQ(settings.GetString("packageId"), "com.example.game");
  // A declared key holding null and a key found nowhere both read as no value, and neither puts a
  // line in the log.
  EXPECT_EQ(settings.GetString("unset"), std::nullopt);
  EXPECT_EQ(settings.GetString("absent"), std::nullopt);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(warnings(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, WithoutAFileEveryValueIsTheOneSetOrNone) {
  const engine::Settings settings = Read();
  EXPECT_EQ(settings.GetString("packageId"), "com.example.default");
  EXPECT_EQ(settings.GetString("backendUrl"), std::nullopt);
  EXPECT_EQ(engine::Settings{}.GetString("packageId"), std::nullopt);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(warnings(), std::vector<std::string>{});
}

TEST_F(SettingsFileTest, AValueSetAfterReadingWinsOverTheFile) {
  Write(R"({"backendUrl": "http://from-file", "titleId": "A1B2"})");
  engine::Settings settings = Read();
  // Read sets its preset before loading and this call comes after, so the last writer of a key
  // wins; other keys keep the file's values.
  settings.Set("backendUrl", std::string("http://from-flag"));
  EXPECT_EQ(settings.GetString("backendUrl"), "http://from-flag");
  EXPECT_EQ(settings.GetString("titleId"), "A1B2");
}

TEST_F(SettingsFileTest, ValueOfTheWrongKindGivesAnErrorNamingFileKeyAndKindButNeverTheValue) {
  // Four of the five values have the wrong kind. Each is dropped by itself, so titleId still
  // loads.
  Write(R"({"packageId": 7, "gameSecretKey": 918273, "titleId": "A1B2", "retrySeconds": "soon",
            "sendAnalytics": ["a", "b"]})");
  const engine::Settings settings = Read();
  const std::string where = "settings file " + file().string() + ": ";
  // In the order of the keys.
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          where + "'gameSecretKey' should be text; it is ignored",
                          where + "'packageId' should be text; it is ignored",
                          where + "'retrySeconds' should be a number; it is ignored",
                          where + "'sendAnalytics' should be true or false; it is ignored",
                      }));
  for (const std::string& line : errors())
    EXPECT_EQ(line.find("918273"), std::string::npos) << "a value was shown: " << line;
  EXPECT_EQ(settings.GetString("packageId"), "com.example.default") << "the value set before stays";
  EXPECT_EQ(settings.GetString("gameSecretKey"), std::nullopt);
  EXPECT_EQ(settings.GetString("titleId"), "A1B2");
}

TEST_F(SettingsFileTest, UnknownKeysGetAWarningNamingThemAndAreIgnored) {
  // Keys match by exact case, so backendURL is not backendUrl. A null does not spare extra from
  // its warning.
  Write(R"({"backendURL": "http://typo", "titelId": "s3cr3t", "titleId": "A1B2", "extra": null})");
  const engine::Settings settings = Read();
  const std::string where = "settings file " + file().string() + ": ";
  // The lines come sorted by key, not in the order of the file, where titelId stands before extra.
  EXPECT_EQ(warnings(), (std::vector<std::string>{where + "unknown key 'backendURL' is ignored",
                                                  where + "unknown key 'extra' is ignored",
                                                  where + "unknown key 'titelId' is ignored"}));
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(settings.GetString("backendURL"), std::nullopt);
  EXPECT_EQ(settings.GetString("backendUrl"), std::nullopt);
  EXPECT_EQ(settings.GetString("titleId"), "A1B2");
}

TEST_F(SettingsFileTest, AskingForAnotherKindReadsAsNothingWithAnErrorNamingTheKey) {
  Write(R"({"titleId": "A1B2", "retrySeconds": 2.5})");
  const engine::Settings settings = Read();
  // The file's values match their declared kinds, so reading logs no error; each wrong getter call
  // adds one, in the order of the calls.
  EXPECT_EQ(settings.GetNumber("titleId"), std::nullopt);
  EXPECT_EQ(settings.GetBool("retrySeconds"), std::nullopt);
  EXPECT_EQ(errors(),
            (std::vector<std::string>{"settings: 'titleId' is text, not a number; using the default",
                                      "settings: 'retrySeconds' is a number, not true or false; "
                                      "using the default"}));
}

struct MalformedCase {
  const char* name;
  std::string text;
  std::string error;  // after the file's name
};

// SettingsFileTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MalformedSettingsFile : public SettingsFileTest, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedSettingsFile, GivesOneErrorLineAndTheDefaults) {
  Write(GetParam().text);
  const engine::Settings settings = Read();
  EXPECT_EQ(errors(), std::vector<std::string>{"settings file " + file().string() + GetParam().error});
  // Four of the cases hold a good backendUrl ahead of the fault. It must not survive: a file that
  // fails is dropped whole.
  EXPECT_EQ(settings.GetString("backendUrl"), std::nullopt);
  EXPECT_EQ(settings.GetString("packageId"), "com.example.default");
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
                    MalformedCase{"Empty", "", ": not valid JSON (line 1); using the defaults"},
                    MalformedCase{"NumberOutOfRange", "{\"packageId\": 1e400}",
                                  ": not valid JSON (a number out of range); using the defaults"}),
    CaseName());

TEST_F(SettingsFileTest, ASecretInAFileOthersCanReadGetsOneWarningNamingTheFileNeverTheSecret) {
  Write(R"({"gameSecretKey": "s3cr3t-value", "titleId": "A1B2"})");
  // The default option replaces the whole mode, giving 644 whatever the umask was. The file has to
  // exist first, hence after Write.
  std::filesystem::permissions(file(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  EXPECT_EQ(Read().GetString("gameSecretKey"), "s3cr3t-value");
  EXPECT_EQ(warnings(), std::vector<std::string>{"settings file " + file().string() +
                                                 " holds a secret key and other users can read it; make it "
                                                 "readable by its owner only (chmod 600)"});
  for (const auto& line : log.lines())
    EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos);

  // Without this the first warning would still be there and fail the next check.
  log.Clear();
  std::filesystem::permissions(file(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  Read();
  EXPECT_TRUE(warnings().empty());
  // Rewritten while the owner may still write; the mode set next, 404, takes that away.
  Write(R"({"titleId": "A1B2"})");
  std::filesystem::permissions(file(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
  Read();
  EXPECT_TRUE(warnings().empty()) << "nothing secret in it";
}

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileGivesAnErrorLine) {
  // Something is there but cannot be read as a file, so it is reported, while a missing file
  // passes in silence.
  std::filesystem::create_directory(file());
  const engine::Settings settings = Read();
  EXPECT_EQ(errors(), std::vector<std::string>{"settings file " + file().string() +
                                               " is not a readable file; using the defaults"});
  EXPECT_EQ(settings.GetString("packageId"), "com.example.default");
}

TEST(SettingsSecrets, KeysNamingSecretsAreKnown) {
  // The telling words count at either end of a name and in either case, as in secretKey,
  // analyticsSecret and AuthToken.
  for (const char* key :
       {"gameKey", "secretKey", "analyticsSecret", "sessionTicket", "adminPassword", "AuthToken"})
    EXPECT_TRUE(engine::Settings::IsSecretKey(key)) << key;
  for (const char* key : {"backendUrl", "titleId", "packageId", "retrySeconds"})
    EXPECT_FALSE(engine::Settings::IsSecretKey(key)) << key;
}

}  // namespace
