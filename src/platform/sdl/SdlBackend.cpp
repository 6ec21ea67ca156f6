/*
 * Connects the engine's world to SDL, OpenGL and ImGui: events go in, and pictures and sound come
 * out. BeginFrame pumps the SDL events, and Handle sends each one to ImGui's input state, to the
 * engine's InputDevices as a DeviceEvent, or to both. Render then collects the world into a render
 * list, draws it, paints the interface over it, presents, and queues the mixed sound. The state
 * lives in Parts, whose running flag gates this work: it is set at the end of a successful Start
 * and cleared when a lost graphics context cannot be made again.
 */
#include "platform/sdl/SdlBackend.hpp"

#include <SDL.h>
#include <imgui.h>

#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "engine/audio/AudioMixer.hpp"
#include "engine/content/ContentFile.hpp"
#include "engine/content/ContentFileSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputDevices.hpp"
#include "engine/platform/AppLifecycle.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/render/EffectSystem.hpp"
#include "engine/render/RenderCollector.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/RectLayout.hpp"
#include "engine/ui/UIElement.hpp"
#include "platform/sdl/AudioDevice.hpp"
#include "platform/sdl/ImGuiRenderer.hpp"
#include "platform/sdl/SceneRenderer.hpp"
#include "platform/sdl/UiPainter.hpp"
#include "platform/sdl/Window.hpp"

namespace platform {
namespace {

using engine::DeviceEvent;

// The interface's font at the reference resolution, in pixels: the size ImGui's own items use, and
// the sizes the atlas holds so that every text is drawn from one at or above its own size.
constexpr float kFontSize = 28.0f;
// FitFont finds the main font by comparing with kFontSize, so that value has to stay in this list;
// without it the built-in font would be used. At a scale of 2.5, the 72 is baked at 180 pixels,
// and the 110 would be 275 and is capped at 220.
constexpr std::array kFontSizes{18.0f, kFontSize, 44.0f, 72.0f, 110.0f};
// A glyph this large is drawn scaled up from the largest size rather than baked.
constexpr float kLargestBakedFont = 220.0f;

// Null stands for a button the game has no name for, such as a side button; HandleMouseButton
// drops those while the cursor is locked.
const char* MouseButtonName(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return "Left";
    case SDL_BUTTON_RIGHT:
      return "Right";
    case SDL_BUTTON_MIDDLE:
      return "Middle";
    default:
      return nullptr;
  }
}

// The result indexes held, pressedThisFrame and ImGui's MouseDown alike, so it has to stay below
// 3. A result of -1 means that ImGui is not told of the button.
int ImGuiMouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Keys that type a character report it (digits 48 to 57, letters in lower case); the rest a code
// of their own above the character range.
int KeyCode(SDL_Keycode key, SDL_Scancode scancode) {
  // The key A gives 97, its character. The left arrow has scancode 80 and gives 1080. Characters
  // from 128 up, such as accented letters, also go by their scancode.
  if (key > 0 && key < 128) return static_cast<int>(key);
  return 1000 + static_cast<int>(scancode);
}

}  // namespace

// Everything the backend owns, for one world that must outlive it. The frame reader given to the
// Screen and the painter's callback both hold this object's address, so it must not move;
// SdlBackend keeps it behind a unique_ptr.
class SdlBackend::Parts {
 public:
  // The painter asks for a picture's texture through this callback, so interface pictures share
  // the scene's texture cache. It reaches into scene, which is declared, and so constructed,
  // before painter.
  explicit Parts(engine::World& owner)
      : world(owner), painter([this](const std::shared_ptr<const engine::Picture>& picture) {
          return static_cast<uint64_t>(scene.TextureOf(picture));
        }) {}
  ~Parts();

  bool Start(const Options& options, std::string& error);
  void Pump(int waitMilliseconds);
  void Handle(const SDL_Event& event);
  void HandleKey(const SDL_KeyboardEvent& key, bool down);
  void HandleMouseButton(const SDL_MouseButtonEvent& button, bool down);
  void HandleFinger(const SDL_TouchFingerEvent& finger, DeviceEvent::Kind kind);
  // Whether a finger's event works the interface rather than the game; it is then given to it.
  bool FingerOnTheInterface(const DeviceEvent& event);
  void SetCursorLocked(bool locked);
  void TakeGraphicsSetting();
  // The window's size: the setting's, else `fallback`.
  glm::ivec2 WindowSize(glm::ivec2 fallback) const;
  // The display's density, where no setting names one: touch targets are sized by it.
  void TakeDisplayDpi();
  bool WantsGles() const;
  // Makes every resource on the graphics card again when the context was lost.
  void RebuildWhenLost();
  // Background and foreground (SDL's app events): the lifecycle, and the sound off while away.
  void SetInBackground(bool away);
  void UpdateMuted();
  // Mouse positions come in window points; the screen is drawn in pixels, more of them on a dense
  // display.
  glm::vec2 ToPixels(int x, int y) const;
  void FitFont(float scale);
  void Draw();
  engine::InputDevices& devices() { return world.Get<engine::InputDevices>(); }

  engine::World& world;
  // Declared before scene and interface because members are destroyed in reverse order: whatever
  // holds OpenGL handles goes before the window does.
  Window window;
  SceneRenderer scene;
  ImGuiRenderer interface;
  UiPainter painter;
  AudioDevice audio;
  engine::RenderList list;
  ImGuiContext* imgui = nullptr;
  Options options;
  bool sdlStarted = false;
  bool running = false;
  bool quit = false;
  bool focused = true;
  bool inBackground = false;
  bool gles = false;
  bool contextReset = false;  // SDL said the graphics device was reset
  int rebuilds = 0;
  bool cursorLocked = false;
  // Zero means that no atlas was built yet. FitFont clamps to at least 0.25, so its first call
  // differs by more than the threshold and does build one.
  float fontScale = 0.0f;
  // The interface font's file as read (nothing until then, or when it cannot be): the atlas is
  // built from these bytes again at each change of size.
  std::optional<std::string> fontBytes;
  bool fontRead = false;
  // Buttons that went down since the last drawn frame. A click whose press and release both arrive
  // between two frames would be missing from held; this shows it to ImGui as down for one frame.
  std::array<bool, 3> pressedThisFrame{};
  std::array<bool, 3> held{};
  // SDL's finger ids mapped to small numbers, which are what DeviceEvent carries as the pointer;
  // an entry lasts from finger down to finger up.
  std::map<SDL_FingerID, int> fingers;
  std::optional<int> interfaceFinger;  // the finger working the interface, by number
  unsigned lastError = 0;
  std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
};

// Without SDL nothing below was made, as Start initialises it first. The ImGui context goes before
// the members do, and its font atlas with it, so the font pointers that painter was given are dead
// from here on.
SdlBackend::Parts::~Parts() {
  if (!sdlStarted) return;
  if (imgui != nullptr) {
    ImGui::DestroyContext(imgui);
  }
  SDL_SetRelativeMouseMode(SDL_FALSE);
}

// Each step needs the ones before it: SDL, the window with its context, the scene's shaders, the
// ImGui context, the font atlas, and then the interface's renderer. A failure up to there returns
// false with the reason in error, whereas missing sound is only a warning.
bool SdlBackend::Parts::Start(const Options& wanted, std::string& error) {
  options = wanted;
  // Fingers are fingers: the interface and the on-screen controls take touches as they are, and no
  // mouse is made up from them (nor touches from the mouse).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  // Set as soon as SDL is up rather than at the end, so that a later step's failure still leads
  // the destructors to shut SDL down.
  sdlStarted = true;
  Window::Options windowOptions;
  windowOptions.title = options.title;
  windowOptions.size = WindowSize(options.size);
  windowOptions.hidden = options.hidden;
  windowOptions.vsync = options.vsync;
  // Either the option or the setting is enough to choose OpenGL ES. The choice is kept because
  // RebuildWhenLost has to start the renderers again for the same API.
  windowOptions.gles = gles = options.gles || WantsGles();
  if (!window.Open(windowOptions, error)) return false;
  if (!scene.Start(gles)) {
    error = "the renderer's shaders do not build (see the error lines above)";
    return false;
  }
  engine::Log::Info("renderer: " + window.versionText());
  TakeGraphicsSetting();
  TakeDisplayDpi();
  world.Get<engine::EffectSystem>().SetSimulating(true);
  imgui = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // With null names, ImGui writes no layout or log file of its own to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // KeyMap holds indices into io.KeysDown, which HandleKey fills by SDL scancode, so these have to
  // be scancodes and not key codes.
  io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
  io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
  io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
  io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
  io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
  io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
  io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
  ImGui::StyleColorsDark();
  const glm::ivec2 size = window.view().size;
  world.Get<engine::Screen>().SetSize(size);
  // The font first: starting the interface's renderer uploads its atlas.
  FitFont(engine::UIElement::InterfaceScale(world, glm::vec2(size)));
  if (!interface.Start(gles)) {
    error = "the interface's shaders do not build (see the error lines above)";
    return false;
  }
  // The reader captures this object, so ~SdlBackend takes it out of the Screen before the parts
  // are destroyed.
  world.Get<engine::Screen>().SetFrameReader(
      [this](engine::FrameImage& out) { return window.ReadLastFrame(out); });
  if (options.audio) {
    std::string audioError;
    // The device is opened only if SDL's audio starts. If that first step fails, audioError is
    // still empty and the warning falls back on SDL's own message.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && audio.Open(audioError)) {
      world.Get<engine::AudioMixer>().SetDeviceAttached(true);
    } else {
      engine::Log::Warning("no sound: " + (audioError.empty() ? std::string(SDL_GetError()) : audioError));
    }
  }
  // Free at first: the player locks it by clicking into the game.
  DeviceEvent freed;
  freed.kind = DeviceEvent::Kind::CursorLocked;
  devices().Report(freed);
  // SDL sends SDL_TEXTINPUT only while text input is on, and Handle fills ImGui's fields from
  // those events.
  SDL_StartTextInput();
  // Discards an error left over from starting up, so that the first Draw does not report it as its
  // own.
  Window::TakeError();
  // Last on purpose: until now FitFont has skipped UploadFonts, because the interface's renderer
  // was not started.
  running = true;
  return true;
}

// A missing setting leaves the quality untouched; an unknown word does the same, with a warning.
// Only Start calls this, so a later change of the setting is not picked up here.
void SdlBackend::Parts::TakeGraphicsSetting() {
  const engine::Settings* settings = world.GetSubsystem<engine::Settings>();
  const std::optional<std::string> wanted =
      settings != nullptr ? settings->GetString(engine::RenderSettings::kSetting) : std::nullopt;
  if (!wanted) return;
  if (const std::optional<engine::GraphicsQuality> quality = engine::RenderSettings::Parse(*wanted)) {
    world.Get<engine::RenderSettings>().SetQuality(*quality);
    return;
  }
  engine::Log::Warning("settings: graphics '" + *wanted + "' is not low, medium or high; high is used");
}

glm::ivec2 SdlBackend::Parts::WindowSize(glm::ivec2 fallback) const {
  const engine::Settings* settings = world.GetSubsystem<engine::Settings>();
  const std::optional<std::string> wanted =
      settings != nullptr ? settings->GetString(engine::Screen::kWindowSizeSetting) : std::nullopt;
  if (!wanted) return fallback;
  int width = 0;
  int height = 0;
  char end = 0;
  // The trailing %c catches leftovers. "1280x720" reads two values and passes, "1280x720p" reads
  // three and is refused, and "1280" reads one. Sizes outside 160x120 to 16384x16384 are refused
  // too, and the fallback is used.
  if (std::sscanf(wanted->c_str(), "%dx%d%c", &width, &height, &end) == 2 && width >= 160 && height >= 120 &&
      width <= 16384 && height <= 16384)
    return {width, height};
  engine::Log::Warning("settings: windowSize '" + *wanted + "' is not WIDTHxHEIGHT in pixels; " +
                       std::to_string(fallback.x) + "x" + std::to_string(fallback.y) + " is used");
  return fallback;
}

// A positive setting wins, so the display is not asked; a missing, zero or negative one counts as
// none. The window has to be open, since the question goes to the display it is on. If SDL has no
// answer, the Screen keeps the density it had.
void SdlBackend::Parts::TakeDisplayDpi() {
  const engine::Settings* settings = world.GetSubsystem<engine::Settings>();
  if (settings != nullptr && settings->GetNumber(engine::Screen::kDpiSetting).value_or(0.0) > 0.0) return;
  float diagonal = 0.0f;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window.handle()), &diagonal, nullptr, nullptr) != 0) return;
  world.Get<engine::Screen>().SetDpi(diagonal);
}

// Asked before the window opens, because the kind of context is fixed when it is created. Without
// the setting, or with an unknown word, the answer is desktop OpenGL.
bool SdlBackend::Parts::WantsGles() const {
  const engine::Settings* settings = world.GetSubsystem<engine::Settings>();
  const std::optional<std::string> wanted =
      settings != nullptr ? settings->GetString(engine::RenderSettings::kRendererSetting) : std::nullopt;
  if (!wanted) return false;
  if (const std::optional<engine::GraphicsApi> api = engine::RenderSettings::ParseApi(*wanted))
    return *api == engine::GraphicsApi::OpenGlEs;
  engine::Log::Warning("settings: renderer '" + *wanted + "' is not gl or gles; gl is used");
  return false;
}

void SdlBackend::Parts::RebuildWhenLost() {
  if (!contextReset && !window.ContextLost()) return;
  contextReset = false;
  engine::Log::Warning(
      "renderer: the graphics context was lost; everything on the graphics card is made again");
  // The old handles are forgotten, not freed: a new context may give out the same numbers again,
  // and deleting an old one would then hit a new object.
  scene.Forget();
  interface.Forget();
  std::string error;
  // The order matters, and || keeps it: the renderers are started only once there is a context to
  // build in, and the first failure stops the rest.
  if (!window.TakeNewContext(error) || !scene.Start(gles) || !interface.Start(gles)) {
    engine::Log::Error("renderer: the graphics cannot be made again (" +
                       (error.empty() ? std::string("see the error lines above") : error) +
                       "); nothing more is drawn");
    // From here on started() is false, and no more events are pumped or frames drawn.
    // quitRequested() is not set by this, so the caller has to notice the stop itself.
    running = false;
    return;
  }
  ++rebuilds;
}

void SdlBackend::Parts::SetInBackground(bool away) {
  // SDL announces each change twice, before and after it; the second call finds the state already
  // set and does nothing.
  if (away == inBackground) return;
  inBackground = away;
  engine::AppLifecycle& lifecycle = world.Get<engine::AppLifecycle>();
  if (away) {
    // Coming back does not lock the cursor again; that takes a new request through InputDevices.
    SetCursorLocked(false);
    lifecycle.EnterBackground();
  } else {
    lifecycle.EnterForeground();
  }
  UpdateMuted();
}

// Either reason is enough to mute, so both callers recompute from the two flags. Regaining focus
// while still in the background, for instance, leaves the sound off.
void SdlBackend::Parts::UpdateMuted() {
  world.Get<engine::AudioMixer>().SetMuted(!focused || inBackground);
}

void SdlBackend::Parts::FitFont(float scale) {
  // A scale that is not finite counts as 1. Changes under 0.05 from the last built scale are
  // ignored, so dragging a window's edge does not rebuild the atlas at every step.
  scale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 4.0f);
  if (std::abs(scale - fontScale) < 0.05f) return;
  fontScale = scale;
  ImGuiIO& io = ImGui::GetIO();
  // This frees the old fonts, and the painter still holds pointers to them until SetFonts below.
  // Nothing may paint in between.
  io.Fonts->Clear();
  ImFont* font = nullptr;
  std::string error;
  if (!fontRead) {
    // Marked before the attempt, so a file that cannot be read is tried once and not again at
    // every change of size.
    fontRead = true;
    fontBytes = engine::ContentFile::ReadBytes(options.font, error);
  }
  std::vector<ImFont*> sizes;
  if (fontBytes && fontBytes->size() <= static_cast<size_t>(INT_MAX)) {
    for (const float size : kFontSizes) {
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;  // fontBytes keeps them
      const float pixels = std::min(std::round(size * scale), kLargestBakedFont);
      ImFont* made = io.Fonts->AddFontFromMemoryTTF(fontBytes->data(), static_cast<int>(fontBytes->size()),
                                                    pixels, &config);
      // A size that fails is left out and the others are still used. Only when the main size is
      // missing does the built-in font replace them all.
      if (made == nullptr) continue;
      sizes.push_back(made);
      if (size == kFontSize) font = made;
    }
  }
  if (font == nullptr) {
    sizes.clear();
    engine::Log::Warning("the interface font " + options.font.string() + " cannot be read" +
                         (error.empty() ? std::string() : " (" + error + ")") +
                         "; the built-in font is used");
    ImFontConfig config;
    // The built-in font is never smaller than 13 pixels: a scale of 0.5 gives 13, and a scale of 1
    // gives 19.5, rounded to 20.
    config.SizePixels = std::round(13.0f * std::max(1.0f, scale * 1.5f));
    font = io.Fonts->AddFontDefault(&config);
    sizes.push_back(font);
  }
  painter.SetFonts(std::move(sizes), font);
  // During Start the interface's renderer uploads the atlas itself; after that, each rebuilt atlas
  // has to be sent from here.
  if (running) interface.UploadFonts();
}

glm::vec2 SdlBackend::Parts::ToPixels(int x, int y) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.handle(), &width, &height);
  // With a window of 1000 x 1000 points, a drawable of 2000 x 2000 pixels and a view origin of (0,
  // 437), the point (500, 500) becomes (1000, 563). The floor of 1 avoids dividing by a window
  // size of zero. A point in the bars beside the view comes out negative or beyond its size.
  const glm::vec2 scale =
      glm::vec2(window.drawableSize()) / glm::max(glm::vec2(width, height), glm::vec2(1.0f));
  return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale - glm::vec2(window.view().origin);
}

void SdlBackend::Parts::SetCursorLocked(bool locked) {
  // Reports go out on changes only, so callers may ask for the state they want without checking it
  // first.
  if (locked == cursorLocked) return;
  cursorLocked = locked;
  SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
  if (!locked) {
    // The interface sees the pointer where it is at once, before it moves.
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    const glm::vec2 at = ToPixels(x, y);
    ImGui::GetIO().MousePos = ImVec2(at.x, at.y);
  }
  DeviceEvent event;
  event.kind = DeviceEvent::Kind::CursorLocked;
  event.locked = locked;
  devices().Report(event);
}

void SdlBackend::Parts::HandleKey(const SDL_KeyboardEvent& key, bool down) {
  ImGuiIO& io = ImGui::GetIO();
  // ImGui's KeysDown has 512 entries, and the test keeps the index within them. This and the
  // modifiers come before the returns below, so ImGui hears of keys the game does not.
  if (key.keysym.scancode < 512) io.KeysDown[key.keysym.scancode] = down;
  const SDL_Keymod mods = SDL_GetModState();
  io.KeyCtrl = (mods & KMOD_CTRL) != 0;
  io.KeyShift = (mods & KMOD_SHIFT) != 0;
  io.KeyAlt = (mods & KMOD_ALT) != 0;
  // The game gets one KeyDown per press, however long the key is held.
  if (down && key.repeat != 0) return;
  if (down && (key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (mods & KMOD_ALT) != 0))) {
    window.ToggleFullscreen();
    return;
  }
  // Typing into a field is not playing: only releases reach the game then, so nothing stays held.
  if (down && io.WantTextInput) return;
  DeviceEvent event;
  event.kind = down ? DeviceEvent::Kind::KeyDown : DeviceEvent::Kind::KeyUp;
  event.name = SDL_GetKeyName(key.keysym.sym);
  event.code = KeyCode(key.keysym.sym, key.keysym.scancode);
  devices().Report(event);
}

void SdlBackend::Parts::HandleMouseButton(const SDL_MouseButtonEvent& button, bool down) {
  // A copy of a touch (where the platform makes them anyway): the finger itself was handled.
  if (button.which == SDL_TOUCH_MOUSEID) return;
  const int index = ImGuiMouseButton(button.button);
  ImGuiIO& io = ImGui::GetIO();
  // While the cursor is free, ImGui gets the button state and the left button also acts as a
  // pointer for the game. While it is locked, the game alone gets the button, by name.
  if (!cursorLocked && index >= 0) {
    const glm::vec2 at = ToPixels(button.x, button.y);
    io.MousePos = ImVec2(at.x, at.y);
    held[static_cast<size_t>(index)] = down;
    if (down) pressedThisFrame[static_cast<size_t>(index)] = true;
  }
  DeviceEvent event;
  if (cursorLocked) {
    const char* name = MouseButtonName(button.button);
    if (name == nullptr) return;
    event.kind = down ? DeviceEvent::Kind::MouseButtonDown : DeviceEvent::Kind::MouseButtonUp;
    event.name = name;
    devices().Report(event);
    return;
  }
  if (button.button != SDL_BUTTON_LEFT) return;
  // Asked at the press itself: the painting before it may have seen no pointer (a cursor freed a
  // moment ago, with no motion since).
  if (down && UiPainter::TakesPointerAt(world, ToPixels(button.x, button.y),
                                        glm::vec2(world.Get<engine::Screen>().size())))
    return;
  event.kind = down ? DeviceEvent::Kind::PointerDown : DeviceEvent::Kind::PointerUp;
  event.pointer = DeviceEvent::kMousePointer;
  event.position = ToPixels(button.x, button.y);
  devices().Report(event);
}

void SdlBackend::Parts::HandleFinger(const SDL_TouchFingerEvent& finger, DeviceEvent::Kind kind) {
  auto found = fingers.find(finger.fingerId);
  if (found == fingers.end()) {
    // A move or release of a finger whose press was not seen has no number and is ignored.
    if (kind != DeviceEvent::Kind::PointerDown) return;
    // Takes the lowest free number: with 0 and 1 down, lifting 0 makes the next finger 0 again,
    // while 1 keeps its number.
    int number = 0;
    while (
        std::any_of(fingers.begin(), fingers.end(), [&](const auto& each) { return each.second == number; }))
      ++number;
    found = fingers.emplace(finger.fingerId, number).first;
  }
  const glm::vec2 size(window.drawableSize());
  DeviceEvent event;
  event.kind = kind;
  event.pointer = found->second;
  // SDL gives finger positions as fractions of the window, so they are scaled by the drawable
  // size, not by points: 0.5 across 2000 pixels is 1000, less the view's origin.
  event.position = glm::vec2(finger.x, finger.y) * size - glm::vec2(window.view().origin);
  if (FingerOnTheInterface(event)) {
    if (kind == DeviceEvent::Kind::PointerUp) fingers.erase(found);
    return;
  }
  devices().Report(event);
  // Erased only after the report, so the release still carries the finger's number.
  if (kind == DeviceEvent::Kind::PointerUp) fingers.erase(found);
}

bool SdlBackend::Parts::FingerOnTheInterface(const DeviceEvent& event) {
  // One finger at a time works the interface (a button, a slider, a field), as the mouse does: the
  // first to go down on one, until it goes up. Other fingers go on holding the on-screen controls.
  const bool down = event.kind == DeviceEvent::Kind::PointerDown;
  if (interfaceFinger) {
    // While one finger works the interface, another that goes down on a button is handed to the
    // game instead.
    if (event.pointer != *interfaceFinger) return false;
  } else if (!down || !UiPainter::TakesPointerAt(world, event.position,
                                                 glm::vec2(world.Get<engine::Screen>().size()))) {
    return false;
  }
  ImGui::GetIO().MousePos = ImVec2(event.position.x, event.position.y);
  if (down) {
    interfaceFinger = event.pointer;
    held[0] = pressedThisFrame[0] = true;
  } else if (event.kind == DeviceEvent::Kind::PointerUp) {
    interfaceFinger.reset();
    held[0] = false;
  }
  return true;
}

void SdlBackend::Parts::Handle(const SDL_Event& event) {
  ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused = false;
        // Regaining focus does not lock the cursor again, so a player who switches away finds it
        // free on return.
        SetCursorLocked(false);
        UpdateMuted();
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused = true;
        UpdateMuted();
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        quit = true;
      }
      break;
    // A phone's activity paused and resumed (SDL sends both events of each; the first one acts).
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetInBackground(true);
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      SetInBackground(false);
      break;
    case SDL_APP_TERMINATING:
      quit = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Only noted here; the rebuilding waits for the next Draw, which does it before touching any
      // OpenGL object.
      contextReset = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key, event.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      io.AddInputCharactersUTF8(event.text.text);
      break;
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      const glm::vec2 at = ToPixels(event.motion.x, event.motion.y);
      if (!cursorLocked) io.MousePos = ImVec2(at.x, at.y);
      DeviceEvent motion;
      // A locked cursor has no useful position, so the game gets SDL's relative motion, unscaled.
      // A free one gives a position in view pixels, reported even over the interface.
      if (cursorLocked) {
        motion.kind = DeviceEvent::Kind::MouseMotion;
        motion.delta =
            glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
      } else {
        motion.kind = DeviceEvent::Kind::PointerMove;
        motion.pointer = DeviceEvent::kMousePointer;
        motion.position = at;
      }
      devices().Report(motion);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      // Added up because several wheel events can come before one frame. ImGui gets every one, the
      // game only those made while the interface does not hold the pointer.
      io.MouseWheel += static_cast<float>(event.wheel.y);
      if (painter.pointerTaken()) break;
      DeviceEvent scroll;
      scroll.kind = DeviceEvent::Kind::Scroll;
      scroll.delta = glm::vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y));
      devices().Report(scroll);
      break;
    }
    case SDL_FINGERDOWN:
      HandleFinger(event.tfinger, DeviceEvent::Kind::PointerDown);
      break;
    case SDL_FINGERMOTION:
      HandleFinger(event.tfinger, DeviceEvent::Kind::PointerMove);
      break;
    case SDL_FINGERUP:
      HandleFinger(event.tfinger, DeviceEvent::Kind::PointerUp);
      break;
    default:
      break;
  }
}

void SdlBackend::Parts::Pump(int waitMilliseconds) {
  SDL_Event event;
  // Only the first event is waited for; the loop then drains whatever else is queued. With a wait
  // of 0 this line is skipped and the call does not block.
  if (waitMilliseconds > 0 && SDL_WaitEventTimeout(&event, waitMilliseconds) != 0) Handle(event);
  while (SDL_PollEvent(&event) != 0)
    Handle(event);
  // Looked at after the events, so the request meets the latest focus. A wish to lock while
  // unfocused becomes a release, not a lock kept for later.
  if (const std::optional<bool> wish = devices().TakeCursorLockRequest()) SetCursorLocked(*wish && focused);
}

void SdlBackend::Parts::Draw() {
  RebuildWhenLost();
  if (!running) return;
  // The game's view: the window, or its 16:9 band when the window is narrower (letterboxed).
  const glm::ivec2 size = window.view().size;
  engine::Screen& screen = world.Get<engine::Screen>();
  screen.SetSize(size);
  // Has to come before NewFrame, because ImGui locks its font atlas while a frame is being built.
  FitFont(engine::UIElement::InterfaceScale(world, glm::vec2(size)));

  const GLuint framebuffer = window.BeginFrame();
  if (UiPainter::CoversTheScreen(world, glm::vec2(size))) {
    // A menu's opaque backdrop hides the scene: drawing it would cost a frame's worth for nothing.
    scene.Clear(framebuffer, size.x, size.y);
  } else {
    engine::RenderCollector::Collect(world, screen.aspect(), list);
    scene.Draw(list, framebuffer, size.x, size.y);
  }

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
  const auto now = std::chrono::steady_clock::now();
  // ImGui requires a time step above zero, which two frames within one tick of the clock would not
  // give.
  io.DeltaTime = std::max(1e-4f, std::chrono::duration<float>(now - lastFrame).count());
  lastFrame = now;
  for (size_t i = 0; i < held.size(); ++i) {
    io.MouseDown[i] = held[i] || pressedThisFrame[i];
    pressedThisFrame[i] = false;
  }
  // ImGui reads this position as no mouse at all, so nothing is hovered while the cursor is
  // locked.
  if (cursorLocked) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  ImGui::NewFrame();
  painter.Paint(world, glm::vec2(size));
  ImGui::Render();
  // Bound again because the scene also draws into its shadow map's framebuffer; the interface must
  // land on the frame's target.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  interface.Draw(*ImGui::GetDrawData(), size.x, size.y);
  window.Present();
  lastError = Window::TakeError();
  if (lastError != 0)
    engine::Log::Error("renderer: OpenGL error " + std::to_string(lastError) + " in a frame");

  // Sound is queued once per drawn frame, so none is queued while Render skips drawing in the
  // background.
  if (engine::AudioMixer* mixer = world.GetSubsystem<engine::AudioMixer>()) audio.Queue(mixer->TakeMixed());
}

SdlBackend::SdlBackend(engine::World& world) : world_(world), parts_(std::make_unique<Parts>(world)) {}

// The world outlives this object, so what it was given is taken back first; a subsystem that is
// not there is skipped. Then the parts go, whose destructor still calls SDL, and SDL's subsystems
// last. The flag is copied out because it dies with the parts.
SdlBackend::~SdlBackend() {
  if (engine::Screen* screen = world_.GetSubsystem<engine::Screen>()) screen->SetFrameReader({});
  if (engine::EffectSystem* effects = world_.GetSubsystem<engine::EffectSystem>())
    effects->SetSimulating(false);
  if (engine::AudioMixer* mixer = world_.GetSubsystem<engine::AudioMixer>()) mixer->SetDeviceAttached(false);
  const bool sdlStarted = parts_->sdlStarted;
  parts_.reset();
  if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO);
}

bool SdlBackend::Start(const Options& options, std::string& error) {
  // Starting twice is harmless: the second call succeeds at once and its options are ignored.
  if (parts_->running) return true;
  world_.Get<engine::ContentFileSystem>();  // the font comes from the world's content
  return parts_->Start(options, error);
}

bool SdlBackend::started() const {
  return parts_->running;
}

// Once set by SDL_QUIT, the window's close button or the system ending the app, this stays true;
// nothing here resets it.
bool SdlBackend::quitRequested() const {
  return parts_->quit;
}

bool SdlBackend::focused() const {
  return parts_->focused && !parts_->inBackground;
}

bool SdlBackend::gles() const {
  return parts_->gles;
}

int SdlBackend::graphicsRebuilds() const {
  return parts_->rebuilds;
}

std::string SdlBackend::graphicsVersion() const {
  return parts_->running ? parts_->window.versionText() : std::string();
}

// Returns at once when the backend is not running, so a caller that relies on this wait to pace
// its loop has to check started().
void SdlBackend::WaitForEvents(int milliseconds) {
  if (parts_->running) parts_->Pump(milliseconds);
}

// Zero means unknown: not running, no answer from SDL, or a display mode that names no rate.
// Callers must not divide by it unchecked.
int SdlBackend::refreshRate() const {
  if (!parts_->running) return 0;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(parts_->window.handle(), &mode) != 0) return 0;
  return mode.refresh_rate;
}

size_t SdlBackend::drawCalls() const {
  return parts_->scene.drawCalls();
}

size_t SdlBackend::triangles() const {
  return parts_->scene.triangles();
}

size_t SdlBackend::textureBytes() const {
  return parts_->scene.textureBytes();
}

unsigned SdlBackend::lastGlError() const {
  return parts_->lastError;
}

// The events come first, so the painter's actions run with this frame's input already reported.
// The world passed in is not used; the parts keep the one given at construction.
void SdlBackend::BeginFrame(engine::World&) {
  if (!parts_->running) return;
  parts_->Pump(0);
  parts_->painter.RunActions();
}

void SdlBackend::Render(engine::World&) {
  // Nothing is drawn in the background: a phone takes the surface away.
  if (parts_->running && !parts_->inBackground) parts_->Draw();
}

}  // namespace platform
