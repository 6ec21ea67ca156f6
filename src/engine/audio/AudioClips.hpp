#pragma once

#include <memory>
#include <string_view>

#include "engine/core/StringMap.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class AudioClip;
class LoadContext;
class World;

// The sound files of the resources, each read once and shared: "Sounds/Shot" is
// <content>/Resources/Sounds/Shot.wav; and the sounds made in code, each made once. Reached as
// world.Get<engine::AudioClips>().
class AudioClips : public Subsystem {
 public:
  explicit AudioClips(World& world) : world_(world) {}

  // Null, after one error line (through `reporter` when given), for a file that is missing or no WAV
  // the engine reads.
  std::shared_ptr<const AudioClip> Load(std::string_view path, LoadContext* reporter = nullptr);
  // A sound made in code (AudioSynth), made once and shared; null for a name no recipe has.
  std::shared_ptr<const AudioClip> Synth(std::string_view name);

 private:
  World& world_;
  StringMap<std::shared_ptr<const AudioClip>> loaded_;
  StringMap<std::shared_ptr<const AudioClip>> made_;
};

}  // namespace engine
