#pragma once

#include <string_view>

// The fixed names of the game data: preference keys and resources paths.
class Constants {
 public:
  Constants() = delete;

  // Present once the starting money has been granted.
  static constexpr std::string_view K_INITIALIZED_MONEY = "IM00";
  // The player's money.
  static constexpr std::string_view K_MONEY = "M000";
  // Present once the character defaults have been applied.
  static constexpr std::string_view K_INITIALIZED_CHARACTER_DATA = "DCS111";
  // Prefix of every level's lock key: "L222" + level name.
  static constexpr std::string_view K_LEVEL_LOCKED = "L222";
  // The name of the character chosen for play (a string).
  static constexpr std::string_view K_SELECTED_CHARACTER = "SC00";

  static constexpr std::string_view MainMenuSceneName = "MainMenu";
  // Where the built-in resources are authored; nothing reads it at run time.
  static constexpr std::string_view PATH_RESOURCES_FOLDER = "Assets/_ThisGame/Resources/";
  static constexpr std::string_view PATH_CHARACTER_DATA = "Data/CharacterData";
  static constexpr std::string_view PATH_ECONOMY_DATA = "Data/EconomyData";
  // Reserved; nothing loads it.
  static constexpr std::string_view PATH_MISSION_DATA = "Data/MissionData";
  static constexpr std::string_view PATH_LEVEL_DATA = "Data/LevelData";
  // Reserved; nothing loads it.
  static constexpr std::string_view PATH_SKIN_DATA = "Data/SkinData";
};
