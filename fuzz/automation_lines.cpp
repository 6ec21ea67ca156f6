// Automation request lines, as the program answers them: the main menu is loaded and each line of
// the input is one request to the automation interface. Every answer must be one line of JSON, an
// object whose "ok" says whether the request was carried out. Screenshots go to a scratch folder
// whatever path a line names, and a step runs at most a few frames, so that an input stays quick and
// writes nothing outside.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/skirmish/Automation.hpp"
#include "engine/content/Scenes.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"

namespace {

constexpr int64_t kMostFrames = 5;

const fuzz::ScratchFolder& Scratch() {
  static const fuzz::ScratchFolder folder;
  return folder;
}

// The line as it is answered: with the screenshot path and the frame count tamed, when it is a
// request that has them; otherwise as it came.
std::string Tamed(const std::string& line) {
  nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
  if (!request.is_object()) return line;
  bool changed = false;
  if (request.contains("op") && request["op"] == "screenshot" && request.contains("path")) {
    request["path"] = (Scratch().path() / "shot.png").string();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzWorld world;
  if (world->Get<engine::Scenes>().LoadSceneNow("MainMenu") == nullptr) std::abort();
  app::Automation automation(*world);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty() && !automation.quitRequested()) {
    const size_t end = input.find('\n');
    const std::string line(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    // The program skips blank lines.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string request = Tamed(line);
    const std::string answer = automation.Answer(request);
    if (answer.find('\n') != std::string::npos) Lie("on more than one line", request, answer);
    const nlohmann::json read = nlohmann::json::parse(answer, nullptr, false);
    if (!read.is_object() || !read.contains("ok") || !read["ok"].is_boolean())
      Lie("without \"ok\"", request, answer);
  }
  return 0;
}
