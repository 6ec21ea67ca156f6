#include "engine/audio/AudioSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {
namespace {

constexpr float kRate = AudioClip::kSampleRate;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Noise from a fixed seed, so that a sound is the same on every run.
class Noise {
 public:
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_ = 0x1234567u;
};

std::vector<float> Samples(float seconds) {
  return std::vector<float>(static_cast<size_t>(seconds * kRate));
}

float Time(size_t i) {
  return static_cast<float>(i) / kRate;
}

// A sharp crack falling off fast, over a low thump.
std::vector<float> Shot() {
  std::vector<float> out = Samples(0.25f);
  Noise noise;
  float low = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    low += 0.08f * (noise.Next() - low);
    out[i] = 0.55f * noise.Next() * std::exp(-t * 30.0f) + 0.8f * low * std::exp(-t * 12.0f) +
             0.3f * std::sin(kTwoPi * 90.0f * t) * std::exp(-t * 20.0f);
  }
  return out;
}

// A short metallic ping.
std::vector<float> Hit() {
  std::vector<float> out = Samples(0.18f);
  Noise noise;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    out[i] = (0.4f * std::sin(kTwoPi * 1400.0f * t) + 0.25f * std::sin(kTwoPi * 2100.0f * t) +
              0.3f * noise.Next() * std::exp(-t * 60.0f)) *
             std::exp(-t * 25.0f);
  }
  return out;
}

// A long low rumble of filtered noise.
std::vector<float> Explosion() {
  std::vector<float> out = Samples(1.6f);
  Noise noise;
  float low = 0.0f;
  float lower = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    low += 0.05f * (noise.Next() - low);
    lower += 0.01f * (noise.Next() - lower);
    const float attack = std::fmin(1.0f, t * 80.0f);
    out[i] = attack * (1.6f * low + 3.0f * lower) * std::exp(-t * 2.6f);
  }
  return out;
}

// A steady hum whose length holds whole periods of every partial, so that it loops without a click.
std::vector<float> EngineHum() {
  std::vector<float> out = Samples(1.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    out[i] = 0.25f * std::sin(kTwoPi * 55.0f * t) + 0.15f * std::sin(kTwoPi * 110.0f * t) +
             0.08f * std::sin(kTwoPi * 165.0f * t) +
             0.05f * std::sin(kTwoPi * 7.0f * t) * std::sin(kTwoPi * 55.0f * t);
  }
  return out;
}

// A user-interface tick.
std::vector<float> Click() {
  std::vector<float> out = Samples(0.04f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Time(i);
    out[i] = 0.5f * std::sin(kTwoPi * 2500.0f * t) * std::exp(-t * 150.0f);
  }
  return out;
}

// A bright four-bar tune for the house ads, made to loop: every note fades out before the next, so
// the end meets the start in silence.
std::vector<float> Jingle() {
  constexpr std::array kNotes{523.25f, 659.25f, 783.99f, 1046.5f, 783.99f, 659.25f, 587.33f, 698.46f,
                              880.0f,  698.46f, 587.33f, 493.88f, 523.25f, 659.25f, 783.99f, 523.25f};
  constexpr float kNoteSeconds = 0.2f;
  std::vector<float> out = Samples(kNoteSeconds * static_cast<float>(kNotes.size()));
  const size_t perNote = out.size() / kNotes.size();
  for (size_t i = 0; i < out.size(); ++i) {
    const float frequency = kNotes[std::min(i / perNote, kNotes.size() - 1)];
    const float t = Time(i % perNote);
    const float envelope = std::fmin(1.0f, t * 200.0f) * std::exp(-t * 9.0f) * (1.0f - t / kNoteSeconds);
    out[i] =
        envelope * (0.3f * std::sin(kTwoPi * frequency * t) + 0.1f * std::sin(kTwoPi * 2.0f * frequency * t));
  }
  return out;
}

struct Recipe {
  std::string_view name;
  std::vector<float> (*make)();
};

constexpr std::array kRecipes{Recipe{"Shot", Shot},           Recipe{"Hit", Hit},
                              Recipe{"Explosion", Explosion}, Recipe{"EngineHum", EngineHum},
                              Recipe{"Click", Click},         Recipe{"Jingle", Jingle}};

const Recipe* Find(std::string_view name) {
  for (const Recipe& recipe : kRecipes) {
    if (recipe.name == name) return &recipe;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioSynth::Make(std::string_view name) {
  const Recipe* recipe = Find(name);
  if (recipe == nullptr) return nullptr;
  return AudioClip::FromSamples(std::string(name), recipe->make());
}

bool AudioSynth::Knows(std::string_view name) {
  return Find(name) != nullptr;
}

std::string AudioSynth::NameList() {
  std::string list;
  for (const Recipe& recipe : kRecipes)
    list += (list.empty() ? "" : ", ") + std::string(recipe.name);
  return list;
}

}  // namespace engine
