/*
 * Gives each level state a fixed number and pairs that number with a name for the engine's
 * reflection.
 */
#pragma once

#include <array>

#include "engine/reflect/FieldCodec.hpp"

// The states a level runs through.
enum class LevelStates : int32_t {
  None = 0,
  IntroCutScene = 1,
  GamePlay = 2,
  BossCutScene = 3,
  Pause = 4,
  GameOver = 5,
  GameWin = 6,
};

// The entries repeat the enum's numbers by hand, so a new state needs a line here and a larger
// array size.
template <>
struct engine::EnumNames<LevelStates> {
  static constexpr std::array<engine::EnumName, 7> values{{{0, "None"},
                                                           {1, "IntroCutScene"},
                                                           {2, "GamePlay"},
                                                           {3, "BossCutScene"},
                                                           {4, "Pause"},
                                                           {5, "GameOver"},
                                                           {6, "GameWin"}}};
};
