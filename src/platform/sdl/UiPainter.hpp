#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/UIElement.hpp"
#include "engine/ui/UIShape.hpp"

struct ImFont;
struct ImDrawList;

namespace engine {
class AudioClip;
class Button;
class Image;
class InputField;
class Picture;
class SceneObject;
class Slider;
class Text;
class UIElement;
class World;
struct Rect;
}  // namespace engine

namespace platform {

// Draws every live user-interface element of the world with Dear ImGui, at its rectangle scaled from
// the reference resolution to the screen, parents before children and siblings in their order:
// images, texts, buttons (a click calls Button::Click), sliders (dragged when interactable), input
// fields (typed into; leaving the field or Enter ends the edit) and the figures of any other element
// (the on-screen controls). Runs between ImGui's NewFrame and Render.
//
// Only the element on top under the pointer (engine::UIOrder) takes it: a button beneath a modal
// screen or a blocking element is drawn but neither lit nor pressed.
class UiPainter {
 public:
  using TextureOf = std::function<uint64_t(const std::shared_ptr<const engine::Picture>&)>;

  explicit UiPainter(TextureOf textureOf);

  void Paint(engine::World& world, glm::vec2 screen);
  // What the player did to the interface in the last painted frame (clicks, drags, ended edits),
  // done now: outside the walk over the elements, which those calls may change.
  void RunActions();
  // Whether the pointer is over an element that takes it (a button, slider or field, or an element
  // that blocks input there), or one of them is being used: the game then leaves the mouse alone.
  bool pointerTaken() const { return pointerTaken_; }
  // Whether an opaque interface panel covers the whole screen (a menu's backdrop), so that nothing
  // of the scene behind it would show.
  static bool CoversTheScreen(engine::World& world, glm::vec2 screen);
  // The same for a press at `point` now, before the next painting: the first click on a pointer
  // just freed reaches the interface, not the game.
  static bool TakesPointerAt(engine::World& world, glm::vec2 point, glm::vec2 screen);

  // The fonts texts are drawn with, one face at a few sizes (at the current scale): each text is
  // drawn from the nearest size at or above its own, so that large titles stay sharp. `base` is the
  // one ImGui's own items (the input fields) use.
  void SetFonts(std::vector<ImFont*> fonts, ImFont* base);

 private:
  void PaintObject(engine::SceneObject& object);
  void PaintElement(engine::UIElement& element, const engine::Rect& rect);
  void PaintImage(const engine::Image& image, const engine::Rect& rect);
  void PaintText(const engine::Text& text, const engine::Rect& rect);
  void PaintButton(engine::Button& button, const engine::Rect& rect);
  void PaintSlider(engine::Slider& slider, const engine::Rect& rect);
  void PaintInputField(engine::InputField& field, const engine::Rect& rect);
  void PaintShapes(const std::vector<engine::UIShape>& shapes);
  // A text with a dark outline, readable over any background.
  void Label(const std::string& text, glm::vec2 at, float size, uint32_t colour);
  ImFont* FontFor(float size) const;
  glm::vec2 TextExtent(const std::string& text, float size) const;

  TextureOf textureOf_;
  std::shared_ptr<const engine::AudioClip> click_;
  ImFont* font_ = nullptr;
  std::vector<ImFont*> fonts_;  // smallest first
  ImDrawList* draw_ = nullptr;
  glm::vec2 screen_{0.0f};
  float scale_ = 1.0f;
  bool pointerTaken_ = false;
  // The element a press at the pointer reaches, and the one being held, by address: only these get
  // an ImGui item.
  const engine::UIElement* target_ = nullptr;
  engine::Ref<engine::UIElement> held_;
  bool Targeted(const engine::UIElement& element) const;
  // The field being typed into and its text so far; one at a time.
  engine::Ref<engine::InputField> editing_;
  std::string editingText_;
  std::vector<engine::UIShape> shapes_;
  std::vector<std::function<void()>> actions_;
};

}  // namespace platform
