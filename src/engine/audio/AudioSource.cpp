/*
 * Leaves all sounding to the world's AudioMixer and keeps only the voice that Play started.
 * One-shots are not recorded, so they overlap freely and isPlaying does not see them, while Stop
 * and disabling end them too.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioMixer.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource, Behaviour>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("spatial", &AudioSource::spatial);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Operation("Play", &AudioSource::Play);
  t.Operation("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
  AudioMixer& mixer = sceneObject().world().Get<AudioMixer>();
  mixer.StopVoice(playing_);
  // A null clip still ends the old voice and leaves 0, so isPlaying does not ask about a voice
  // already stopped.
  playing_ = clip ? mixer.Start(*this, clip, 1.0f, loop) : 0;
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
  if (oneShot) sceneObject().world().Get<AudioMixer>().Start(*this, oneShot, volumeScale, false);
}

void AudioSource::Stop() {
  // Unlike Play, this accepts a world without a mixer, so disabling a source there only clears the
  // voice.
  if (AudioMixer* mixer = sceneObject().world().GetSubsystem<AudioMixer>()) mixer->StopSource(*this);
  playing_ = 0;
}

bool AudioSource::isPlaying() const {
  const AudioMixer* mixer = sceneObject().world().GetSubsystem<AudioMixer>();
  return mixer != nullptr && mixer->IsVoicePlaying(playing_);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
