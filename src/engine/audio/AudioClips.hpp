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
// <content>/Resources/Sounds/Shot.wav. Reached as world.Get<engine::AudioClips>().
class AudioClips : public Subsystem {
 public:
  explicit AudioClips(World& world) : world_(world) {}

  // Null, after one error line (through `reporter` when given), for a file that is missing or no WAV
  // the engine reads.
  std::shared_ptr<const AudioClip> Load(std::string_view path, LoadContext* reporter = nullptr);

 private:
  World& world_;
  StringMap<std::shared_ptr<const AudioClip>> loaded_;
};

}  // namespace engine
