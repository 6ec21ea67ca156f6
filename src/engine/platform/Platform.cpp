/*
 * Answers questions about the host system (device id, model, operating system), holds the audio
 * volume and hands addresses to an external program. The device id is a keyed hash of the machine
 * id, begun in the constructor and collected on the first request; a random id kept in the data
 * folder stands in where that gives nothing. Started programs run as child processes: StartProgram
 * records each one, and ReapOpeners polls them at the end of a frame and reports those that
 * failed.
 */
#include "engine/platform/Platform.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <span>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/crypto/Hmac.hpp"
#include "engine/platform/crypto/SecureRandom.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

constexpr size_t kMachineIdDigits = 32;
constexpr size_t kDeviceIdBytes = 32;

std::string Trimmed(std::string text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return {};
  // A first non-space character exists here, so the search for the last one succeeds too: "  ab "
  // gives first 2, last 3 and a length of 2.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The whole file, trimmed; nothing when it cannot be read.
std::optional<std::string> ReadTrimmed(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return std::nullopt;
  return Trimmed(std::move(*text));
}

// The 16 bytes of a machine id file ("32 hex digits and a newline"); nothing for an empty or
// uninitialised file.
std::optional<std::array<unsigned char, kMachineIdDigits / 2>> MachineIdFrom(
    const std::filesystem::path& file) {
  const std::optional<std::string> text = ReadTrimmed(file);
  if (!text || !IsHexText(*text, kMachineIdDigits)) return std::nullopt;
  std::array<unsigned char, kMachineIdDigits / 2> id{};
  // Two digits make a byte, the high one first: "3f" becomes 3 * 16 + 15 = 63.
  for (size_t i = 0; i < id.size(); ++i)
    id[i] =
        static_cast<unsigned char>(HexDigitValue((*text)[2 * i]) * 16 + HexDigitValue((*text)[2 * i + 1]));
  if (std::all_of(id.begin(), id.end(), [](unsigned char byte) { return byte == 0; })) return std::nullopt;
  return id;
}

// The 32 bytes become 64 hex digits, the length StoredRandomId demands when it reads an id back.
std::string RandomHex() {
  std::array<unsigned char, kDeviceIdBytes> bytes{};
  if (!SecureRandom::Fill(bytes)) {
    Log::Error("the secure random source failed; the device id comes from the system's random device");
    std::random_device device;
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<unsigned char>(device()); });
  }
  return HexText(bytes);
}

// ReapOpeners asks only about nonzero codes, so 0 has no case; a code not listed, such as 127,
// gets the general wording.
std::string_view ExitMeaning(int status) {
  switch (status) {
    case 1:
      return "bad arguments";
    case 2:
      return "no such file";
    case 3:
      return "no program for this address";
    case 4:
      return "the program failed";
    default:
      return "failed";
  }
}

}  // namespace

Platform::Platform(World& world) : Platform(world, Sources{}) {}

// The task gets its own copies of the file list and the package id, so it reads no member while
// the object is in use elsewhere.
Platform::Platform(World& world, Sources sources)
    : sources_(std::move(sources)),
      dataFolder_(world.options().dataDir),
      packageId_(world.Get<Settings>().GetString(kPackageIdSetting).value_or("")),
      build_(world.Get<Settings>().GetString(kBuildSetting).value_or("")),
      // On a thread of its own, or on the first call where no thread can be had.
      machineHash_(std::async(std::launch::async | std::launch::deferred, &Platform::HashedMachineId,
                              sources_.machineIdFiles, packageId_)) {}

// This last poll does not wait, but the failure callbacks of children that have already ended
// still run from here.
Platform::~Platform() {
  // Openers still running are left to finish on their own; the system collects them after we exit.
  ReapOpeners();
}

std::string Platform::DeviceUniqueIdentifier() {
  // The stored id also guards the future, whose get() may be called only once. That first call
  // blocks until the hash is ready.
  if (deviceId_.empty()) {
    MachineHash fromMachine = machineHash_.get();
    if (fromMachine.hmacFailed) Log::Error("HMAC-SHA256 is not available; the device id is a random one");
    deviceId_ = fromMachine.id ? std::move(*fromMachine.id) : StoredRandomId();
  }
  return deviceId_;
}

// The first file with a usable id decides, and a failed HMAC ends the search instead of trying the
// next file. An empty result without the flag means that no file had an id. The package id enters
// the hash, so programs with different package ids get different device ids on one machine.
Platform::MachineHash Platform::HashedMachineId(const std::vector<std::filesystem::path>& files,
                                                std::string_view key) {
  for (const std::filesystem::path& file : files) {
    const auto machineId = MachineIdFrom(file);
    if (!machineId) continue;
    if (const auto id = Hmac::Sha256(*machineId, key)) return {HexText(*id), false};
    return {std::nullopt, true};
  }
  return {};
}

std::string Platform::StoredRandomId() const {
  // Without a data folder nothing is kept: the id lasts for this run, held by
  // DeviceUniqueIdentifier.
  if (dataFolder_.empty()) return RandomHex();
  const std::filesystem::path file = dataFolder_ / kDeviceIdFile;
  std::error_code failure;
  if (std::filesystem::exists(file, failure)) {
    const std::optional<std::string> stored = ReadTrimmed(file);
    if (stored && IsHexText(*stored, 2 * kDeviceIdBytes)) return *stored;
    Log::Error("device id file " + file.string() + " is damaged; a new device id replaces it");
  }
  const std::string id = RandomHex();
  // Written whole or not at all, so a run killed meanwhile never leaves half an id behind.
  std::filesystem::create_directories(dataFolder_, failure);
  std::string problem;
  if (!WriteRegularFile(file, id + "\n", problem))
    Log::Error("cannot keep the device id in " + file.string() + " (" + problem +
               "); it holds for this run only");
  return id;
}

// Machines without DMI tables lack this file, and some leave the name blank; both get the general
// name.
std::string Platform::DeviceModel() const {
  const std::optional<std::string> product = ReadTrimmed("/sys/devices/virtual/dmi/id/product_name");
  return product && !product->empty() ? *product : "Linux PC";
}

// Joins system, release and machine, in the form "Linux 6.1.0 x86_64".
std::string Platform::OperatingSystem() const {
  utsname system{};
  if (uname(&system) != 0) return "Linux";
  return std::string(system.sysname) + " " + system.release + " " + system.machine;
}

void Platform::SetAudioVolume(float volume) {
  // NaN has to be caught first: its comparisons are all false, so clamp would pass it through.
  if (std::isnan(volume)) {
    Log::Error("SetAudioVolume: the volume is not a number; it stays at " + std::to_string(audioVolume_));
    return;
  }
  audioVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

// True means that the address was handed over, not that it opened. An address refused by the
// checks returns false without calling `failed`; a program that cannot be started calls it.
bool Platform::OpenAddress(std::string_view address, Failed failed) {
  if (address.empty()) {
    Log::Error("OpenAddress: the address is empty");
    return false;
  }
  // The cast keeps bytes of UTF-8 text from counting as control characters: where char is signed,
  // 0xC3 would be -61 and so below 0x20.
  if (std::any_of(address.begin(), address.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    Log::Error("OpenAddress: refused an address holding control characters");
    return false;
  }
  if (address.front() == '-') {
    Log::Error("OpenAddress: refused '" + std::string(address) +
               "': it starts with '-' and would be read as an option");
    return false;
  }
  // When recording, the address passes the same checks but no program starts, and `failed` is
  // dropped uncalled.
  if (recordOpenedAddresses_) {
    openedAddresses_.emplace_back(address);
    return true;
  }

  // The address travels as one argument with no shell in between, so spaces and quotes in it need
  // no escaping.
  return StartProgram({sources_.opener, std::string(address)}, "OpenAddress",
                      "OpenAddress: " + sources_.opener + " could not open the address", std::move(failed));
}

bool Platform::StartProgram(const std::vector<std::string>& arguments, std::string_view operation,
                            std::string failure, Failed failed) {
  if (arguments.empty() || arguments.front().empty()) {
    Log::Error(std::string(operation) + ": no program to start");
    return false;
  }
  // posix_spawnp wants a null-terminated array of writable pointers. They point into `owned`,
  // which must not change or go away before the spawn.
  std::vector<std::string> owned = arguments;
  std::vector<char*> vector;
  for (std::string& argument : owned)
    vector.push_back(argument.data());
  vector.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // Looked for first: where the C library cannot report a failed exec to the parent (a spawn by
  // fork, as under an emulator), a missing program would look started and only fail in the child.
  const int result = !FindsProgram(owned.front()) ? ENOENT
                                                  : posix_spawnp(&child, owned.front().c_str(), &actions,
                                                                 nullptr, vector.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result == ENOENT) {
    const std::string text = std::string(operation) + ": " + owned.front() + " is not installed";
    // insert reports true only for a name not seen before, so each missing program warns once and
    // later attempts go to the debug log.
    if (missingPrograms_.insert(owned.front()).second) {
      Log::Warning(text + "; what needs it is not done in this run");
    } else {
      Log::Debug(text);
    }
  } else if (result != 0) {
    Log::Error(std::string(operation) + ": cannot start " + owned.front() + ": " + std::strerror(result));
  }
  // Here `failed` runs before this call returns; for a program that started, it runs later from
  // ReapOpeners.
  if (result != 0) {
    if (failed) failed();
    return false;
  }
  openers_.push_back({child, std::move(failure), std::move(failed)});
  return true;
}

// Follows the search of posix_spawnp: a name with a slash is taken as a path, any other is tried
// in each folder of PATH.
bool Platform::FindsProgram(std::string_view name) {
  if (name.empty()) return false;
  const auto executable = [](const std::filesystem::path& file) {
    std::error_code failure;
    return std::filesystem::is_regular_file(file, failure) && access(file.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string_view::npos) return executable(std::filesystem::path(name));
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  // An empty entry means the current folder, so "a::b" tries a, then ".", then b. The last entry
  // has no colon after it and ends the loop.
  while (true) {
    const size_t end = folders.find(':');
    const std::string_view folder = folders.substr(0, end);
    if (executable(std::filesystem::path(folder.empty() ? "." : folder) / name)) return true;
    if (end == std::string_view::npos) return false;
    folders.remove_prefix(end + 1);
  }
}

void Platform::EndFrame(World&) {
  ReapOpeners();
}

// WNOHANG keeps the frame from waiting: 0 means still running, and the entry stays. Collecting the
// exit status also frees the finished child's process entry.
void Platform::ReapOpeners() {
  std::erase_if(openers_, [&](const Started& started) {
    int status = 0;
    const pid_t finished = waitpid(started.child, &status, WNOHANG);
    if (finished == 0) return false;
    // Only a normal exit with a nonzero code is reported; a child ended by a signal is dropped
    // silently.
    if (finished == started.child && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      Log::Warning(started.failure + " (" + std::string(ExitMeaning(WEXITSTATUS(status))) + ")");
      if (started.failed) started.failed();
    }
    return true;  // finished, or no longer ours to wait for
  });
}

}  // namespace engine
