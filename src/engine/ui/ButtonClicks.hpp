#pragma once

#include <functional>

#include "engine/scene/Subsystem.hpp"

namespace engine {

class Button;
class World;

// Hears every click of a button that goes through, before its handlers run, wherever it came from
// (the pointer, the keyboard's navigation, code, a bot): what a record of the player's doings (a
// replay) needs besides the input rig.
class ButtonClicks final : public Subsystem {
 public:
  explicit ButtonClicks(World& world);
  ~ButtonClicks() override;

  std::function<void(Button& button)> listener;
};

}  // namespace engine
