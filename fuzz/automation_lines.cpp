// Automation request lines, as the program answers them: a small scene of the things requests reach
// (texts, buttons with event lists, a field, a slider, a hidden object, a nested path, a camera and
// a light, a shipped template's instance) is loaded, and each line of the input is one request to
// the automation interface. Every answer must be one line of JSON, an object whose "ok" says whether
// the request was carried out, and a screenshot answered ok is a regular file in its folder, with
// nothing else there written over.
//
// One world serves the whole run, and each input starts from the same state: the persistent objects
// gone, the preferences and the input rig cleared and the scene loaded again. A world of its own for
// each input, with the whole main menu loaded into it (its characters' templates above all), held
// the target to a few inputs a second; the menu's own code is reached by the content targets.
//
// Screenshot paths are taken inside a sandbox folder, whatever they name (leading slashes and ".."
// dropped), so that the write's checks are met with real paths: the sandbox holds a FIFO, a folder
// and a link to a file elsewhere, and what an input wrote there is removed before the next. A step
// runs at most a few frames, so that an input stays quick.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/skirmish/Automation.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "kits/touch/InputState.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kMostFrames = 5;

constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -5]},
   "components": [{"type": "Camera", "fields": {"backgroundColor": "#1d2430"}}]},
  {"name": "Light", "transform": {"rotation": [35, 20, 0]}, "components": [{"type": "Light"}]},
  {"name": "Crate", "template": "Templates/Level/Crate", "transform": {"position": [0, 0, 3]}},
  {"name": "Canvas", "components": [{"type": "Image", "fields": {"color": "#18202cff"}}], "children": [
    {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"text": "waiting"}}]},
    {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
      {"object": "label", "component": "Text", "call": "SetText", "argument": "clicked"},
      {"object": "hidden", "call": "SetActive", "argument": true}]}}]},
    {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false}}]},
    {"name": "Name", "components": [{"type": "InputField", "fields": {"text": "Ada"}}]},
    {"name": "Volume", "components": [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 5}}]},
    {"id": "hidden", "name": "Hidden", "active": false, "components": [{"type": "Button"}]},
    {"name": "Panel", "children": [{"name": "Inner", "children": [
      {"name": "Deep", "tag": "Finish", "components": [{"type": "Text", "fields": {"text": "deep"}}]}]}]}
  ]}
]})";

// The sandbox's odd files: a screenshot over any of them is refused and leaves it as it was.
class Sandbox {
 public:
  Sandbox() {
    const fs::path root = folder_.path();
    WriteText(Target(), "kept");
    if (mkfifo((root / "fifo.png").c_str(), 0600) != 0) std::abort();
    fs::create_directory(root / "folder.png");
    fs::create_symlink(Target(), root / "link.png");
  }

  // Removes what the last input wrote; the odd files stay.
  void Clear() const {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path(), ignored)) {
      const std::string name = entry.path().filename().string();
      if (name == "fifo.png" || name == "link.png") continue;
      if (name == "folder.png") {
        for (const fs::directory_entry& inside : fs::directory_iterator(entry.path(), ignored))
          fs::remove_all(inside.path(), ignored);
        continue;
      }
      fs::remove_all(entry.path(), ignored);
    }
  }

  // The request's path, inside the sandbox.
  fs::path Inside(const std::string& requested) const {
    fs::path inside = folder_.path();
    for (const fs::path& part : fs::path(requested).relative_path()) {
      if (part != ".." && part != "." && !part.empty()) inside /= part;
    }
    return inside;
  }

  // Aborts when a screenshot answered ok is no regular file, or an odd file was written over.
  void Check(const fs::path& shot, bool answeredOk, const std::string& request) const {
    const fs::path root = folder_.path();
    std::error_code ignored;
    if (answeredOk && fs::symlink_status(shot, ignored).type() != fs::file_type::regular)
      Fail("a screenshot answered ok that is no regular file", request);
    if (fs::symlink_status(root / "fifo.png", ignored).type() != fs::file_type::fifo ||
        !fs::is_directory(fs::symlink_status(root / "folder.png", ignored)) ||
        !fs::is_symlink(root / "link.png", ignored) || ReadText(Target()) != "kept")
      Fail("a screenshot wrote over a file that is not a regular one", request);
  }

  [[noreturn]] static void Fail(const char* what, const std::string& request) {
    std::fprintf(stderr, "automation: %s\nrequest: %s\n", what, request.c_str());
    std::abort();
  }

 private:
  static void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
  static std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // What the link names: outside the sandbox, where no screenshot path leads.
  fs::path Target() const { return elsewhere_.path() / "target.png"; }

  fuzz::ScratchFolder folder_;
  fuzz::ScratchFolder elsewhere_;
};

// The content with the scene first in the build, its world and the sandbox of the whole run, torn
// down at its end (which checks, as every test world's teardown does, that no static event keeps a
// handler).
struct Run {
  Run() {
    content.Replace("Scenes/" + std::string(fuzz::FuzzContent::kScene) + ".json", kScene);
    // A small screen: a screenshot's picture is encoded whole, and the write's checks are the same.
    world->Get<engine::Screen>().SetSize({64, 36});
  }

  fuzz::FuzzContent content;
  fuzz::FuzzWorld world{content.Options()};
  Sandbox sandbox;

  void Begin() {
    if (world->Get<engine::Scenes>().LoadSceneNow(fuzz::FuzzContent::kScene) == nullptr) std::abort();
  }
  // Back to the state before Begin, in the same input: what an input made is freed within it, so
  // that the fuzzer's leak check (which runs whenever an input frees less than it takes) stays
  // quiet.
  void End() {
    while (world->sceneCount() > 0)
      world->UnloadScene(world->scene(world->sceneCount() - 1));
    engine::Scene& persistent = world->persistentScene();
    while (persistent.rootCount() > 0)
      world->DestroyImmediate(persistent.root(persistent.rootCount() - 1));
    world->Get<engine::Preferences>().DeleteAll();
    world->Get<touch::InputState>().ResetButtons();
    world->Get<touch::InputState>().ResetAxes();
    // The end of a frame frees what was unloaded and destroyed.
    fuzz::RunFrames(*world, 1);
    sandbox.Clear();
  }
};

Run& TheRun() {
  static Run run;
  return run;
}

// The line as it is answered: with the screenshot path inside the sandbox and the frame count tamed,
// when it is a request that has them; otherwise as it came. `shot` is the screenshot's path, if any.
std::string Tamed(const std::string& line, const Sandbox& sandbox, fs::path& shot) {
  nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
  shot.clear();
  if (!request.is_object()) return line;
  bool changed = false;
  if (request.contains("op") && request["op"] == "screenshot" && request.contains("path") &&
      request["path"].is_string()) {
    shot = sandbox.Inside(request["path"].get<std::string>());
    request["path"] = shot.string();
    changed = true;
  }
  if (request.contains("frames") && request["frames"].is_number_integer() &&
      request["frames"].get<int64_t>() > kMostFrames && request["frames"].get<int64_t>() <= 100000) {
    request["frames"] = kMostFrames;
    changed = true;
  }
  return changed ? request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : line;
}

[[noreturn]] void Lie(const char* what, const std::string& line, const std::string& answer) {
  std::fprintf(stderr, "automation answered %s\nrequest: %s\nanswer: %s\n", what, line.c_str(),
               answer.c_str());
  std::abort();
}

// Answers each line of the input, and checks each answer.
void Answer(Run& run, std::string_view input) {
  app::Automation automation(*run.world);
  while (!input.empty() && !automation.quitRequested()) {
    const size_t end = input.find('\n');
    const std::string line(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    // The program skips blank lines.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    fs::path shot;
    const std::string request = Tamed(line, run.sandbox, shot);
    const std::string answer = automation.Answer(request);
    if (answer.find('\n') != std::string::npos) Lie("on more than one line", request, answer);
    const nlohmann::json read = nlohmann::json::parse(answer, nullptr, false);
    if (!read.is_object() || !read.contains("ok") || !read["ok"].is_boolean())
      Lie("without \"ok\"", request, answer);
    if (!shot.empty()) run.sandbox.Check(shot, read["ok"] == true, request);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& run = TheRun();
  run.Begin();
  Answer(run, std::string_view(reinterpret_cast<const char*>(data), size));
  run.End();
  return 0;
}
