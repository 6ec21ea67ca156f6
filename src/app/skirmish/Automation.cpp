/*
 * Carries out requests on a running world, one line of JSON in and one line out. Answer parses a
 * request, passes it to Handle, which chooses by "op", and turns the exceptions of either step
 * into an error answer. Objects are named by slash-separated paths, which List gives out and Find
 * resolves again. In this code the world advances only in Step, by frames of fixed length, while
 * the other requests act between frames.
 */
#include "app/skirmish/Automation.hpp"

#include <any>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/content/ContentContext.hpp"
#include "engine/content/Resources.hpp"
#include "engine/core/Text.hpp"
#include "engine/reflect/OperationInfo.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIOrder.hpp"
#include "kits/touch/InputBindings.hpp"
#include "kits/touch/ScriptedInput.hpp"
#include "protocol/JsonReader.hpp"

namespace app {
namespace {

using nlohmann::json;

// Bounds one step request: 100000 frames of 1/60 second are about 1667 seconds of ticks.
constexpr int kMaxStep = 100000;
constexpr float kFrameSeconds = 1.0f / 60;

// A request that cannot be carried out: its message becomes the error answer.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Here number_float stands for any number, since the parser gives 1 an integer type that an exact
// comparison would refuse; other kinds must match exactly. The result refers into the request, so
// it must not outlive it.
const json& Member(const json& request, const char* name, json::value_t kind, const char* what) {
  auto found = request.find(name);
  const bool number = kind == json::value_t::number_float;
  if (found == request.end() || (number ? !found->is_number() : found->type() != kind))
    throw Refusal(std::string("\"") + name + "\" must be " + what);
  return *found;
}

std::string Text(const json& request, const char* name) {
  return Member(request, name, json::value_t::string, "a text").get<std::string>();
}

// One line whatever it holds: texts from the game or from a bad request may hold bytes that are no
// UTF-8, which come out as replacement characters.
std::string Dump(const json& answer) {
  // An indent of -1 adds no line breaks, and those inside texts come out escaped. Without the
  // replace handler bad UTF-8 would make dump throw, and Answer calls this outside its try blocks.
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Built from the object upwards, each parent put in front: Label under Button under Canvas gives
// "Canvas/Button/Label". Siblings of the same name share a path, and FindIn takes the first of
// them.
std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.name();
  for (const engine::SceneObject* above = object.parent(); above != nullptr; above = above->parent())
    path = above->name() + "/" + path;
  return path;
}

void ListObject(const engine::SceneObject& object, json& out) {
  // Returning before the children leaves out the whole subtree of a hidden object. FindIn does not
  // look at these flags, so such an object can still be reached by its path.
  if (object.hideFlags() == engine::HideFlags::HideInHierarchy ||
      object.hideFlags() == engine::HideFlags::HideAndDontSave)
    return;
  json components = json::array();
  for (size_t i = 0; i < object.componentCount(); ++i)
    components.push_back(object.component(i).type().name());
  // The list is flat, with a parent ahead of its children; the path alone tells the nesting.
  out.push_back({{"path", PathOf(object)},
                 {"tag", object.tag()},
                 {"active", object.activeInHierarchy()},
                 {"components", std::move(components)}});
  for (size_t i = 0; i < object.childCount(); ++i)
    ListObject(object.child(i), out);
}

// Goes down one name at a time, the first among the scene's roots and the rest among children. For
// "Canvas/Button" the first pass has its slash at 6 and looks for "Canvas"; the second starts at
// 7, finds no slash, looks for "Button" and ends. The first sibling that matches is kept, with no
// return to a later one if the rest of the path is not under it.
engine::SceneObject* FindIn(const engine::Scene& scene, const std::string& path) {
  size_t start = 0;
  engine::SceneObject* current = nullptr;
  // Equality is let in for a path that ends in a slash: "A/" has size 2 and start becomes 2, so a
  // child with an empty name is looked for instead of A being returned.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string name =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    engine::SceneObject* next = nullptr;
    const size_t count = current == nullptr ? scene.rootCount() : current->childCount();
    for (size_t i = 0; i < count && next == nullptr; ++i) {
      engine::SceneObject& each = current == nullptr ? scene.root(i) : current->child(i);
      if (each.name() == name) next = &each;
    }
    if (next == nullptr) return nullptr;
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return current;
}

engine::SceneObject& Find(engine::World& world, const json& request) {
  const std::string path = Text(request, "path");
  const std::string* onlyScene = nullptr;
  std::string sceneName;
  if (request.contains("scene")) {
    sceneName = Text(request, "scene");
    onlyScene = &sceneName;
  }
  // The order decides which object wins when several scenes hold the same path: the active scene
  // first, then the others in the world's order, and the persistent scene last. A "scene" in the
  // request narrows this to scenes of that name.
  std::vector<const engine::Scene*> scenes;
  if (const engine::Scene* active = world.activeSceneOrNull()) scenes.push_back(active);
  for (size_t i = 0; i < world.sceneCount(); ++i) {
    if (&world.scene(i) != world.activeSceneOrNull()) scenes.push_back(&world.scene(i));
  }
  scenes.push_back(&world.persistentScene());
  for (const engine::Scene* scene : scenes) {
    if (onlyScene != nullptr && scene->name() != *onlyScene) continue;
    if (engine::SceneObject* found = FindIn(*scene, path)) return *found;
  }
  throw Refusal("no object at the path '" + path + "'");
}

// Reads a call's argument as content does, with what is wrong with it kept for the refusal rather
// than written as an error line of the game.
class ArgumentContext : public engine::ContentContext {
 public:
  using ContentContext::ContentContext;
  void Fail(std::string_view problem) override {
    // The first problem is kept; later ones do not replace it.
    if (problem_.empty()) problem_ = std::string(problem);
  }
  const std::string& problem() const { return problem_; }

 private:
  std::string problem_;
};

}  // namespace

Automation::Automation(engine::World& world, std::function<bool()> stopRequested)
    : world_(world),
      stopRequested_(std::move(stopRequested)),
      input_(std::make_unique<touch::ScriptedInput>(world)) {}

Automation::~Automation() = default;

// Parsing has a try block of its own because a line that fails there has no request to take an id
// from, so it is answered at once. Past that point a failure falls through to the end, where the
// id is added. Refusal and json::exception are caught ahead of std::exception, their common base,
// which would otherwise take them with the wrong message.
std::string Automation::Answer(const std::string& line) {
  json answer;
  json request;
  try {
    // Answering copies the request's id, which goes down it recursively.
    if (protocol::NestsDeeperThan(line, protocol::kMaxJsonDepth))
      throw Refusal("the request nests arrays and objects deeper than " +
                    std::to_string(protocol::kMaxJsonDepth) + " levels");
    request = json::parse(line);
  } catch (const Refusal& refusal) {
    return Dump({{"ok", false}, {"error", refusal.what()}});
  } catch (const json::exception& error) {
    answer = {{"ok", false}, {"error", std::string("the request is not JSON: ") + error.what()}};
    return Dump(answer);
  }
  try {
    if (!request.is_object()) throw Refusal("a request is a JSON object with an \"op\"");
    answer = Handle(request);
    // Handle has to return an object, even an empty one, as this adds a member to it.
    answer["ok"] = true;
  } catch (const Refusal& refusal) {
    answer = {{"ok", false}, {"error", refusal.what()}};
  } catch (const json::exception& error) {
    answer = {{"ok", false}, {"error", std::string("bad request: ") + error.what()}};
  } catch (const std::exception& error) {
    // Whatever went wrong in the game while carrying the request out, the session goes on.
    answer = {{"ok", false}, {"error", std::string("the request failed: ") + error.what()}};
  }
  // The id goes back as it came, whatever its type, on failures too, so that the sender can match
  // answers to requests. A request that is an array or a bare value has been refused above and has
  // none.
  if (request.is_object() && request.contains("id")) answer["id"] = request["id"];
  return Dump(answer);
}

json Automation::Handle(const json& request) {
  const std::string op = Text(request, "op");
  if (op == "list") return List();
  if (op == "get") return Get(request);
  if (op == "text") return TextOf(request);
  // The three share their checks, which come before the input is touched, so a refused name
  // changes nothing.
  if (op == "press" || op == "release" || op == "tap") {
    const std::string button = Text(request, "button");
    if (button.empty()) throw Refusal("\"button\" must name a button");
    if (!KnownButton(button))
      throw Refusal("the input rig has no button " + engine::Quoted(button) +
                    " (the buttons are the ones content/Resources/" +
                    std::string(touch::InputBindings::PATH) + ".json feeds)");
    if (op == "press") input_->Press(button);
    if (op == "release") input_->Release(button);
    if (op == "tap") input_->Tap(button);
    return json::object();
  }
  if (op == "axis") {
    const std::string name = Text(request, "name");
    const double value = Member(request, "value", json::value_t::number_float, "a number").get<double>();
    if (name.empty() || !std::isfinite(value)) throw Refusal("\"axis\" needs a name and a finite value");
    input_->SetAxis(name, static_cast<float>(value));
    return json::object();
  }
  if (op == "cursor") {
    // Looking needs the cursor locked, as a window's mouse look does (headless it is, as on a touch
    // screen); a script in a window says so to look around.
    input_->SetCursorLocked(Member(request, "locked", json::value_t::boolean, "true or false").get<bool>());
    return json::object();
  }
  if (op == "click") return Click(request);
  if (op == "call") return Call(request);
  if (op == "step") return Step(request);
  if (op == "log") return LogLines();
  if (op == "screenshot") return Screenshot(request);
  if (op == "quit") {
    // Only the flag is set here, so the quit request still gets its answer.
    quit_ = true;
    return json::object();
  }
  throw Refusal(
      "unknown op '" + op +
      "' (list, get, text, press, release, tap, axis, cursor, click, call, step, log, screenshot, quit)");
}

bool Automation::KnownButton(const std::string& name) const {
  // The static cast is unchecked and rests on the type asked for in the same call, so the two must
  // change together. Without a loaded asset no button counts as known, and each press, release or
  // tap is refused.
  const auto bindings =
      std::static_pointer_cast<touch::InputBindings>(world_.Get<engine::Resources>().LoadDataAsset(
          touch::InputBindings::PATH, engine::TypeOf<touch::InputBindings>()));
  return bindings && bindings->FeedsButton(name);
}

json Automation::List() const {
  json scenes = json::array();
  auto add = [&](const engine::Scene& scene) {
    json objects = json::array();
    for (size_t i = 0; i < scene.rootCount(); ++i)
      ListObject(scene.root(i), objects);
    scenes.push_back({{"scene", scene.name()},
                      {"active", &scene == world_.activeSceneOrNull()},
                      {"objects", std::move(objects)}});
  };
  for (size_t i = 0; i < world_.sceneCount(); ++i)
    add(world_.scene(i));
  add(world_.persistentScene());
  return {{"scenes", std::move(scenes)}};
}

json Automation::Get(const json& request) const {
  engine::SceneObject& object = Find(world_, request);
  const std::string field = Text(request, "field");
  const std::string component = request.contains("component") ? Text(request, "component") : std::string();
  // Without a "component" each component is tried in order and the first that has the field
  // answers. With one, a component of that type lacking the field is passed over and the search
  // goes on.
  for (size_t i = 0; i < object.componentCount(); ++i) {
    engine::Component& each = object.component(i);
    if (!component.empty() && each.type().name() != component) continue;
    // Casting to void* gives the start of the whole object, from which a Component pointer may
    // differ under multiple inheritance. Reflection works on untyped pointers, where the compiler
    // can no longer adjust the address.
    void* part = dynamic_cast<void*>(&each);
    if (const engine::FieldInfo* info = each.type().FindField(field, part)) {
      json value;
      info->Write(part, value);
      return {{"component", each.type().name()}, {"value", std::move(value)}};
    }
  }
  throw Refusal("'" + PathOf(object) + "' has no " + (component.empty() ? "component" : component) +
                " with a field '" + field + "'");
}

json Automation::TextOf(const json& request) const {
  engine::SceneObject& object = Find(world_, request);
  // On an object with both, the Text answers and the InputField is not read.
  if (const auto* text = object.GetComponent<engine::Text>()) return {{"text", text->text()}};
  if (const auto* field = object.GetComponent<engine::InputField>()) return {{"text", field->text()}};
  throw Refusal("'" + PathOf(object) + "' has no Text or InputField");
}

json Automation::Click(const json& request) const {
  engine::SceneObject& object = Find(world_, request);
  auto* button = object.GetComponent<engine::Button>();
  if (button == nullptr) throw Refusal("'" + PathOf(object) + "' has no Button");
  // Checked ahead of Click, so a covered button is refused without being clicked.
  if (engine::UIOrder::Beneath(object))
    throw Refusal("the button '" + PathOf(object) + "' is beneath a modal screen, which takes the clicks");
  if (!button->Click())
    throw Refusal("the button '" + PathOf(object) +
                  "' cannot be clicked now (inactive, disabled or not interactable)");
  return json::object();
}

json Automation::Call(const json& request) const {
  engine::SceneObject& object = Find(world_, request);
  const std::string name = Text(request, "call");
  const std::string component = request.contains("component") ? Text(request, "component") : std::string();
  // The object itself without a component named, else the first component of that type with it.
  void* part = &object;
  const engine::OperationInfo* operation =
      component.empty() ? engine::TypeOf<engine::SceneObject>().FindOperation(name, part) : nullptr;
  // Stops at the first operation found, which leaves part on the component that has it. Invoke
  // gets both, so they must belong together.
  for (size_t i = 0; i < object.componentCount() && operation == nullptr && !component.empty(); ++i) {
    engine::Component& each = object.component(i);
    if (each.type().name() != component) continue;
    part = dynamic_cast<void*>(&each);
    operation = each.type().FindOperation(name, part);
  }
  if (operation == nullptr)
    throw Refusal("'" + PathOf(object) + "' has no " + (component.empty() ? "" : component + " with an ") +
                  "operation '" + name + "'");
  std::any argument;
  // A missing argument and a superfluous one are both refused before anything runs.
  if (operation->takesArgument()) {
    if (!request.contains("argument")) throw Refusal("'" + name + "' needs an \"argument\"");
    ArgumentContext context(world_, "automation");
    argument = operation->ReadArgument(request["argument"], context);
    // An empty any means that the value could not be read, and the context holds the reason. An
    // operation that takes no argument is invoked with the any left empty.
    if (!argument.has_value())
      throw Refusal("the argument of '" + name + "' does not fit: " + context.problem());
  } else if (request.contains("argument")) {
    throw Refusal("'" + name + "' takes no argument");
  }
  operation->Invoke(part, argument);
  return json::object();
}

json Automation::Step(const json& request) {
  int frames = 1;
  if (request.contains("frames")) {
    const json& value = request["frames"];
    // The range is checked on 64 bits before the value is read as an int, where 4294967297 would
    // wrap to 1 and pass. An unsigned value of 2^63 or more turns negative here and is refused as
    // below 1. A value written 2.0 is no integer to the parser and is refused as well.
    if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > kMaxStep)
      throw Refusal("\"frames\" must be a whole number from 1 to " + std::to_string(kMaxStep));
    frames = value.get<int>();
  }
  // The stop is asked for before each frame, so a long step can end early and still answer
  // normally. An empty stopRequested_ means that all the frames run.
  for (int i = 0; i < frames && !(stopRequested_ && stopRequested_()); ++i) {
    world_.Tick(kFrameSeconds);
    ++frames_;
  }
  // The count runs on over all step requests: two steps of 10 raise it by 10 each. A smaller rise
  // than was asked for shows that a stop cut the step short.
  return {{"frames", frames_}, {"time", world_.time().time()}};
}

json Automation::LogLines() {
  json lines = json::array();
  for (const engine::Log::Line& line : log_.lines())
    lines.push_back({{"level", std::string(engine::Log::LevelName(line.level))}, {"text", line.text}});
  // Cleared once copied, so the next log request gives only the lines that came after this one.
  log_.Clear();
  return {{"lines", std::move(lines)}};
}

json Automation::Screenshot(const json& request) const {
  const std::filesystem::path path = Text(request, "path");
  std::string problem;
  if (!engine::ScreenCapture::WritePng(engine::ScreenCapture::Capture(world_), path, problem)) {
    const std::string refusal = "the screenshot could not be written to " + path.string() + ": " + problem;
    // Logged as an error of the game as well as answered, unlike the other refusals here, which go
    // to the sender alone.
    engine::Log::Error("automation: " + refusal);
    throw Refusal(refusal);
  }
  return {{"path", path.string()}};
}

}  // namespace app
