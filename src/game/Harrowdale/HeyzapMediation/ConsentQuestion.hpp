#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"

namespace Harrowdale::HeyzapMediation {

// Asks the player once whether ads may be personalised: shows its panel while the question has no
// stored answer, and its two buttons store the answer through the ad manager, which hands it to the
// ad service. Until the player answers, consent is false.
class ConsentQuestion : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> panel;

  void OnClick_Accept();
  void OnClick_Decline();

  static void Describe(engine::TypeBuilder<ConsentQuestion, engine::Behaviour>& t);

 protected:
  void OnEnable() override;

 private:
  void Answer(bool consent);
};

}  // namespace Harrowdale::HeyzapMediation
