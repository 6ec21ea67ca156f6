#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

// The game's basic sounds, made in code so that the game is heard without any sound file: "Shot",
// "Hit", "Explosion", "EngineHum" (made to loop), "Click" and "Jingle" (the house ads' tune, made to loop).
// The same name gives the same samples every time.
class AudioSynth {
 public:
  AudioSynth() = delete;

  // Null for a name that is none of these.
  static std::shared_ptr<const AudioClip> Make(std::string_view name);
  static bool Knows(std::string_view name);
  // The names, for error lines: "Shot, Hit, ...".
  static std::string NameList();
};

}  // namespace engine
