/*
 * Checks what the platform layer tells a game about its device and how it hands web addresses to
 * the desktop. The device id is followed from its sources, a machine id file or else a random id
 * kept in the data folder, to the value returned. Each test passes its own Sources, so the real
 * machine's files and opener stay out of it. Addresses are either just recorded, or given to a
 * small real program whose exit is collected while frames tick.
 */
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Files.hpp"
#include "support/WorldTest.hpp"

namespace {

constexpr const char* kMachineId = "5c1b0e2f8a7d4e6b9c3f1a2b4d6e8f00";
// The package id the tests' program sets.
constexpr const char* kPackageId = "com.harrowdale.skirmish";
// HMAC-SHA256 keyed by the 16 bytes of kMachineId over the package id, as `openssl dgst -sha256 -mac HMAC
// -macopt hexkey:...` gives it.
constexpr const char* kIdForThisPackage = "a08b4f451e39ca1b504887afcbae67a20f4c8f305a8c6ab37c4e2b7ec57b1c99";
// The same key over com.example.other, the package id that one test reads from settings.json.
constexpr const char* kIdForOtherPackage = "1a9f673827aace706ffa3157bad95da02f7e48da6369bba1d2acd6aeaa3a2eac";

// The length has to match exactly. The tests ask for 64 digits, the 32 bytes of a SHA-256 result
// in hex.
bool IsLowerHex(const std::string& text, size_t digits) {
  return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A platform whose machine facts come from files of the test's own, which records opened addresses.
class PlatformTest : public WorldTest {
 protected:
  // Runs before the body of a test, so the package id is in the settings before a Platform made by
  // the test asks for it.
  PlatformTest() {
    world().Get<engine::Settings>().Set(engine::Platform::kPackageIdSetting, std::string(kPackageId));
  }

  std::filesystem::path MachineIdFile(const std::string& name, const std::string& text) {
    const std::filesystem::path file = machine.path() / name;
    WriteFile(file, text);
    return file;
  }

  // Sets the machine id files and leaves the rest of Sources, the opener among them, at its
  // defaults.
  engine::Platform::Sources SourcesWith(std::vector<std::filesystem::path> machineIdFiles) {
    engine::Platform::Sources sources;
    sources.machineIdFiles = std::move(machineIdFiles);
    return sources;
  }
  // No test writes a file of this name, so the lookup finds nothing and the id has to come from
  // the data folder or be drawn at random.
  engine::Platform::Sources NoMachineId() { return SourcesWith({machine.path() / "missing"}); }

  engine::Platform& AddPlatform(engine::Platform::Sources sources) {
    auto& platform = world().ReplaceSubsystem<engine::Platform>(world(), std::move(sources));
    // With recording on, an accepted address goes into openedAddresses() and no program is
    // started, so these tests never open a browser.
    platform.SetRecordOpenedAddresses(true);
    return platform;
  }

  std::vector<std::string> errors() const { return log.texts(engine::Log::Level::Error); }

  // Kept apart from dataDir, so that a test can check exactly what the platform itself left in the
  // data folder.
  TempDir machine;
};

TEST_F(PlatformTest, DeviceIdIsTheMachineIdHashedForThisPackage) {
  // The missing file comes first, so the lookup has to go on to the next one. The newline at the
  // end must be cut off before hashing, or the id would differ from the known one.
  auto& platform = AddPlatform(
      SourcesWith({machine.path() / "missing", MachineIdFile("machine-id", kMachineId + std::string("\n"))}));
  const std::string id = platform.DeviceUniqueIdentifier();
  EXPECT_EQ(id, kIdForThisPackage);
  EXPECT_EQ(id.find(kMachineId), std::string::npos);
  EXPECT_EQ(platform.DeviceUniqueIdentifier(), id);
  // An id derived from the machine can be worked out again in each run, so nothing is stored for
  // it.
  EXPECT_FALSE(std::filesystem::exists(dataDir.path() / engine::Platform::kDeviceIdFile));
  EXPECT_EQ(errors(), std::vector<std::string>{});
  // Looks for the first 16 digits only, so that a shortened id in a log line is found as well.
  for (const auto& line : log.lines())
    EXPECT_EQ(line.text.find(id.substr(0, 16)), std::string::npos)
        << "the device id was logged: " << line.text;
}

TEST_F(PlatformTest, PackageIdOfTheSettingsKeysTheDeviceId) {
  WriteFile(dataDir.path() / "settings.json", R"({"packageId": "com.example.other"})");
  constexpr std::array kKnown{
      engine::Settings::Key{engine::Platform::kPackageIdSetting, engine::Settings::Kind::Text}};
  engine::World other(OptionsFor(dataDir));
  auto& settings = other.Get<engine::Settings>();
  // Set before the file is read, as a program sets its own id first. The check below then shows
  // that the value from the file wins.
  settings.Set(engine::Platform::kPackageIdSetting, std::string(kPackageId));
  settings.ReadFile(dataDir.path() / engine::Settings::kFileName, kKnown);

  engine::Platform platform(other, SourcesWith({MachineIdFile("machine-id", kMachineId)}));
  EXPECT_EQ(platform.PackageId(), "com.example.other");
  EXPECT_EQ(platform.DeviceUniqueIdentifier(), kIdForOtherPackage);
}

TEST_F(PlatformTest, WithoutAMachineIdARandomIdIsKeptInTheDataFolder) {
  // Three ways of having no usable id: no file, an empty file, and the word that systemd writes
  // while a machine has not been set up yet. Hashing that word would give the same id on many
  // machines.
  const engine::Platform::Sources sources =
      SourcesWith({machine.path() / "missing", MachineIdFile("empty", ""),
                   MachineIdFile("uninitialized", "uninitialized\n")});
  const std::string id = AddPlatform(sources).DeviceUniqueIdentifier();
  EXPECT_TRUE(IsLowerHex(id, 64)) << id;
  EXPECT_EQ(ReadFile(dataDir.path() / engine::Platform::kDeviceIdFile), id + "\n");

  // A second object over the same data folder stands for the next run. It has no id in memory, so
  // an equal one must come from the stored file.
  engine::Platform nextRun(world(), sources);
  EXPECT_EQ(nextRun.DeviceUniqueIdentifier(), id);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(PlatformTest, DamagedStoredIdIsReplacedWithAnErrorLine) {
  // Neither 64 characters long nor hex, so it must not be handed out as an id.
  WriteFile(dataDir.path() / engine::Platform::kDeviceIdFile, "not an id\n");
  const std::string id = AddPlatform(NoMachineId()).DeviceUniqueIdentifier();
  EXPECT_TRUE(IsLowerHex(id, 64)) << id;
  // The new id takes the place of the damaged one on disk, so the next run finds a sound file.
  EXPECT_EQ(ReadFile(dataDir.path() / engine::Platform::kDeviceIdFile), id + "\n");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("is damaged"), std::string::npos) << errors()[0];
}

TEST_F(PlatformTest, WithoutADataFolderTheRandomIdHoldsForTheRun) {
  engine::World::Options options = OptionsFor(dataDir);
  // An empty path means a world without a data folder, so a random id has nowhere to be kept.
  options.dataDir.clear();
  engine::World inMemory(options);
  engine::Platform first(inMemory, NoMachineId());
  engine::Platform second(inMemory, NoMachineId());
  const std::string id = first.DeviceUniqueIdentifier();
  EXPECT_TRUE(IsLowerHex(id, 64)) << id;
  EXPECT_EQ(first.DeviceUniqueIdentifier(), id);
  // Both objects share one world, yet each draws its own id and keeps it only for itself.
  EXPECT_NE(second.DeviceUniqueIdentifier(), id);
  // The fixture's own folder must stay empty too: the id may not end up in a folder that this
  // world was not given.
  EXPECT_TRUE(std::filesystem::is_empty(dataDir.path()));
}

TEST_F(PlatformTest, FactsOfTheDevice) {
  auto& platform = AddPlatform(NoMachineId());
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  // Compared with uname() of the machine the test runs on, because the text differs from one
  // system to the next.
  EXPECT_EQ(platform.OperatingSystem(),
            std::string(system.sysname) + " " + system.release + " " + system.machine);
  EXPECT_FALSE(platform.DeviceModel().empty());
  EXPECT_EQ(platform.PackageId(), kPackageId);
  EXPECT_EQ(platform.DataFolder(), dataDir.path());
  // ReplaceSubsystem has to make the new object the one that the rest of the game gets from the
  // world.
  EXPECT_EQ(&world().Get<engine::Platform>(), &platform);
}

TEST_F(PlatformTest, AudioVolumeStaysBetweenSilentAndFull) {
  auto& platform = AddPlatform(NoMachineId());
  EXPECT_EQ(platform.AudioVolume(), 1.0f);
  // Pairs of the value set and the value read back: 0.25 passes through, 1.5 and infinity are cut
  // to 1, -0.2 is raised to 0, and NaN reads as full volume.
  const std::vector<std::pair<float, float>> setAndRead{{0.25f, 0.25f},
                                                        {1.5f, 1.0f},
                                                        {-0.2f, 0.0f},
                                                        {std::numeric_limits<float>::infinity(), 1.0f},
                                                        {std::nanf(""), 1.0f}};
  for (const auto& [set, read] : setAndRead) {
    platform.SetAudioVolume(set);
    EXPECT_EQ(platform.AudioVolume(), read) << "set " << set;
  }
  // Counted over the whole table, so cutting a value to the range is silent.
  EXPECT_EQ(errors().size(), 1u);  // the one that is not a number
}

TEST_F(PlatformTest, OpenAddressRefusesWhatCouldBeReadAsAnOptionOrHoldsControlCharacters) {
  auto& platform = AddPlatform(NoMachineId());
  for (const std::string address : {"", "-x", "--help", "https://a.example/\nb", "tab\there", "del\x7f"}) {
    // Cleared for each address, so that every refusal has to log its own single error.
    log.Clear();
    EXPECT_FALSE(platform.OpenAddress(address)) << address;
    EXPECT_EQ(errors().size(), 1u) << address;
  }
  EXPECT_EQ(platform.openedAddresses(), std::vector<std::string>{});

  // Spaces, semicolons and $(x) are let through. They mean something only to a shell, and the
  // address goes to the opener as one argument.
  const std::string address = "https://store.example/app?id=com.harrowdale.skirmish&ref=a b;$(x)";
  EXPECT_TRUE(platform.OpenAddress(address));
  EXPECT_EQ(platform.openedAddresses(), std::vector<std::string>{address});
  EXPECT_EQ(platform.runningOpeners(), 0u);
}

// Real openers, in place of xdg-open, that open nothing.
class OpenerTest : public PlatformTest {
 protected:
  // Like AddPlatform but without recording, so that OpenAddress starts a real process.
  engine::Platform& PlatformStarting(const std::string& opener) {
    engine::Platform::Sources sources = NoMachineId();
    sources.opener = opener;
    return world().ReplaceSubsystem<engine::Platform>(world(), sources);
  }

  // The opener runs on its own; frames go on until it has been collected.
  bool TickUntilOpenersFinish(const engine::Platform& platform) {
    // At most 1000 rounds of 10 ms, about ten seconds. An opener that hangs makes the caller's
    // check fail instead of stopping the test run.
    for (int i = 0; i < 1000 && platform.runningOpeners() > 0; ++i) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return platform.runningOpeners() == 0;
  }
};

TEST_F(OpenerTest, AddressReachesTheOpenerAsOneArgumentWithoutAShell) {
  const std::filesystem::path script = machine.path() / "opener";
  const std::filesystem::path seen = machine.path() / "seen";
  // The script writes down its argument count, each argument on a line, and where its input and
  // output lead. Inside $( ) the name $$ still means the script's own process, so readlink looks
  // at the script's descriptors and not at those of the substitution.
  WriteFile(script,
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" \"$(readlink /proc/$$/fd/0)\" \"$(readlink "
            "/proc/$$/fd/1)\" > '" +
                seen.string() + "'\n");
  // Without the right to execute it the script could not be started as a program.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  auto& platform = PlatformStarting(script.string());

  // A shell would split this at the space and the semicolon and run id. As one untouched argument
  // it gives a count of 1 and comes back letter for letter.
  const std::string address = "https://a.example/?q=a b;touch pwned&x=$(id)|`id`";
  ASSERT_TRUE(platform.OpenAddress(address));
  ASSERT_TRUE(TickUntilOpenersFinish(platform));
  EXPECT_EQ(ReadFile(seen), "1\n" + address + "\n/dev/null\n/dev/null\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

// A desktop without the helper is no fault of the game: one warning in the run, however often the
// player asks, and the caller hears of every failure so that it can show the address instead.
TEST_F(OpenerTest, AMissingOpenerIsOneWarningPerRunAndAFailingOneAWarningEachTime) {
  auto& missing = PlatformStarting((machine.path() / "no-such-opener").string());
  int failures = 0;
  // A program that cannot be started is known at once: the call returns false and the callback has
  // already run, with no tick in between.
  EXPECT_FALSE(missing.OpenAddress("https://a.example/", [&] { ++failures; }));
  EXPECT_FALSE(missing.OpenAddress("https://b.example/", [&] { ++failures; }));
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  const std::vector<std::string> warnings = log.texts(engine::Log::Level::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no-such-opener is not installed"), std::string::npos) << warnings[0];

  log.Clear();
  // This program exists but exits with a failure. The start succeeds, so OpenAddress returns true,
  // and the callback comes only when a later frame collects the exit code, bringing the count from
  // 2 to 3.
  auto& failing = PlatformStarting("false");
  EXPECT_TRUE(failing.OpenAddress("https://a.example/", [&] { ++failures; }));
  ASSERT_TRUE(TickUntilOpenersFinish(failing));
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(log.texts(engine::Log::Level::Warning).size(), 1u);
  EXPECT_TRUE(log.Contains("OpenAddress: false could not open the address"));
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

}  // namespace
