#pragma once

#include <array>
#include <string>

#include "engine/core/Color.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/ui/UIElement.hpp"

namespace engine {

// Where a text sits within its element's rectangle.
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<EnumName, 9> values{{{0, "UpperLeft"},
                                                   {1, "UpperCenter"},
                                                   {2, "UpperRight"},
                                                   {3, "MiddleLeft"},
                                                   {4, "MiddleCenter"},
                                                   {5, "MiddleRight"},
                                                   {6, "LowerLeft"},
                                                   {7, "LowerCenter"},
                                                   {8, "LowerRight"}}};
};

// The alignment as fractions of the free space: the renderer places a text of size s in a
// rectangle r at r.min + (r.size - s) * AlignmentPoint(alignment).
glm::vec2 AlignmentPoint(TextAlignment alignment);

// A text label. Its font size is in reference pixels and scales with the layout.
class Text : public UIElement {
 public:
  static constexpr float kMinFontSize = 1.0f;

  Color color;
  TextAlignment alignment = TextAlignment::UpperLeft;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  float fontSize() const { return fontSize_; }
  // A size below kMinFontSize (or not a number) is raised to it, with a warning.
  void SetFontSize(float size);

  static void Describe(TypeBuilder<Text, UIElement>& t);

 protected:
  void CheckFields(std::vector<std::string>& fixes) override;

 private:
  std::string text_;
  float fontSize_ = 14.0f;
};

}  // namespace engine
