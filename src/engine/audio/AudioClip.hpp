#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/FieldCodec.hpp"

namespace engine {

// A sound: mono samples from -1 to 1 at the mixer's rate, made in code or read from a WAV file of the
// resources. Shared and never changed once made.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples);
  // A RIFF WAV file's bytes: PCM of 8, 16, 24 or 32 bits or 32-bit float, any rate, one or more
  // channels (mixed down to one and resampled to kSampleRate). Null, with `error` saying why, for
  // anything else.
  static std::shared_ptr<const AudioClip> FromWav(std::string name, std::string_view bytes,
                                                  std::string& error);

  // The resources path it was read from, or the name it was made with.
  const std::string& name() const { return name_; }
  const std::vector<float>& samples() const { return samples_; }
  float seconds() const { return static_cast<float>(samples_.size()) / kSampleRate; }

 private:
  std::string name_;
  std::vector<float> samples_;
};

namespace detail {
bool ReadAudioClip(const nlohmann::json& value, std::shared_ptr<const AudioClip>& out, LoadContext& context);
void WriteAudioClip(const std::shared_ptr<const AudioClip>& value, nlohmann::json& out);
}  // namespace detail

// In content a clip is a resources path ("Sounds/Shot" for Resources/Sounds/Shot.wav), a sound made
// in code ({"synth": "Shot"}), or null.
template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
  static constexpr FieldKind kind = FieldKind::Asset;
  static void Copy(const std::shared_ptr<const AudioClip>& source, std::shared_ptr<const AudioClip>& target,
                   const RefRemap&) {
    target = source;
  }
  static bool Read(const nlohmann::json& value, std::shared_ptr<const AudioClip>& out, LoadContext& context) {
    return detail::ReadAudioClip(value, out, context);
  }
  static void Write(const std::shared_ptr<const AudioClip>& value, nlohmann::json& out) {
    detail::WriteAudioClip(value, out);
  }
};

}  // namespace engine
