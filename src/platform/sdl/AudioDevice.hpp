#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The sound card: stereo float samples queued as the mixer makes them, kept a little ahead of what
// plays so that a slow frame does not stutter and a fast one does not fall behind.
class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // False, with `error`, where the system has no audio output; the game then plays silent.
  bool Open(std::string& error);
  void Queue(const std::vector<float>& stereo);

 private:
  uint32_t device_ = 0;
};

}  // namespace platform
