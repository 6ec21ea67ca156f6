#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// Facts about the device the game runs on, the global audio volume, and opening an address in the
// browser or store. Reached as world.Get<engine::Platform>().
class Platform : public Subsystem {
 public:
  // Where the facts come from; tests point them elsewhere so that nothing of the machine is read or
  // started.
  struct Sources {
    // The first of these holding a machine id is used.
    std::vector<std::filesystem::path> machineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
    // Started with the address as its one argument.
    std::string opener = "xdg-open";
  };

  // The file in the data folder that keeps a random device id where the machine has no id.
  static constexpr std::string_view kDeviceIdFile = "device-id";
  // The setting that names the application's package id; the program sets it, a settings file may
  // override it.
  static constexpr std::string_view kPackageIdSetting = "packageId";
  // The setting that names this build of the game ("0.1.0+1a2b3c4d5e6f"): the program sets it, and
  // analytics events and the backend's requests carry it.
  static constexpr std::string_view kBuildSetting = "build";

  explicit Platform(World& world);
  Platform(World& world, Sources sources);
  ~Platform() override;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // 64 hex digits, the same on every call and every run: an HMAC-SHA256 of the package id keyed by the
  // machine id (so the machine id itself never leaves the machine, and another program sees another
  // id), else a random id kept in the data folder, else a random id for this run. The hash is worked
  // out on a thread of its own from the platform's start: OpenSSL's first use costs about a
  // millisecond, which the first frame would otherwise wait for.
  std::string DeviceUniqueIdentifier();
  std::string DeviceModel() const;
  // Kernel name, release and machine, e.g. "Linux 6.1.0-18-amd64 x86_64".
  std::string OperatingSystem() const;
  std::string PackageId() const { return packageId_; }
  // Empty when the program named none.
  std::string Build() const { return build_; }
  std::filesystem::path DataFolder() const { return dataFolder_; }

  // 0 (silent) to 1; the audio device applies it.
  float AudioVolume() const { return audioVolume_; }
  void SetAudioVolume(float volume);

  // Called on the main thread when a program could not do its work: it could not be started, or it
  // exited with a failure.
  using Failed = std::function<void()>;

  // Starts the opener on the address without waiting for it. False, with an error line, when the
  // address is empty, starts with "-" (the opener would read it as an option) or holds control
  // characters; false as well when the opener cannot be started (see StartProgram). `failed` is
  // called when the opener cannot be started or fails, so that the caller can show the address.
  bool OpenAddress(std::string_view address, Failed failed = {});
  // While on, OpenAddress checks the address and records it instead of starting anything.
  void SetRecordOpenedAddresses(bool record) { recordOpenedAddresses_ = record; }
  const std::vector<std::string>& openedAddresses() const { return openedAddresses_; }
  // Programs started (openers, share sheets) and not yet seen to finish.
  size_t runningOpeners() const { return openers_.size(); }

  // Starts arguments[0] (looked up on the PATH when it holds no "/") with `arguments` as its argument
  // vector, never through a shell, and without waiting for it; its standard input and output are
  // /dev/null, since they may be the automation channel. It is collected once it finishes, and when it
  // exits with a failure `failure` is written as a warning with what its exit status means. False
  // when it cannot be started: a program that is not installed is one warning per run and program
  // (a desktop without the helper is no fault of the game), any other cause an error line beginning
  // with `operation`. `failed` is called in both cases of failure.
  bool StartProgram(const std::vector<std::string>& arguments, std::string_view operation,
                    std::string failure, Failed failed = {});
  // Whether StartProgram would find `name`: a path to an executable file, or an executable file of
  // that name in a folder of the PATH.
  static bool FindsProgram(std::string_view name);

  // Collects the openers that have finished, so none is left behind as a zombie.
  void EndFrame(World&) override;

 private:
  // The hashed machine id as the worker found it: none where the machine has no id, or where HMAC
  // failed (`hmacFailed`, said on the main thread).
  struct MachineHash {
    std::optional<std::string> id;
    bool hmacFailed = false;
  };
  static MachineHash HashedMachineId(const std::vector<std::filesystem::path>& files, std::string_view key);
  std::string StoredRandomId() const;
  void ReapOpeners();

  Sources sources_;
  std::filesystem::path dataFolder_;
  std::string packageId_;
  std::string build_;
  std::future<MachineHash> machineHash_;  // taken on first use
  std::string deviceId_;                  // made on first use
  float audioVolume_ = 1.0f;
  bool recordOpenedAddresses_ = false;
  std::vector<std::string> openedAddresses_;
  struct Started {
    pid_t child;
    std::string failure;
    Failed failed;
  };
  std::vector<Started> openers_;
  // Programs found missing in this run, each said once.
  std::set<std::string> missingPrograms_;
};

}  // namespace engine
