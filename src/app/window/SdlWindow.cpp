#include "app/window/SdlWindow.hpp"

#include <string>

#include "engine/scene/World.hpp"

// The module's one entry point: the back end joins the world's frame, then opens its window. One
// that cannot open stays in the world, idle.
extern "C" app::WindowBackEnd* skirmish_open_window(engine::World& world, std::string& error) {
  auto& backend = world.ReplaceSubsystem<platform::SdlBackend>(world);
  if (!backend.Start(platform::SdlBackend::Options{}, error)) return nullptr;
  return new app::SdlWindow(backend);
}
