/*
 * Carries a display name between the player, the backend and the stored usernames. Enabling the
 * screen shows the stored name; an entered name goes out through PlayFabManager, and the spinner
 * runs until one of the two answer handlers stops it. A confirmed name is stored before the boards
 * are told to refresh.
 */
#include "game/ThisGame/online/DisplayName.hpp"

#include "engine/content/Resources.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"

void DisplayName::Describe(engine::TypeBuilder<DisplayName, engine::Behaviour>& t) {
  t.Field("placeHolder", &DisplayName::placeHolder);
  t.Field("spinner", &DisplayName::spinner);
  t.Field("statusText", &DisplayName::statusText);
  t.Operation("UpdateDisplayName", &DisplayName::UpdateDisplayName);
}

void DisplayName::OnCreate() {
  data = engine::Resources::Load<UsernamesData>(UsernamesData::PATH);
  ShowSpinner(false);
}

void DisplayName::OnEnable() {
  SetPlaceholder(StoredName());
  SetStatus("");
}

void DisplayName::UpdateDisplayName(const std::string& displayName) {
  if (!PlayFabManager::isLoggedIn) {
    SetStatus(std::string(NOT_LOGGED_IN));
    return;
  }
  // The answer can arrive after this screen is destroyed, so the callbacks hold a Ref and test it
  // instead of capturing this.
  const engine::Ref<DisplayName> self(*this);
  PlayFabManager::Instance().UpdateDisplayNameRequest(
      displayName,
      [self](const protocol::UpdateUserTitleDisplayNameResult& result) {
        if (self) self->OnUpdateSuccess(result);
      },
      [self](const playfab::PlayFabError& error) {
        if (self) self->OnUpdateFailure(error);
      });
  ShowSpinner(true);
}

void DisplayName::OnUpdateSuccess(const protocol::UpdateUserTitleDisplayNameResult& result) {
  // Stores the name from the answer, not the text entered, so the screen keeps what the backend
  // confirmed.
  if (data) data->SetPlayerUsername(result.DisplayName);
  SetPlaceholder(result.DisplayName);
  ShowSpinner(false);
  SetStatus("");
  PlayFabManager::PublishUsernameChange();
}

void DisplayName::OnUpdateFailure(const playfab::PlayFabError& error) {
  engine::Log::Warning(error.errorMessage);
  // A failed request stored nothing, so the placeholder goes back to the name held before.
  SetPlaceholder(StoredName());
  ShowSpinner(false);
  SetStatus(error.errorMessage);
}

std::string DisplayName::StoredName() const {
  return data ? data->playerUsername() : std::string();
}

void DisplayName::SetPlaceholder(const std::string& text) {
  if (placeHolder) placeHolder->SetText(text);
}

void DisplayName::SetStatus(const std::string& text) {
  if (statusText) statusText->SetText(text);
}

void DisplayName::ShowSpinner(bool shown) {
  if (spinner) spinner->SetActive(shown);
}
