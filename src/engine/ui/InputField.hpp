#pragma once

#include <cstdint>
#include <string>

#include "engine/content/EventList.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/UIElement.hpp"

namespace engine {

// A one-line text box the player types into. While its text is empty it shows placeholderText.
// When editing ends (the renderer's box loses focus or the player confirms, or automation or a test
// calls EndEdit) it runs onEndEdit, whose dynamic calls get the entered text as a std::string, then
// the OnEndEdit handlers.
//
// characterLimit counts characters (UTF-8 code points), not bytes; a longer text is cut to it.
class InputField : public UIElement {
 public:
  std::string placeholderText;
  // 0 for no limit.
  int32_t characterLimit = 0;
  // A field that is not interactable is drawn dimmed and cannot be edited.
  bool interactable = true;
  EventList onEndEdit;
  // Handlers added by code (a behaviour follows it with a Subscription).
  Event<InputField, const std::string&> OnEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit) without telling anyone: code showing a stored value.
  void SetText(std::string text);
  // Ends an edit with the entered text when the field can be edited (live and interactable): sets
  // it, cut to the limit, runs onEndEdit and then the OnEndEdit handlers with it, and returns true.
  // Otherwise does nothing and returns false.
  bool EndEdit(std::string text);

  // The text cut to `limit` characters (UTF-8 code points); a limit of 0 or below keeps it whole.
  static std::string CutToLimit(std::string text, int32_t limit);

  static void Describe(TypeBuilder<InputField, UIElement>& t);

 protected:
  void CheckFields(std::vector<std::string>& fixes) override;

 private:
  std::string text_;
};

}  // namespace engine
