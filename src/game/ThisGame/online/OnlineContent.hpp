#pragma once

#include "engine/scene/Component.hpp"

// What the leaderboard displays share: their content is the first child of their own object, shown
// while logged in and hidden otherwise.
class OnlineContent {
 public:
  static void Show(engine::Component& owner, bool shown);
};
