#pragma once

#include <memory>
#include <string>

namespace engine {
class World;
}

namespace app {

// The window a run is shown in, as the program sees it: the desktop back end (src/app/window: the
// window with its renderer, the interface, the input devices and the sound, plugged into the world's
// frame). The program asks for it only for a windowed run, so that a headless run never maps SDL,
// OpenGL and the many libraries they bring: it is a module (Identity::FindWindowModule) loaded then,
// or, in a build that links it in (SKIRMISH_WINDOW_MODULE off: a phone's app), the same entry point
// called directly.
//
//   std::unique_ptr<WindowBackEnd> window = WindowBackEnd::Open(world, error);
//   if (!window) ...  // no module, a broken one, no display: run headless instead
class WindowBackEnd {
 public:
  // What the module's one entry point is called and does: opens the window for `world` and hands
  // it over, or gives null with `error` saying why.
  static constexpr const char* kEntryPoint = "skirmish_open_window";
  using EntryPoint = WindowBackEnd* (*)(engine::World& world, std::string& error);

  // The window for `world`, open; null, with `error` saying why, when the back end cannot be had
  // (not there, or broken) or cannot open a window (no display, no usable OpenGL). The window must
  // go before the world.
  static std::unique_ptr<WindowBackEnd> Open(engine::World& world, std::string& error);

  virtual ~WindowBackEnd() = default;

  // The player closed the window.
  virtual bool quitRequested() const = 0;
  // The window has the keyboard focus: the game runs only then.
  virtual bool focused() const = 0;
  // Takes in what the devices did without running a frame (while paused by a lost focus), waiting
  // up to `milliseconds` for something to happen.
  virtual void WaitForEvents(int milliseconds) = 0;
  // The display's refresh rate in frames a second, 0 when it is not known.
  virtual int refreshRate() const = 0;
};

}  // namespace app

// The entry point itself, by the name kEntryPoint gives (C linkage, so that it can be looked up).
extern "C" app::WindowBackEnd* skirmish_open_window(engine::World& world, std::string& error);
