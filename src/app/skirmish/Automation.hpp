#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Log.hpp"

namespace engine {
class World;
}
namespace touch {
class ScriptedInput;
}

namespace app {

// The automation interface: one JSON request in, one JSON answer out, for scripts and black-box
// tests that drive the game. Every answer has "ok"; a failed request answers {"ok": false, "error":
// why} and the game goes on; a request's "id", when given, comes back in its answer. Requests, by
// "op":
//   list                         the objects of every scene, with their paths and components
//   get    path component field  a field's value as content writes it
//   text   path                  the text of a Text or InputField
//   press / release / tap button a named button of the input rig (refused for a name it has not)
//   axis   name value            a named axis
//   cursor locked                the cursor locked (mouse look) or free, as the rig reads it
//   click  path                  clicks the Button at path
//   call   path component call argument  calls a registered operation, as an event list does
//   step   frames                runs frames (1 to 100000) of 1/60 s
//   log                          the log lines written since the last log request
//   screenshot path              captures the screen as a PNG file
//   quit                         ends the session
// An object path is the names from a root down, joined by '/' ("Canvas/Menu/Play"), looked up in the
// active scene first, then the others and the persistent scene; "scene" narrows it to one scene.
class Automation {
 public:
  // `stopRequested`, asked between the frames of a step, cuts a long step short when the program is
  // told to quit; the answer then counts the frames that ran.
  explicit Automation(engine::World& world, std::function<bool()> stopRequested = {});
  ~Automation();
  Automation(const Automation&) = delete;
  Automation& operator=(const Automation&) = delete;

  // The answer to one request line, on one line.
  std::string Answer(const std::string& line);
  bool quitRequested() const { return quit_; }
  int framesRun() const { return frames_; }

 private:
  nlohmann::json Handle(const nlohmann::json& request);
  // A button of the input rig: one the key bindings feed (the on-screen controls and the menus'
  // buttons feed the same names).
  bool KnownButton(const std::string& name) const;
  nlohmann::json List() const;
  nlohmann::json Get(const nlohmann::json& request) const;
  nlohmann::json TextOf(const nlohmann::json& request) const;
  nlohmann::json Click(const nlohmann::json& request) const;
  nlohmann::json Call(const nlohmann::json& request) const;
  nlohmann::json Step(const nlohmann::json& request);
  nlohmann::json LogLines();
  nlohmann::json Screenshot(const nlohmann::json& request) const;

  engine::World& world_;
  std::function<bool()> stopRequested_;
  std::unique_ptr<touch::ScriptedInput> input_;
  engine::Log::Capture log_;
  int frames_ = 0;
  bool quit_ = false;
};

}  // namespace app
