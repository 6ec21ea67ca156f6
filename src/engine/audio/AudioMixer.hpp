#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class AudioClip;
class AudioSource;
class World;

// Mixes every sound that plays into stereo samples, frame by frame in real time, so that sounds end
// on time with or without an audio device. The device (where there is one) takes what was mixed;
// without one the samples are dropped. The main viewpoint (the main camera) is the listener. Reached as
// world.Get<engine::AudioMixer>().
class AudioMixer : public Subsystem {
 public:
  static constexpr int kChannels = 2;

  explicit AudioMixer(World& world) : world_(world) {}

  // A new voice of `source`; its number, never 0.
  uint64_t Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool loop);
  // A sound at a fixed place, with no source (a shot of a robot that may be gone before it ends).
  uint64_t PlayAt(std::shared_ptr<const AudioClip> clip, glm::vec3 position, float volume = 1.0f);
  // A sound heard the same everywhere (the interface's clicks).
  uint64_t PlayFlat(std::shared_ptr<const AudioClip> clip, float volume = 1.0f);
  // A sound heard the same everywhere that the global volume does not lower: the sound of an ad,
  // which plays while the ad has the game's own sound turned down. Losing the focus still
  // silences it.
  uint64_t PlayOverGlobalVolume(std::shared_ptr<const AudioClip> clip, float volume = 1.0f,
                                bool loop = false);
  void StopVoice(uint64_t voice);
  void StopSource(const AudioSource& source);
  bool IsVoicePlaying(uint64_t voice) const;
  size_t voiceCount() const { return voices_.size(); }

  // Focus lost: silence, while the voices go on.
  void SetMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  // While a device is attached the mixed samples are kept for it to take.
  void SetDeviceAttached(bool attached) { deviceAttached_ = attached; }
  // Interleaved left / right samples mixed since the last take.
  std::vector<float> TakeMixed();

  // Mixes `frames` frames now and appends them (for the device, and for tests and benchmarks).
  void Mix(size_t frames, std::vector<float>& out);

 private:
  struct Voice {
    uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    Ref<AudioSource> source;  // empty for a sound at a fixed place
    bool hasSource = false;
    bool spatial = true;  // for a voice without a source
    bool underGlobalVolume = true;
    glm::vec3 position{0.0f};
    float volume = 1.0f;
    bool loop = false;
    size_t cursor = 0;
  };

  // Real time of the frame turned into samples.
  void Animate(World& world, float gameSeconds) override;
  // Left and right gains of a voice for the listener where it is now.
  glm::vec2 Gains(const Voice& voice, bool hasListener, const glm::vec3& listener,
                  const glm::vec3& right) const;

  World& world_;
  std::vector<Voice> voices_;
  std::vector<float> mixed_;
  uint64_t nextVoice_ = 1;
  double owedFrames_ = 0.0;
  bool muted_ = false;
  bool deviceAttached_ = false;
};

}  // namespace engine
