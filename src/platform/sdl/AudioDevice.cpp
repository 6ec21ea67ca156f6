/*
 * Plays mixed sound through SDL's queue: Open starts a device that has no callback, and Queue then
 * pushes blocks of samples to it until enough are waiting.
 */
#include "platform/sdl/AudioDevice.hpp"

#include <SDL.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"

namespace platform {
namespace {

constexpr size_t kFrameBytes = sizeof(float) * engine::AudioMixer::kChannels;
// Queued beyond this (a tenth of a second), new samples are dropped: sound never drifts behind.
constexpr Uint32 kMaxQueued = engine::AudioClip::kSampleRate / 10 * kFrameBytes;

}  // namespace

AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioDevice::Open(std::string& error) {
  SDL_AudioSpec wanted{};
  wanted.freq = engine::AudioClip::kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = engine::AudioMixer::kChannels;
  wanted.samples = 1024;
  SDL_AudioSpec got{};
  // With no changes allowed, SDL converts from the wanted format itself, so `got` needs no
  // reading.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL opens a device paused; nothing plays before this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Queue(const std::vector<float>& stereo) {
  // The size is tested before adding, so the queue may pass the limit by one block.
  if (device_ == 0 || stereo.empty() || SDL_GetQueuedAudioSize(device_) > kMaxQueued) return;
  SDL_QueueAudio(device_, stereo.data(), static_cast<Uint32>(stereo.size() * sizeof(float)));
}

}  // namespace platform
