/*
 * Shows a consent panel while no answer is stored, and passes the player's choice to the ad
 * singleton. Both buttons end in Answer, which records the choice before hiding the panel.
 */
#include "game/Harrowdale/HeyzapMediation/ConsentQuestion.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"

namespace Harrowdale::HeyzapMediation {

void ConsentQuestion::Describe(engine::TypeBuilder<ConsentQuestion, engine::Behaviour>& t) {
  t.Field("panel", &ConsentQuestion::panel);
  t.Operation("OnClick_Accept", &ConsentQuestion::OnClick_Accept);
  t.Operation("OnClick_Decline", &ConsentQuestion::OnClick_Decline);
}

void ConsentQuestion::OnEnable() {
  // Decided anew at each enabling, so a panel left visible in the scene is hidden once an answer
  // exists.
  if (panel) panel->SetActive(!HeyzapSingleton::Instance().heyzapData->HasConsentAnswer());
}

void ConsentQuestion::OnClick_Accept() {
  Answer(true);
}

void ConsentQuestion::OnClick_Decline() {
  Answer(false);
}

void ConsentQuestion::Answer(bool consent) {
  HeyzapSingleton::Instance().Set_GDPR_Consent(consent);
  if (panel) panel->SetActive(false);
}

}  // namespace Harrowdale::HeyzapMediation
