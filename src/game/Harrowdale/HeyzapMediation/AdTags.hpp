#pragma once

#include <array>

#include "engine/reflect/FieldCodec.hpp"

// The place in the game an ad is shown at; it travels to the ad service as its name
// (engine::NameOf(AdTags::GameOver) is "GameOver").
enum class AdTags : int32_t {
  Default = 0,
  MainMenu = 1,
  Settings = 2,
  LevelSelect = 3,
  CharacterSelect = 4,
  WeaponSelect = 5,
  Pause = 6,
  GameOver = 7,
  GameWin = 8,
  Exit = 9,
};

template <>
struct engine::EnumNames<AdTags> {
  static constexpr std::array<engine::EnumName, 10> values{{{0, "Default"},
                                                            {1, "MainMenu"},
                                                            {2, "Settings"},
                                                            {3, "LevelSelect"},
                                                            {4, "CharacterSelect"},
                                                            {5, "WeaponSelect"},
                                                            {6, "Pause"},
                                                            {7, "GameOver"},
                                                            {8, "GameWin"},
                                                            {9, "Exit"}}};
};
