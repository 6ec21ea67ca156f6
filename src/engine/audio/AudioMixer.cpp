/*
 * Keeps a list of playing voices and adds them up into interleaved stereo. Start and the Play
 * methods append a voice; Animate turns real time into a count of sample frames and calls Mix,
 * which drops voices whose source is gone, asks Gains for the loudness of the others, moves their
 * cursors on and removes those that have run out. With a device attached the result gathers in
 * mixed_ until TakeMixed; otherwise it is discarded.
 */
#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Viewpoint.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

// More than this much owed mixing (a stall) is dropped rather than mixed in one go.
constexpr double kMaxFramesPerStep = AudioClip::kSampleRate / 4.0;
// What is kept for a device that does not take it.
constexpr size_t kMaxKeptSamples = AudioClip::kSampleRate * AudioMixer::kChannels / 2;

float Clamped01(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

uint64_t AudioMixer::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                           bool loop) {
  // Mix relies on this: a looping voice wraps its cursor to 0 and reads at once, which needs at
  // least one sample. The 0 returned names no voice, as numbering starts at 1.
  if (!clip || clip->samples().empty()) return 0;
  Voice& voice = voices_.emplace_back();
  voice.id = nextVoice_++;
  voice.clip = std::move(clip);
  voice.source = source;
  voice.hasSource = true;
  voice.volume = Clamped01(volumeScale);
  voice.loop = loop;
  return voice.id;
}

uint64_t AudioMixer::PlayAt(std::shared_ptr<const AudioClip> clip, glm::vec3 position, float volume) {
  if (!clip || clip->samples().empty()) return 0;
  Voice& voice = voices_.emplace_back();
  voice.id = nextVoice_++;
  voice.clip = std::move(clip);
  voice.position = position;
  voice.volume = Clamped01(volume);
  return voice.id;
}

uint64_t AudioMixer::PlayFlat(std::shared_ptr<const AudioClip> clip, float volume) {
  const uint64_t id = PlayAt(std::move(clip), glm::vec3(0.0f), volume);
  // PlayAt appends, so back() is the new voice, but only when a number came back; otherwise this
  // would touch another voice or an empty list.
  if (id != 0) voices_.back().spatial = false;
  return id;
}

uint64_t AudioMixer::PlayOverGlobalVolume(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  const uint64_t id = PlayFlat(std::move(clip), volume);
  if (id != 0) {
    voices_.back().underGlobalVolume = false;
    voices_.back().loop = loop;
  }
  return id;
}

void AudioMixer::StopVoice(uint64_t voice) {
  std::erase_if(voices_, [&](const Voice& each) { return each.id == voice; });
}

void AudioMixer::StopSource(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& each) { return each.hasSource && each.source.Get() == &source; });
}

bool AudioMixer::IsVoicePlaying(uint64_t voice) const {
  return voice != 0 &&
         std::any_of(voices_.begin(), voices_.end(), [&](const Voice& each) { return each.id == voice; });
}

std::vector<float> AudioMixer::TakeMixed() {
  std::vector<float> taken;
  taken.swap(mixed_);
  return taken;
}

void AudioMixer::Animate(World& world, float) {
  owedFrames_ += static_cast<double>(world.time().unscaledDeltaTime()) * AudioClip::kSampleRate;
  owedFrames_ = std::min(owedFrames_, kMaxFramesPerStep);
  const auto frames = static_cast<size_t>(owedFrames_);
  // The fraction carries over: at 144 frames a second each owes 306.25, so 306 are mixed and 0.25
  // waits.
  owedFrames_ -= static_cast<double>(frames);
  if (!deviceAttached_) {
    std::vector<float> dropped;
    // Mixed even without a device, because Mix is what moves cursors on and ends voices.
    Mix(frames, dropped);
    return;
  }
  Mix(frames, mixed_);
  // Drops the oldest samples. Both sizes are even, so left and right stay paired.
  if (mixed_.size() > kMaxKeptSamples) mixed_.erase(mixed_.begin(), mixed_.end() - kMaxKeptSamples);
}

glm::vec2 AudioMixer::Gains(const Voice& voice, bool hasListener, const glm::vec3& listener,
                            const glm::vec3& right) const {
  float volume = voice.volume;
  bool spatial = !voice.hasSource && voice.spatial;
  glm::vec3 position = voice.position;
  // These serve voices without a source, and stand in for a source's distances that are not
  // finite.
  float minDistance = 2.0f;
  float maxDistance = 60.0f;
  if (const AudioSource* source = voice.source.Get()) {
    volume *= Clamped01(source->volume);
    spatial = source->spatial;
    position = source->transform().position();
    minDistance = std::isfinite(source->minDistance) ? std::max(source->minDistance, 0.01f) : 2.0f;
    maxDistance = std::isfinite(source->maxDistance) ? std::max(source->maxDistance, minDistance) : 60.0f;
  }
  // Both sides get 0.707 of the volume, the same as a centred voice at full gain below.
  if (!spatial || !hasListener) return glm::vec2(volume * std::sqrt(0.5f));
  const glm::vec3 offset = position - listener;
  const float distance = glm::length(offset);
  if (!std::isfinite(distance) || distance >= maxDistance) return glm::vec2(0.0f);
  // Inverse distance from minDistance on, brought smoothly to silence at maxDistance.
  float gain = distance <= minDistance ? 1.0f : minDistance / distance;
  // With distances of 2 and 60, a voice at 10 gets 0.2 * (1 - 8 / 58 * 0.3), about 0.19. The last
  // tenth then fades to zero: at 57 the gain is scaled by 3 / 6.
  gain *= 1.0f - std::clamp((distance - minDistance) / (maxDistance - minDistance), 0.0f, 1.0f) * 0.3f;
  if (distance > maxDistance * 0.9f) gain *= (maxDistance - distance) / (maxDistance * 0.1f);
  const float pan = distance > 1e-4f ? std::clamp(glm::dot(offset / distance, right), -1.0f, 1.0f) : 0.0f;
  const float g = volume * gain;
  // The squares of the two gains add up to g squared, so a sound keeps its power as it moves
  // across.
  return {g * std::sqrt((1.0f - pan) * 0.5f), g * std::sqrt((1.0f + pan) * 0.5f)};
}

void AudioMixer::Mix(size_t frames, std::vector<float>& out) {
  const size_t start = out.size();
  out.resize(start + frames * kChannels, 0.0f);
  // A voice whose source went (destroyed, or no longer live) ends with it.
  std::erase_if(voices_, [](const Voice& voice) {
    return voice.hasSource && (!voice.source || !voice.source->isActiveAndEnabled());
  });
  const Viewpoint* viewpoint = Viewpoint::Main(world_);
  const glm::vec3 listener = viewpoint != nullptr ? viewpoint->transform().position() : glm::vec3(0.0f);
  const glm::vec3 right = viewpoint != nullptr ? viewpoint->transform().right() : kRight;
  const Platform* platform = world_.GetSubsystem<Platform>();
  const float global = Clamped01(platform != nullptr ? platform->AudioVolume() : 1.0f);
  for (Voice& voice : voices_) {
    // Muting only zeroes the gains; cursors still move, so voices end when they would have.
    const float master = muted_ ? 0.0f : (voice.underGlobalVolume ? global : 1.0f);
    const glm::vec2 gains = Gains(voice, viewpoint != nullptr, listener, right) * master;
    const std::vector<float>& samples = voice.clip->samples();
    for (size_t frame = 0; frame < frames; ++frame) {
      if (voice.cursor >= samples.size()) {
        if (!voice.loop) break;
        voice.cursor = 0;
      }
      const float sample = samples[voice.cursor++];
      out[start + frame * 2] += sample * gains.x;
      out[start + frame * 2 + 1] += sample * gains.y;
    }
  }
  // A voice that used its last sample in this call goes now, so IsVoicePlaying turns false without
  // waiting for another mix.
  std::erase_if(voices_, [](const Voice& voice) {
    return !voice.loop && voice.cursor >= voice.clip->samples().size();
  });
  // Clamped after all voices are added, and only the part appended here: two samples of 0.8 give
  // 1, not 1.6.
  for (size_t i = start; i < out.size(); ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
