/*
 * Builds clips from raw samples or WAV bytes, and converts clip fields to and from JSON. FromWav
 * walks the file's chunks, decodes each frame with SampleAt, averages the channels, resamples to
 * the mixer's rate and ends in FromSamples, which bounds the values. ReadAudioClip gets its clips
 * through the world's AudioClips when there is a world, so fields naming the same sound share one
 * clip.
 */
#include "engine/audio/AudioClip.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClips.hpp"
#include "engine/audio/AudioSynth.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

// Joins bytes lowest first: 0x44 0xAC gives 0xAC44, which is 44100. It checks no bounds, so
// callers make sure that at + width lies within bytes, with a width of at most 4.
uint32_t Little(std::string_view bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

struct WavFormat {
  uint32_t encoding = 0;  // 1 PCM, 3 float
  uint32_t channels = 0;
  uint32_t rate = 0;
  uint32_t bits = 0;
};

// One sample of a frame as -1..1.
float SampleAt(std::string_view data, size_t at, const WavFormat& format) {
  const size_t width = format.bits / 8;
  const uint32_t raw = Little(data, at, width);
  if (format.encoding == 3) {
    float value = 0.0f;
    std::memcpy(&value, &raw, sizeof value);
    // NaN and infinity become silence here, since one of them would spoil the whole sum of the
    // channels.
    return std::isfinite(value) ? std::fmax(-1.0f, std::fmin(1.0f, value)) : 0.0f;
  }
  // 8-bit samples are unsigned with silence at 128: 192 gives 0.5.
  if (format.bits == 8) return (static_cast<float>(raw) - 128.0f) / 128.0f;
  const uint32_t signBit = 1u << (format.bits - 1);
  // Wider samples are two's complement: 16-bit 0xC000 is 49152, less 65536 is -16384, and over
  // 32768 gives -0.5.
  const int64_t value = (raw & signBit) != 0 ? static_cast<int64_t>(raw) - (int64_t{1} << format.bits)
                                             : static_cast<int64_t>(raw);
  return static_cast<float>(value) / static_cast<float>(signBit);
}

// Interpolates linearly. From 22050 Hz the step is 0.5, so 4 samples become 8 and out[3] lies
// halfway between samples 1 and 2; out[7] has no right neighbour and repeats the last sample.
std::vector<float> Resample(const std::vector<float>& mono, uint32_t rate) {
  if (rate == static_cast<uint32_t>(AudioClip::kSampleRate) || mono.empty()) return mono;
  const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
  const auto count = static_cast<size_t>(static_cast<double>(mono.size()) / step);
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) {
    const double at = static_cast<double>(i) * step;
    const auto left = static_cast<size_t>(at);
    const size_t right = std::min(left + 1, mono.size() - 1);
    const auto t = static_cast<float>(at - static_cast<double>(left));
    out[i] = mono[left] * (1.0f - t) + mono[right] * t;
  }
  return out;
}

}  // namespace

// Samples are bounded before the clip is handed out as const, so the mixer can add them up
// unchecked.
std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  for (float& sample : samples)
    sample = std::isfinite(sample) ? std::fmax(-1.0f, std::fmin(1.0f, sample)) : 0.0f;
  clip->samples_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name, std::string_view bytes,
                                                    std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a RIFF WAVE file";
    return nullptr;
  }
  std::optional<WavFormat> format;
  std::optional<std::string_view> data;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const size_t size = Little(bytes, at + 4, 4);
    const size_t body = at + 8;
    // Compared with what is left rather than added to body, so a huge size cannot overflow.
    if (size > bytes.size() - body) {
      error = "the chunk '" + std::string(id) + "' runs past the end of the file";
      return nullptr;
    }
    // The last field read ends at byte 16, hence the least size.
    if (id == "fmt " && size >= 16) {
      format = WavFormat{Little(bytes, body, 2), Little(bytes, body + 2, 2), Little(bytes, body + 4, 4),
                         Little(bytes, body + 14, 2)};
      // 0xFFFE marks the extensible header, which keeps the real encoding in the first two bytes
      // of its sub-format, at offset 24.
      if (format->encoding == 0xFFFE && size >= 26) format->encoding = Little(bytes, body + 24, 2);
    } else if (id == "data") {
      data = bytes.substr(body, size);
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!format || !data) {
    error = "no format or no data chunk";
    return nullptr;
  }
  const bool pcm = format->encoding == 1 &&
                   (format->bits == 8 || format->bits == 16 || format->bits == 24 || format->bits == 32);
  const bool floats = format->encoding == 3 && format->bits == 32;
  if ((!pcm && !floats) || format->channels == 0 || format->channels > 8 || format->rate < 1000 ||
      format->rate > 384000) {
    error = "unsupported encoding (" + std::to_string(format->encoding) + ", " +
            std::to_string(format->bits) + " bits, " + std::to_string(format->channels) + " channels, " +
            std::to_string(format->rate) + " Hz)";
    return nullptr;
  }
  const size_t frameBytes = format->bits / 8 * format->channels;
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames.
  std::vector<float> mono(data->size() / frameBytes);
  for (size_t frame = 0; frame < mono.size(); ++frame) {
    float sum = 0.0f;
    for (size_t channel = 0; channel < format->channels; ++channel)
      sum += SampleAt(*data, frame * frameBytes + channel * (format->bits / 8), *format);
    mono[frame] = sum / static_cast<float>(format->channels);
  }
  return FromSamples(std::move(name), Resample(mono, format->rate));
}

namespace detail {

bool ReadAudioClip(const nlohmann::json& value, std::shared_ptr<const AudioClip>& out, LoadContext& context) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  if (value.is_object() && value.contains("synth") && value["synth"].is_string()) {
    const std::string name = value["synth"].get<std::string>();
    World* world = World::CurrentOrNull();
    // Without a world the sound is made anew and not shared.
    std::shared_ptr<const AudioClip> made =
        world != nullptr ? world->Get<AudioClips>().Synth(name) : AudioSynth::Make(name);
    if (!made) {
      context.Fail("no sound made in code is called '" + name + "' (" + AudioSynth::NameList() + ")");
      return false;
    }
    out = std::move(made);
    return true;
  }
  if (!value.is_string()) {
    context.Fail("expected a sound path, {\"synth\": NAME} or null, got " + std::string(value.type_name()));
    return false;
  }
  World* world = World::CurrentOrNull();
  if (world == nullptr) {
    context.Fail("a sound cannot be loaded without a running world");
    return false;
  }
  std::shared_ptr<const AudioClip> loaded = world->Get<AudioClips>().Load(value.get<std::string>(), &context);
  // Load was given the context to report through, so nothing is added here, and out keeps its old
  // value.
  if (!loaded) return false;
  out = std::move(loaded);
  return true;
}

// A name AudioSynth knows is written as a synth object, any other as a plain string; ReadAudioClip
// takes both forms.
void WriteAudioClip(const std::shared_ptr<const AudioClip>& value, nlohmann::json& out) {
  if (!value) {
    out = nullptr;
  } else if (!AudioSynth::Knows(value->name())) {
    out = value->name();
  } else {
    out = {{"synth", value->name()}};
  }
}

}  // namespace detail
}  // namespace engine
