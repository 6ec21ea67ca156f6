#pragma once

#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/ui/Text.hpp"

// A short line that answers the player ("+100", "Not enough money"): Show puts it on `text` and
// shows the text's object for `seconds` of real time (so it also shows over a paused game), then
// hides it again. Content calls Show from event lists; code through the operation itself.
class NoticeText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  float seconds = 2.0f;

  void Show(const std::string& line);

  static void Describe(engine::TypeBuilder<NoticeText, engine::Behaviour>& t);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  double hideAt_ = -1.0;
};
