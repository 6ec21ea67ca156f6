/*
 * Draws the world's interface elements through Dear ImGui and turns presses, drags and typing into
 * queued actions. Paint picks the topmost element under the pointer, opens one screen-sized ImGui
 * window and walks the scenes' objects, passing each active element to the painter for its type.
 * Invisible ImGui items are placed only for the targeted or held element, so overlapping elements
 * do not compete for a press. Painting does not change buttons, sliders or fields directly: it
 * appends closures to a list that RunActions empties afterwards, outside the walk over the
 * objects. The draw list, screen size and scale are shared state that is set for one Paint.
 */
#include "platform/sdl/UiPainter.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSynth.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIOrder.hpp"

namespace platform {
namespace {

ImVec2 Im(glm::vec2 v) {
  return {v.x, v.y};
}

uint32_t Colour(engine::Color c, float alphaScale = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}

uint32_t Colour(float r, float g, float b, float a) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

// Places an invisible ImGui item over the rectangle, so that ImGui tells hovering, holding and
// clicking; the id is the element's own address, unique while it lives.
bool Hit(const void* id, const engine::Rect& rect) {
  ImGui::PushID(id);
  ImGui::SetCursorScreenPos(Im(rect.min));
  // ImGui asserts on an invisible button with a zero size, so a collapsed rectangle still gets one
  // pixel each way.
  const bool clicked =
      ImGui::InvisibleButton("##hit", ImVec2(std::max(rect.size.x, 1.0f), std::max(rect.size.y, 1.0f)));
  ImGui::PopID();
  return clicked;
}

}  // namespace

UiPainter::UiPainter(TextureOf textureOf)
    : textureOf_(std::move(textureOf)), click_(engine::AudioSynth::Make("Click")) {}

// Tells whether a single image hides everything behind it. The test errs towards false: a textured
// picture does not count even if it is opaque, nor do two images that cover the screen only
// together. On a 1280x720 screen, a plain opaque image from (0, 0) to (1280, 720) passes, and one
// starting at x = 1 does not.
bool UiPainter::CoversTheScreen(engine::World& world, glm::vec2 screen) {
  for (const engine::Image* image : world.FindAll<engine::Image>()) {
    if (!image->isActiveAndEnabled() || image->color.a < 1.0f || image->fillAmount() < 1.0f) continue;
    if (image->picture && (!image->picture->plainColour() || image->picture->colour().a < 1.0f)) continue;
    const engine::Rect rect = image->ScreenRect(screen);
    if (rect.min.x <= 0.0f && rect.min.y <= 0.0f && rect.max().x >= screen.x && rect.max().y >= screen.y)
      return true;
  }
  return false;
}

// The topmost element need not be an interface item itself: one that blocks input or is modal
// takes the pointer too.
bool UiPainter::TakesPointerAt(engine::World& world, glm::vec2 point, glm::vec2 screen) {
  const engine::UIElement* top =
      engine::UIOrder::TopAt(world, point, screen, &engine::UIOrder::InterfaceItem);
  return top != nullptr && (engine::UIOrder::InterfaceItem(*top) || top->blocksInput || top->modal);
}

// The held element counts as well as the one under the pointer. ImGui drops an active item that is
// not submitted again in the next frame, so without this a slider drag would end as soon as the
// pointer slid off the slider.
bool UiPainter::Targeted(const engine::UIElement& element) const {
  return &element == target_ || held_.Get() == &element;
}

void UiPainter::Paint(engine::World& world, glm::vec2 screen) {
  screen_ = screen;
  scale_ = engine::UIElement::InterfaceScale(world, screen);
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  // Chosen before anything is painted, since the painters ask Targeted while the walk is still
  // going on. ImGui marks an absent mouse with an invalid position, and then nothing is targeted.
  target_ = ImGui::IsMousePosValid(&mouse) ? engine::UIOrder::TopAt(world, glm::vec2(mouse.x, mouse.y),
                                                                    screen, &engine::UIOrder::InterfaceItem)
                                           : nullptr;
  // With no active ImGui item the press is over, so the element held in an earlier frame lets go
  // before the painters look at it.
  if (!ImGui::IsAnyItemActive()) held_ = nullptr;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(Im(screen));
  // Without padding and border the window's content and clipping reach the edges of the screen.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  // No background leaves the picture beneath visible, and NoBringToFrontOnFocus keeps a click from
  // raising this window over other ImGui windows.
  ImGui::Begin("##interface", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
  // Valid only until the window ends, so the painters below may run only from within Paint; the
  // pointer is cleared at the end.
  draw_ = ImGui::GetWindowDrawList();
  if (font_ != nullptr) ImGui::PushFont(font_);
  // Later drawing lies on top: scenes go in their order, and the persistent scene's objects come
  // last, over them all.
  for (size_t i = 0; i < world.sceneCount(); ++i) {
    const engine::Scene& scene = world.scene(i);
    for (size_t r = 0; r < scene.rootCount(); ++r)
      PaintObject(scene.root(r));
  }
  for (size_t r = 0; r < world.persistentScene().rootCount(); ++r)
    PaintObject(world.persistentScene().root(r));
  // Elements that block input without having an ImGui item are caught by the second half of the
  // test.
  pointerTaken_ = ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive() ||
                  (target_ != nullptr && (target_->blocksInput || target_->modal));
  if (font_ != nullptr) ImGui::PopFont();
  ImGui::End();
  ImGui::PopStyleVar(2);
  draw_ = nullptr;
}

// Runs what the painters queued. The list is swapped out first, so an action that leads to new
// ones being queued does not alter the vector being looped over; those wait for the next call.
void UiPainter::RunActions() {
  std::vector<std::function<void()>> due;
  due.swap(actions_);
  for (const std::function<void()>& action : due)
    action();
}

// Draws an object's elements in component order and then its children, so children lie over their
// parent. An inactive object hides its whole subtree.
void UiPainter::PaintObject(engine::SceneObject& object) {
  if (!object.activeInHierarchy()) return;
  for (size_t c = 0; c < object.componentCount(); ++c) {
    auto* element = dynamic_cast<engine::UIElement*>(&object.component(c));
    if (element != nullptr && element->isActiveAndEnabled())
      PaintElement(*element, element->ScreenRect(screen_));
  }
  for (size_t c = 0; c < object.childCount(); ++c)
    PaintObject(object.child(c));
}

void UiPainter::PaintElement(engine::UIElement& element, const engine::Rect& rect) {
  if (auto* image = dynamic_cast<engine::Image*>(&element)) return PaintImage(*image, rect);
  if (auto* text = dynamic_cast<engine::Text*>(&element)) return PaintText(*text, rect);
  if (auto* button = dynamic_cast<engine::Button*>(&element)) return PaintButton(*button, rect);
  if (auto* slider = dynamic_cast<engine::Slider*>(&element)) return PaintSlider(*slider, rect);
  if (auto* field = dynamic_cast<engine::InputField*>(&element)) return PaintInputField(*field, rect);
  // Types without a painter of their own describe themselves as shapes, collected in a buffer that
  // is reused between elements.
  shapes_.clear();
  element.AppendShapes(rect, scale_, shapes_);
  PaintShapes(shapes_);
}

void UiPainter::PaintImage(const engine::Image& image, const engine::Rect& rect) {
  const float fill = image.fillAmount();
  if (fill <= 0.0f) return;
  // A partial fill cuts the image off at the right rather than squeezing it: the same fraction
  // limits the width and the texture's horizontal range. At 0.25, a 200 pixel wide image shows the
  // left quarter of its texture in 50 pixels.
  const glm::vec2 max(rect.min.x + rect.size.x * fill, rect.max().y);
  if (image.picture && !image.picture->plainColour()) {
    const auto texture = static_cast<intptr_t>(textureOf_(image.picture));
    draw_->AddImage(reinterpret_cast<ImTextureID>(texture), Im(rect.min), Im(max), ImVec2(0, 0),  // NOLINT
                    ImVec2(fill, 1), Colour(image.color));
    return;
  }
  engine::Color colour = image.color;
  // A plain picture needs no texture: its colour is multiplied by the image's tint, channel by
  // channel.
  if (image.picture) {
    const engine::Color plain = image.picture->colour();
    colour = {colour.r * plain.r, colour.g * plain.g, colour.b * plain.b, colour.a * plain.a};
  }
  draw_->AddRectFilled(Im(rect.min), Im(max), Colour(colour));
}

void UiPainter::SetFonts(std::vector<ImFont*> fonts, ImFont* base) {
  // FontFor relies on this ascending order to find the smallest font that is large enough.
  std::sort(fonts.begin(), fonts.end(),
            [](const ImFont* a, const ImFont* b) { return a->FontSize < b->FontSize; });
  fonts_ = std::move(fonts);
  font_ = base;
}

// Prefers shrinking a larger font to enlarging a smaller one, with 5% tolerance. With fonts of 16,
// 32 and 64, size 33 needs at least 31.35 and takes 32, while size 34 needs 32.3 and takes 64.
// Beyond the largest font, that one is scaled up.
ImFont* UiPainter::FontFor(float size) const {
  for (ImFont* font : fonts_) {
    if (font->FontSize >= size * 0.95f) return font;
  }
  return fonts_.empty() ? ImGui::GetFont() : fonts_.back();
}

glm::vec2 UiPainter::TextExtent(const std::string& text, float size) const {
  const ImVec2 extent = FontFor(size)->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
  return {extent.x, extent.y};
}

void UiPainter::Label(const std::string& text, glm::vec2 at, float size, uint32_t colour) {
  ImFont* font = FontFor(size);
  // A dark outline keeps any text readable, over a bright sky as over a dark wall.
  const float alpha = static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
  // The outline's opacity follows the text's, so fading text does not leave a dark ghost behind.
  const uint32_t edge = Colour(0.02f, 0.03f, 0.05f, 0.8f * alpha);
  // The outline grows with the text: 1 pixel at size 22, 2 at size 44, and never less than 1.
  const float width = std::max(1.0f, std::round(size / 22.0f));
  for (const glm::vec2 step : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)})
    draw_->AddText(font, size, Im(at + step * width), edge, text.c_str());
  draw_->AddText(font, size, Im(at), colour, text.c_str());
}

void UiPainter::PaintText(const engine::Text& text, const engine::Rect& rect) {
  if (text.text().empty()) return;
  const float size = text.fontSize() * scale_;
  // The room left over is shared out by the alignment point: with a 200 wide rectangle and 120
  // wide text, a factor of 0.5 starts the text 40 in. Text larger than the rectangle makes this
  // negative, so it overhangs instead.
  const glm::vec2 free = rect.size - TextExtent(text.text(), size);
  const glm::vec2 at = rect.min + free * engine::AlignmentPoint(text.alignment);
  // The clip rectangle is one text size larger on each side, which leaves room for the outline and
  // a slight overhang.
  draw_->PushClipRect(Im(rect.min - glm::vec2(size)), Im(rect.max() + glm::vec2(size)), true);
  Label(text.text(), at, size, Colour(text.color));
  draw_->PopClipRect();
}

void UiPainter::PaintButton(engine::Button& button, const engine::Rect& rect) {
  const bool targeted = Targeted(button);
  // Hit must come before the two queries below, because ImGui answers them for the last item
  // submitted. When the button is not targeted no item exists, and the short circuit keeps them
  // from reporting on some other one.
  const bool clicked = targeted && Hit(&button, rect);
  const bool hovered = targeted && ImGui::IsItemHovered();
  const bool held = targeted && ImGui::IsItemActive();
  if (held) held_ = engine::Ref<engine::UIElement>(button);
  const float rounding = 10.0f * scale_;
  // An Image on the same object supplies the button's look; then only a translucent highlight is
  // laid over it, and a frame if the button is highlighted.
  const bool ownLook = button.sceneObject().GetComponent<engine::Image>() != nullptr;
  const float dim = button.interactable ? 1.0f : 0.45f;
  const bool lit = (hovered || button.highlighted) && button.interactable;
  if (!ownLook) {
    const float lift = held ? -0.06f : (lit ? 0.08f : 0.0f);
    draw_->AddRectFilled(Im(rect.min), Im(rect.max()),
                         Colour(0.13f + lift, 0.27f + lift, 0.48f + lift, 0.92f * dim), rounding);
  } else if (lit) {
    draw_->AddRectFilled(Im(rect.min), Im(rect.max()), Colour(1, 1, 1, held ? 0.18f : 0.1f), rounding);
  }
  // The keyboard's button has a bright frame of its own, so that it shows under the mouse too.
  if (!ownLook || button.highlighted) {
    const engine::Color frame = button.highlighted ? engine::Color{1.0f, 0.8f, 0.3f, 1.0f}
                                                   : engine::Color{1.0f, 1.0f, 1.0f, 0.35f * dim};
    draw_->AddRect(Im(rect.min), Im(rect.max()), Colour(frame), rounding, 0,
                   std::max(1.0f, (button.highlighted ? 3.0f : 2.0f) * scale_));
  }
  if (clicked) {
    // The reference is checked when the action runs, since an earlier action may have destroyed
    // the button. The world is fetched before Click, and the button is not touched after it. The
    // sound plays only if Click returns true.
    actions_.push_back([this, target = engine::Ref<engine::Button>(button)] {
      if (!target) return;
      engine::World& world = target->sceneObject().world();
      if (target->Click()) world.Get<engine::AudioMixer>().PlayFlat(click_, 0.6f);
    });
  }
}

void UiPainter::PaintSlider(engine::Slider& slider, const engine::Rect& rect) {
  if (slider.interactable && Targeted(slider)) {
    Hit(&slider, rect);
    if (ImGui::IsItemActive()) held_ = engine::Ref<engine::UIElement>(slider);
    if (ImGui::IsItemActive() && rect.size.x > 0.0f) {
      // A drag past the ends gives values outside 0 to 1, which are passed on as they are: for a
      // slider from x = 100 and 200 wide, the mouse at 150 gives 0.25 and at 320 gives 1.1.
      const float fraction = (ImGui::GetIO().MousePos.x - rect.min.x) / rect.size.x;
      actions_.push_back([target = engine::Ref<engine::Slider>(slider), fraction] {
        if (target) target->SetNormalizedValue(fraction);
      });
    }
  }
  const float rounding = rect.size.y * 0.5f;
  const float fill = slider.normalizedValue();
  draw_->AddRectFilled(Im(rect.min), Im(rect.max()), Colour(0.05f, 0.06f, 0.08f, 0.7f), rounding);
  if (fill > 0.0f) {
    draw_->AddRectFilled(Im(rect.min), ImVec2(rect.min.x + rect.size.x * fill, rect.max().y),
                         Colour(0.3f, 0.8f, 0.4f, 0.95f), rounding);
  }
  if (slider.interactable) {
    // The knob's radius is three quarters of the bar's height, so on a 20 pixel bar it stands out
    // 5 pixels above and below. A slider that is not interactable has no knob.
    const glm::vec2 knob(rect.min.x + rect.size.x * fill, rect.center().y);
    draw_->AddCircleFilled(Im(knob), rect.size.y * 0.75f, Colour(0.95f, 0.95f, 0.95f, 1.0f));
  }
}

void UiPainter::PaintInputField(engine::InputField& field, const engine::Rect& rect) {
  const float size = std::clamp(rect.size.y * 0.5f, 10.0f, 64.0f);
  ImFont* font = ImGui::GetFont();
  // ImGui's text input draws with the window's font, so the wanted size is reached by scaling: a
  // 40 pixel high field wants size 20, which is a factor of 1.25 on a 16 pixel font.
  const float fontScale = size / font->FontSize;
  const bool editingThis = editing_ == engine::Ref<engine::InputField>(field);
  if (!editingThis) editingText_.clear();
  std::string shown = editingThis ? editingText_ : field.text();
  if (!editingThis && !Targeted(field)) {
    // Not on top under the pointer: drawn as it looks, with no ImGui item that could take a press
    // meant for what lies over it.
    draw_->AddRectFilled(Im(rect.min), Im(rect.max()), Colour(0.05f, 0.06f, 0.09f, 0.85f), 6.0f * scale_);
    const bool hint = shown.empty();
    Label(hint ? field.placeholderText : shown,
          glm::vec2(rect.min.x + 8.0f * scale_, rect.min.y + (rect.size.y - size) * 0.5f), size,
          hint ? Colour(0.6f, 0.6f, 0.6f, 1.0f) : Colour(1.0f, 1.0f, 1.0f, 1.0f));
    return;
  }
  ImGui::PushID(&field);
  ImGui::SetCursorScreenPos(Im(rect.min));
  ImGui::SetWindowFontScale(fontScale);
  // The vertical padding makes the ImGui frame as high as the rectangle: size 20 in a height of 40
  // gives 10 above and below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(8.0f * scale_, std::max(0.0f, (rect.size.y - size) * 0.5f)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f * scale_);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.05f, 0.06f, 0.09f, 0.85f));
  ImGui::PushItemWidth(rect.size.x);
  ImGuiInputTextFlags flags = field.interactable ? 0 : ImGuiInputTextFlags_ReadOnly;
  ImGui::InputTextWithHint("##field", field.placeholderText.c_str(), &shown, flags);
  // Both states belong to the last item, so they are read straight after the input.
  const bool active = ImGui::IsItemActive();
  const bool ended = ImGui::IsItemDeactivatedAfterEdit();
  ImGui::PopItemWidth();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  // The scale belongs to the window shared by all elements and would otherwise carry over to later
  // ImGui items.
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopID();
  if (active) {
    editing_ = field;
    editingText_ = engine::InputField::CutToLimit(shown, field.characterLimit);
  } else if (editingThis) {
    editing_ = nullptr;
  }
  // True only in the frame in which the input loses its focus after a change, so leaving a field
  // untouched queues nothing. The text is cut to the limit and copied into the action.
  if (ended) {
    actions_.push_back([target = engine::Ref<engine::InputField>(field),
                        text = engine::InputField::CutToLimit(shown, field.characterLimit)] {
      if (target) target->EndEdit(text);
    });
  }
}

void UiPainter::PaintShapes(const std::vector<engine::UIShape>& shapes) {
  for (const engine::UIShape& shape : shapes) {
    switch (shape.kind) {
      case engine::UIShape::Kind::Disc:
        draw_->AddCircleFilled(Im(shape.centre), shape.radius, Colour(shape.color), 48);
        break;
      case engine::UIShape::Kind::Ring:
        draw_->AddCircle(Im(shape.centre), shape.radius, Colour(shape.color), 48, shape.thickness);
        break;
      case engine::UIShape::Kind::Box:
        draw_->AddRectFilled(Im(shape.min), Im(shape.max), Colour(shape.color), shape.radius);
        break;
      case engine::UIShape::Kind::Label: {
        // A label's position is its middle, so half the measured extent is taken off to get the
        // top left corner that Label expects.
        Label(shape.text, shape.centre - TextExtent(shape.text, shape.size) * 0.5f, shape.size,
              Colour(shape.color));
        break;
      }
    }
  }
}

}  // namespace platform
