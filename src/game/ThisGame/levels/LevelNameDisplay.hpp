#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/levels/LevelSelection.hpp"

namespace engine {
class Text;
}
class LevelData;

// The name of the selected level. Its level data is set in the scene, and must be the shared
// "Data/LevelData" for the label to follow the selection.
class LevelNameDisplay : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  std::shared_ptr<LevelData> levelData;

  static void Describe(engine::TypeBuilder<LevelNameDisplay, engine::Behaviour>& t);

 protected:
  void OnStart() override;

 private:
  void Redraw();

  engine::Subscription selectionChange_{*this, LevelSelection::OnSelectedLevelChanged,
                                        &LevelNameDisplay::Redraw};
};
