#pragma once

#include <string_view>

#include "engine/content/DataAsset.hpp"

// The number of the current story stage, 1 to 4, kept in the preference store.
class GameData : public engine::DataAsset {
 public:
  static constexpr std::string_view PATH = "GameData";
  static constexpr std::string_view KEY_CURRENT_STAGE = "CS_879877";

  // The stored stage, or 1 when none is stored.
  int CurrentStage() const;
  void SetCurrentStage(int stage);

  static void Describe(engine::TypeBuilder<GameData, engine::DataAsset>& t);
};
