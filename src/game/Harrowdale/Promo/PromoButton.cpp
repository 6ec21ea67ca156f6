/*
 * Loads the link data at creation, follows the object's button from the start, and on a click
 * turns the button type into one address to open or one share request. The click code uses the
 * data without a test, so OnCreate must leave it set, if need be with defaults.
 */
#include "game/Harrowdale/Promo/PromoButton.hpp"

#include "engine/content/Resources.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "services/sharesheet/Sharing.hpp"

namespace Harrowdale::Promo {

void PromoButton::Describe(engine::TypeBuilder<PromoButton, engine::Behaviour>& t) {
  t.Field("_buttonType", &PromoButton::_buttonType);
  t.Field("bundleIDOfOtherApp", &PromoButton::bundleIDOfOtherApp);
  t.Field("linkNotice", &PromoButton::linkNotice);
}

void PromoButton::OnCreate() {
  data = engine::Resources::Load<PromoData>(PromoData::PATH);
  // The asset could not be read (the error line is written): the defaults serve.
  if (!data) data = std::make_shared<PromoData>();
}

void PromoButton::OnStart() {
  _button = engine::Ref<engine::Button>(sceneObject().GetComponent<engine::Button>());
  // Without a Button nothing is followed, so the component stays idle after the error line.
  if (!_button) {
    engine::Log::Error("PromoButton on " + sceneObject().name() + ": the object has no Button to click");
    return;
  }
  click_.Follow(_button->OnClick, &PromoButton::ClickHandler);
}

void PromoButton::ClickHandler() {
  switch (_buttonType) {
    case ButtonType::RateMyGame:
      Open(data->RateUsLink());
      break;
    case ButtonType::MoreGames:
      Open(data->DeveloperPageLink());
      break;
    case ButtonType::FacebookPage:
      Open(data->FacebookPageLink());
      break;
    case ButtonType::PrivacyPolicy:
      Open(data->PrivacyPolicyLink());
      break;
    case ButtonType::ShareApp:
      ShareTheApp();
      break;
    case ButtonType::AnotherGame:
      Open(std::string(prefix()) + bundleIDOfOtherApp);
      break;
  }
}

void PromoButton::Open(const std::string& address) {
  // Clears the notice of an earlier failure before the new try.
  if (linkNotice) linkNotice->SetText("");
  // The callback holds its own copies of the reference and the address and not this component, so
  // it does not depend on the button still existing; the text is tested again because it may be
  // gone by then.
  sceneObject().world().Get<engine::Platform>().OpenAddress(address, [notice = linkNotice, address] {
    if (notice) notice->SetText(std::string(NOT_OPENED) + address);
  });
}

void PromoButton::ShareTheApp() {
  sharesheet::ShareRequest request;
  request.body = std::string(SHARE_TEXT) + data->RateUsLink();
  request.mimeType = "text/html";
  request.chooser = false;
  request.chooserTitle = std::string(SHARE_CHOOSER_TITLE);
  sceneObject().world().Get<sharesheet::Sharing>().sheet().Share(request);
}

}  // namespace Harrowdale::Promo
