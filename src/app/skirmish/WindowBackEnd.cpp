#include "app/skirmish/WindowBackEnd.hpp"

#if !SKIRMISH_WINDOW_LINKED
#include <dlfcn.h>

#include <filesystem>
#include <optional>

#include "app/skirmish/Identity.hpp"
#endif

namespace app {
namespace {

#if SKIRMISH_WINDOW_LINKED
WindowBackEnd::EntryPoint FindEntryPoint(std::string&) {
  return &skirmish_open_window;
}
#else
// Loads the module beside the program or in its install and finds its entry point; null, with
// `error`, when either fails (a module that needs what this program lacks fails here, whole).
WindowBackEnd::EntryPoint FindEntryPoint(std::string& error) {
  const std::optional<std::filesystem::path> module =
      Identity::FindWindowModule(Identity::ProgramFile(), error);
  if (!module) return nullptr;
  // The module stays in memory to the end of the process once loaded, after its handle is closed:
  // the window it makes lives in the world until the teardown, and SDL and the graphics driver leave
  // handlers of theirs to run at exit.
  void* handle = dlopen(module->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    error = "the window back end cannot be loaded: " + std::string(dlerror());
    return nullptr;
  }
  void* entry = dlsym(handle, WindowBackEnd::kEntryPoint);
  if (entry == nullptr)
    error = "the window back end " + module->string() + " has no " + WindowBackEnd::kEntryPoint;
  dlclose(handle);
  return reinterpret_cast<WindowBackEnd::EntryPoint>(entry);
}
#endif

}  // namespace

std::unique_ptr<WindowBackEnd> WindowBackEnd::Open(engine::World& world, std::string& error) {
  const EntryPoint open = FindEntryPoint(error);
  if (open == nullptr) return nullptr;
  return std::unique_ptr<WindowBackEnd>(open(world, error));
}

}  // namespace app
