#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "game/ThisGame/online/UsernamesData.hpp"
#include "services/playfab/PlayFabError.hpp"

namespace protocol {
struct UpdateUserTitleDisplayNameResult;
}

// The name screen: shows the stored display name as the input field's placeholder and asks the
// backend for the name the player enters (the scene binds UpdateDisplayName to the field).
class DisplayName : public engine::Behaviour {
 public:
  static constexpr std::string_view NOT_LOGGED_IN = "You are not logged in.";

  std::shared_ptr<UsernamesData> data;  // loaded when created
  engine::Ref<engine::Text> placeHolder;
  engine::Ref<engine::SceneObject> spinner;
  engine::Ref<engine::Text> statusText;

  // Sends the name as entered; the backend accepts or rejects it.
  void UpdateDisplayName(const std::string& displayName);

  static void Describe(engine::TypeBuilder<DisplayName, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void OnUpdateSuccess(const protocol::UpdateUserTitleDisplayNameResult& result);
  void OnUpdateFailure(const playfab::PlayFabError& error);
  std::string StoredName() const;
  void SetPlaceholder(const std::string& text);
  void SetStatus(const std::string& text);
  void ShowSpinner(bool shown);
};
