#pragma once

#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// Plays sounds from its object. Spatial sounds fade with the distance from the main camera (full up
// to minDistance, silent from maxDistance on) and sit left or right of it; the rest play at their
// volume everywhere. Every source is mixed under the platform's global volume.
class AudioSource : public Behaviour {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  // Starts the clip whenever the source becomes live.
  bool playOnAwake = false;
  bool spatial = true;
  float minDistance = 2.0f;
  float maxDistance = 60.0f;

  // Starts the clip from its beginning, ending what this source's clip was playing.
  void Play();
  // Plays another clip over whatever plays, once, at volume times `volumeScale`.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
  // Ends every sound of this source.
  void Stop();
  // Whether the clip started by Play is still sounding.
  bool isPlaying() const;

  static void Describe(TypeBuilder<AudioSource, Behaviour>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t playing_ = 0;  // the mixer's voice of Play, or 0
};

}  // namespace engine
