#include "engine/ui/InputField.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <any>

namespace engine {

void InputField::Describe(TypeBuilder<InputField, UIElement>& t) {
  t.Field("text", &InputField::text_);
  t.Field("placeholderText", &InputField::placeholderText);
  t.Field("characterLimit", &InputField::characterLimit);
  t.Field("interactable", &InputField::interactable);
  t.Field("onEndEdit", &InputField::onEndEdit);
  t.Operation("SetText", &InputField::SetText);
}

std::string InputField::CutToLimit(std::string text, int32_t limit) {
  if (limit <= 0) return text;
  int32_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) belong to the character before them, which is never split.
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsCharacter && characters++ == limit) {
      text.resize(i);
      break;
    }
  }
  return text;
}

void InputField::SetText(std::string text) {
  text_ = CutToLimit(std::move(text), characterLimit);
}

bool InputField::EndEdit(std::string text) {
  if (!isActiveAndEnabled() || !interactable) return false;
  SetText(std::move(text));
  // Handlers get their own copy: one of them may set the text again, or the field may be destroyed
  // by a call of the list.
  const std::string entered = text_;
  if (StillAliveAfter(*this, [&] { onEndEdit.Invoke(std::any(entered)); })) OnEndEdit.Publish(entered);
  return true;
}

void InputField::CheckFields(std::vector<std::string>& fixes) {
  if (characterLimit < 0) {
    fixes.push_back("characterLimit " + std::to_string(characterLimit) + " set to 0 (no limit)");
    characterLimit = 0;
  }
  std::string cut = CutToLimit(text_, characterLimit);
  if (cut.size() != text_.size()) {
    fixes.push_back("text cut to the limit of " + std::to_string(characterLimit) + " characters");
    text_ = std::move(cut);
  }
}

}  // namespace engine
