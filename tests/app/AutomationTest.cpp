// The automation interface: in-process for the shape of its answers, and as a child process the way
// a script drives the game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildProgram.hpp"
#include "app/skirmish/Automation.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTypes.hpp"
#include "kits/touch/InputState.hpp"
#include "support/CaseName.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"
#include "support/WorldTest.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A menu: a label, a button that sets it, and a field.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Canvas", "children": [
    {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"text": "waiting"}}]},
    {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
      {"object": "label", "component": "Text", "call": "SetText", "argument": "clicked"}]}}]},
    {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false}}]},
    {"name": "Name", "components": [{"type": "InputField", "fields": {"text": "Ada"}}]},
    {"name": "Question", "active": false, "components": [{"type": "Image", "fields": {"modal": true}}],
     "children": [{"name": "Yes", "components": [{"type": "Button"}]}]}
  ]}
]})";

// Each test gets its own world with the kMenu scene in it. The game's types are registered before
// BuildScene runs, since the menu names its components by type, as in "Text" or "Button".
class AutomationTest : public WorldTest {
 protected:
  AutomationTest() {
    RegisterGameTypes(world().Get<engine::TypeRegistry>());
    engine::HierarchyLoader(world(), "menu.json").BuildScene(json::parse(kMenu), world().activeScene());
  }
  // An answer that is not JSON makes the parse throw, which fails the test at once. Every
  // in-process test thus also checks that Answer gives well-formed JSON, even for a refusal.
  json Ask(const std::string& line) { return json::parse(automation.Answer(line)); }

  // As a member it is built before the constructor's body runs, so it exists before the menu does.
  // Requests have to find their objects in the world as they come in.
  app::Automation automation{world()};
};

// Input requests are sent first and a step after them, and only then is InputState read: the test
// looks at what a running frame sees. How many frames each step runs matters, as "down" and "up"
// belong to single frames.
TEST_F(AutomationTest, ReadsFieldsAndTextsAndPressesNamedButtons) {
  EXPECT_EQ(Ask(R"({"op": "text", "path": "Canvas/Name"})")["text"], "Ada");
  const json field =
      Ask(R"({"op": "get", "path": "Canvas/Play", "component": "Button", "field": "interactable"})");
  // kMenu sets no "interactable" for Play, so the answer is the component's default. The next
  // request leaves out "component", and the field is found on whichever component of the object
  // has it.
  EXPECT_EQ(field["value"], true) << field.dump();
  EXPECT_EQ(Ask(R"({"op": "get", "path": "Canvas/Label", "field": "text"})")["value"], "waiting");

  // The whole answer is compared, so a success holds "ok" and the request's own "id" and nothing
  // else. A script can match answers to requests by it.
  EXPECT_EQ(Ask(R"({"op": "press", "button": "Jump", "id": 7})"), json({{"ok", true}, {"id", 7}}));
  Ask(R"({"op": "axis", "name": "Horizontal", "value": -0.5})");
  // Without "frames" a step is one frame. A longer one would move past the frame in which
  // GetButtonDown holds.
  Ask(R"({"op": "step"})");
  const touch::InputState& input = world().Get<touch::InputState>();
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);
  Ask(R"({"op": "release", "button": "Jump"})");
  Ask(R"({"op": "step", "frames": 2})");
  EXPECT_FALSE(input.GetButton("Jump"));
  // One frame from the first step and two from the second make 3. The press, axis and release
  // requests in between ran none.
  EXPECT_EQ(automation.framesRun(), 3);
  Ask(R"({"op": "cursor", "locked": false})");
  Ask(R"({"op": "step"})");
  EXPECT_FALSE(input.cursorLocked());
  Ask(R"({"op": "tap", "button": "Reload"})");
  Ask(R"({"op": "step"})");
  EXPECT_TRUE(input.GetButton("Reload")) << "a tap is one press of the frame, held in it";
  // No release was sent: the tap ends by itself in the frame after its press, and this step runs
  // just that frame.
  Ask(R"({"op": "step"})");
  EXPECT_TRUE(input.GetButtonUp("Reload"));
}

// A registered operation is called as an event list calls it: on a component of the object, or on the
// object itself, with its argument read as content reads it.
TEST_F(AutomationTest, CallsARegisteredOperationOfAnObjectOrItsComponent) {
  EXPECT_EQ(Ask(R"({"op": "call", "path": "Canvas/Label", "component": "Text", "call": "SetText",
                    "argument": "called"})")["ok"],
            true);
  // Label holds the only Text in kMenu, so FindFirst can find no other. No step was sent, which
  // shows that the call took effect before its answer.
  EXPECT_EQ(world().FindFirst<engine::Text>()->text(), "called");
  // With no "component" the operation is looked up on the object itself. SetActive takes a JSON
  // boolean; the text "yes" is refused in the cases further down.
  EXPECT_EQ(Ask(R"({"op": "call", "path": "Canvas/Locked", "call": "SetActive", "argument": false})")["ok"],
            true);
  const json listed = Ask(R"({"op": "list"})");
  for (const json& object : listed["scenes"][0]["objects"]) {
    if (object["path"] == "Canvas/Locked") {
      EXPECT_EQ(object["active"], false);
    }
  }
}

TEST_F(AutomationTest, TheLogAnswerHoldsTheLinesSinceTheLastOne) {
  engine::Log::Warning("first");
  // Exactly one line is expected, so building the menu must not have logged anything that is still
  // waiting here. Reading takes the lines away, and the second request finds none.
  json lines = Ask(R"({"op": "log"})")["lines"];
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], json({{"level", "warning"}, {"text", "first"}}));
  EXPECT_TRUE(Ask(R"({"op": "log"})")["lines"].empty());
}

// A click goes where a player's could: not to a button beneath a modal screen.
TEST_F(AutomationTest, AClickBeneathAModalScreenIsRefusedAndOneOnItIsNot) {
  Ask(R"({"op": "step"})");
  // The question starts inactive, so the search has to include inactive objects. Its Image is the
  // only one in kMenu, which makes front() the modal screen.
  world().FindAll<engine::Image>({.includeInactive = true}).front()->sceneObject().SetActive(true);
  const json refused = Ask(R"({"op": "click", "path": "Canvas/Play"})");
  EXPECT_EQ(refused["ok"], false);
  EXPECT_NE(refused.value("error", "").find("beneath a modal screen"), std::string::npos) << refused.dump();
  // A refusal must also have no effect: had the click gone through, Play's onClick would have set
  // the label to "clicked".
  EXPECT_EQ(world().FindFirst<engine::Text>()->text(), "waiting");
  // Yes is a child of the modal image and so lies on it, not beneath it. It has no onClick, which
  // leaves the answer as the only thing to check.
  EXPECT_EQ(Ask(R"({"op": "click", "path": "Canvas/Question/Yes"})")["ok"], true);
}

// One request that must be refused. The struct holds bare pointers and owns nothing, so the texts
// have to last as long as the tests do: literals, or a string at namespace scope such as
// kDeepRequest.
struct BadRequest {
  const char* name;
  const char* line;
  const char* error;  // a part of the error answer
};

// Its id is copied into the answer, which goes down it recursively.
const std::string kDeepRequest =
    R"({"op": "list", "id": )" + std::string(100000, '[') + std::string(100000, ']') + "}";

// Joins the menu fixture with a parameter, so each case starts with a fresh world and no case sees
// what another left behind.
class AutomationRefusal : public AutomationTest, public testing::WithParamInterface<BadRequest> {};

// A case passes when the answer says "ok": false and its error holds the expected part. A missing
// "error" reads as an empty text, in which no expected part can be found, so an unexplained
// refusal fails too.
TEST_P(AutomationRefusal, AnswersWithAnErrorAndTheGameGoesOn) {
  const json answer = Ask(GetParam().line);
  EXPECT_EQ(answer["ok"], false) << answer.dump();
  EXPECT_NE(answer.value("error", "").find(GetParam().error), std::string::npos) << answer.dump();
  EXPECT_EQ(Ask(R"({"op": "step"})")["ok"], true);
  // The label tells whether a refused request was carried out after all. In ArgumentNotTaken, for
  // example, a Click that ran despite its surplus argument would have changed it.
  EXPECT_EQ(world().FindFirst<engine::Text>()->text(), "waiting");
}

// The cases go from lines that are no request at all, through unknown objects and operations, to
// values out of range. Button names are matched by case: "reload" is refused, while "Reload" is
// tapped in a test above. A step of 1000000 frames is too long, while the sessions below send
// steps of 100000, so the limit must stay between the two.
INSTANTIATE_TEST_SUITE_P(
    Automation, AutomationRefusal,
    testing::Values(
        BadRequest{"NotJson", "list please", "not JSON"},
        BadRequest{"CutShort", R"({"op": "click", "path": )", "not JSON"},
        BadRequest{"NestsTooDeep", kDeepRequest.c_str(), "deeper than 1000 levels"},
        BadRequest{"NotAnObject", "[1, 2]", "JSON object"},
        BadRequest{"NoOp", R"({"path": "Canvas"})", "\"op\" must be a text"},
        BadRequest{"UnknownOp", R"({"op": "fly"})", "unknown op 'fly'"},
        BadRequest{"CursorWithoutState", R"({"op": "cursor"})", "\"locked\" must be true or false"},
        BadRequest{"NoSuchObject", R"({"op": "click", "path": "Canvas/Quit"})", "no object at"},
        BadRequest{"EmptyPath", R"({"op": "text", "path": ""})", "no object at"},
        BadRequest{"NotAButton", R"({"op": "click", "path": "Canvas/Label"})", "has no Button"},
        BadRequest{"NotClickable", R"({"op": "click", "path": "Canvas/Locked"})", "cannot be clicked"},
        BadRequest{"NoText", R"({"op": "text", "path": "Canvas"})", "no Text"},
        BadRequest{"NoSuchOperation",
                   R"({"op": "call", "path": "Canvas/Label", "component": "Text", "call": "Fly"})",
                   "has no Text with an operation 'Fly'"},
        BadRequest{"NoArgument",
                   R"({"op": "call", "path": "Canvas/Label", "component": "Text", "call": "SetText"})",
                   "needs an \"argument\""},
        BadRequest{"ArgumentOfTheWrongKind",
                   R"({"op": "call", "path": "Canvas/Label", "call": "SetActive", "argument": "yes"})",
                   "does not fit"},
        BadRequest{
            "ArgumentNotTaken",
            R"({"op": "call", "path": "Canvas/Play", "component": "Button", "call": "Click", "argument": 1})",
            "takes no argument"},
        BadRequest{"NoSuchField", R"({"op": "get", "path": "Canvas/Label", "field": "size"})",
                   "no component with a field 'size'"},
        BadRequest{"OtherScene", R"({"op": "text", "path": "Canvas/Name", "scene": "Elsewhere"})",
                   "no object at"},
        BadRequest{"StepTooFar", R"({"op": "step", "frames": 1000000})", "from 1 to"},
        BadRequest{"StepBackwards", R"({"op": "step", "frames": -3})", "from 1 to"},
        BadRequest{"StepByText", R"({"op": "step", "frames": "ten"})", "from 1 to"},
        BadRequest{"AxisNotANumber", R"({"op": "axis", "name": "Fire", "value": "full"})",
                   "must be a number"},
        BadRequest{"NoButtonName", R"({"op": "press", "button": ""})", "must name a button"},
        BadRequest{"PressOfNoSuchButton", R"({"op": "press", "button": "Jupm"})", "has no button 'Jupm'"},
        BadRequest{"TapOfNoSuchButton", R"({"op": "tap", "button": "reload"})", "has no button"},
        BadRequest{"ReleaseOfNoSuchButton", R"({"op": "release", "button": "Fly"})", "has no button"},
        BadRequest{"ScreenshotNowhere", R"({"op": "screenshot", "path": "/no/such/folder/shot.png"})",
                   "could not be written"}),
    CaseName());

// Sets up one path of each kind that must not be written to, asks for a screenshot at each, and
// then checks that what was there is still there. A plain new path at the end shows that the
// refusals are not simply a screenshot that cannot work.
TEST_F(AutomationTest, AScreenshotIsWrittenAsARegularFileAndOverNothingElse) {
  TempDir folder;
  const fs::path fifo = folder.path() / "fifo.png";
  const fs::path link = folder.path() / "link.png";
  const fs::path someoneElses = folder.path() / "elsewhere.png";
  // Opening a FIFO for writing waits until someone reads it, and nobody does here. The kind of
  // file has to be found out without such an open, or the test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteFile(someoneElses, "kept");
  fs::create_symlink(someoneElses, link);
  fs::create_directory(folder.path() / "folder.png");
  // The request is built as JSON and dumped, so that any character of the path that needs escaping
  // gets it.
  auto shoot = [&](const fs::path& path) {
    return Ask(json({{"op", "screenshot"}, {"path", path.string()}}).dump());
  };
  for (const char* name : {"fifo.png", "link.png", "folder.png", "missing/shot.png"}) {
    const json answer = shoot(folder.path() / name);
    EXPECT_EQ(answer["ok"], false) << name << ": " << answer.dump();
    EXPECT_NE(answer.value("error", "").find("could not be written"), std::string::npos) << answer.dump();
  }
  EXPECT_NE(shoot(fifo).value("error", "").find("it is a FIFO, not a regular file"), std::string::npos);
  // symlink_status looks at the path itself and follows no link. The FIFO must not have been
  // replaced by a regular file.
  EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(someoneElses), "kept");
  EXPECT_TRUE(fs::is_directory(folder.path() / "folder.png"));
  // Four refusals in the loop and one more for the FIFO's own message make 5.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 5u) << "each refusal is an error line too";

  const json written = shoot(folder.path() / "shot.png");
  EXPECT_EQ(written["ok"], true) << written.dump();
  // A PNG file begins with the byte 0x89 and then the letters "PNG", hence three characters from
  // position 1.
  EXPECT_EQ(ReadFile(folder.path() / "shot.png").substr(1, 3), "PNG");
}

// The built program with its standard input and output on pipes.
class Session {
 public:
  // If a pipe or the start fails, pid_ stays or becomes -1 and started() is false, so tests check
  // that first. The vectors of strings are kept beside the pointer vectors because argv and envp
  // point into them until posix_spawn returns.
  Session(const std::vector<std::string>& arguments, const fs::path& content, const fs::path& errors) {
    std::vector<std::string> words = childprogram::Words(arguments);
    std::vector<char*> argv = childprogram::Pointers(words);
    std::vector<std::string> environment =
        childprogram::Environment({{"SKIRMISH_CONTENT_DIR", content.string()}});
    std::vector<char*> envp = childprogram::Pointers(environment);
    // The game reads in[0] and writes out[1]; the test keeps in[1] and out[0].
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Errors go to a file of their own, so that they cannot mix with the answers and can still be
    // read after the game has ended.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The child must not keep the test's ends. With its own copy of in[1] it would not see the end
    // of its input after CloseInput, and with a copy of out[0] its writes would not fail after
    // CloseAnswers.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The game's ends are closed here too. If the test still held out[1], reading from a game that
    // has died would wait for the timeout instead of meeting the end of the file.
    close(in[0]);
    close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
  }
  // A test that stops early at an ASSERT still leaves no process behind: the game is killed and
  // then reaped. After a Wait pid_ is -1, and no signal goes to a number the system may have given
  // to another process.
  ~Session() {
    CloseInput();
    if (fromGame_ >= 0) close(fromGame_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool started() const { return pid_ > 0; }
  // Sends one line and reads the one answer line (within 60 seconds: the sanitizers are slow).
  std::string Ask(const std::string& line) {
    const std::string sent = line + "\n";
    if (write(toGame_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return {};
    return ReadLine();
  }
  // Sends a line and does not wait for its answer.
  void Send(const std::string& line) {
    const std::string sent = line + "\n";
    // ASSERT needs a function that returns void. It leaves only Send, and the calling test runs on
    // with the failure recorded.
    ASSERT_EQ(write(toGame_, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  }
  // The next answer line, for a line sent before.
  std::string NextAnswer() { return ReadLine(); }
  void CloseInput() {
    if (toGame_ >= 0) close(toGame_);
    toGame_ = -1;
  }
  // The reader of the answers goes away.
  void CloseAnswers() {
    if (fromGame_ >= 0) close(fromGame_);
    fromGame_ = -1;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // Whether the program ended within `limit`, leaving its code to Wait.
  bool EndsWithin(std::chrono::milliseconds limit) const {
    // Looks every 10 ms without blocking. WNOWAIT leaves the ended child to be reaped by Wait.
    // waitid also returns 0 when nothing has ended yet, so info is zeroed each time and its si_pid
    // compared.
    for (const auto deadline = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < deadline;) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid_)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Blocks until the program ends, and may be called once, since it gives up the pid. A program
  // killed by SIGTERM (15) gives 143, just as one that exits with 143 itself.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }

 private:
  // One read may bring part of a line or several. What follows the newline stays in buffer_ for
  // the next call: after "a\nb" it returns "a" and keeps "b". The 60 seconds count anew for each
  // read. A timeout, an error or the end of the output gives an empty line.
  std::string ReadLine() {
    while (true) {
      if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd wait{fromGame_, POLLIN, 0};
      if (poll(&wait, 1, 60000) <= 0) return {};
      char chunk[4096];
      const ssize_t got = read(fromGame_, chunk, sizeof chunk);
      if (got <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
  std::string buffer_;
};

// Writes kMenu to disk as the only scene of a small content folder. The data folder and the error
// file lie in the same temporary folder, which outlives the Session of a test because that is a
// local of the test's body.
class AutomationSession : public testing::Test {
 protected:
  AutomationSession() {
    WriteFile(folder.path() / "content" / "build.json", R"({"scenes": ["Menu"]})");
    WriteFile(folder.path() / "content" / "Scenes" / "Menu.json", kMenu);
  }
  // Session cannot be copied. The returned value is built directly in the caller's variable, so
  // its pipes and its process have one owner.
  Session Start() {
    return Session({"--headless", "--automation", "--data-dir", (folder.path() / "data").string()},
                   folder.path() / "content", folder.path() / "errors.txt");
  }
  // Does not throw: a line that is not JSON, the empty one of a timeout included, becomes a
  // discarded value.
  static json Parse(const std::string& line) { return json::parse(line, nullptr, false); }

  TempDir folder;
};

TEST_F(AutomationSession, ListsObjectsClicksAButtonStepsFramesAndReadsAText) {
  Session game = Start();
  ASSERT_TRUE(game.started());

  const json list = Parse(game.Ask(R"({"op": "list"})"));
  ASSERT_EQ(list["ok"], true) << list.dump();
  std::vector<std::string> paths;
  for (const json& object : list["scenes"][0]["objects"])
    paths.push_back(object["path"]);
  EXPECT_EQ(list["scenes"][0]["scene"], "Menu");
  // The order is that of the content, each parent before its children. Question and its child are
  // listed although Question is inactive.
  EXPECT_EQ(paths, (std::vector<std::string>{"Canvas", "Canvas/Label", "Canvas/Play", "Canvas/Locked",
                                             "Canvas/Name", "Canvas/Question", "Canvas/Question/Yes"}));

  EXPECT_EQ(Parse(game.Ask(R"({"op": "text", "path": "Canvas/Label"})"))["text"], "waiting");
  EXPECT_EQ(Parse(game.Ask(R"({"op": "click", "path": "Canvas/Play"})"))["ok"], true);
  const json stepped = Parse(game.Ask(R"({"op": "step", "frames": 30})"));
  EXPECT_EQ(stepped["frames"], 30) << stepped.dump();
  EXPECT_EQ(Parse(game.Ask(R"({"op": "text", "path": "Canvas/Label"})"))["text"], "clicked");

  const fs::path shot = folder.path() / "shot.png";
  EXPECT_EQ(Parse(game.Ask(R"({"op": "screenshot", "path": ")" + shot.string() + R"("})"))["ok"], true);
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_EQ(Parse(game.Ask(R"({"op": "quit"})"))["ok"], true);
  EXPECT_EQ(game.Wait(), 0) << ReadFile(folder.path() / "errors.txt");
  // Read after Wait, when the summary has been written in full.
  EXPECT_NE(ReadFile(folder.path() / "errors.txt").find("skirmish: 30 frames"), std::string::npos)
      << "the summary goes to standard error, so that standard output holds answers only";
}

TEST_F(AutomationSession, MalformedLinesGetErrorAnswersAndTheGameGoesOnUntilItsInputEnds) {
  Session game = Start();
  ASSERT_TRUE(game.started());
  // In turn: no JSON, JSON cut short, a path without an object, bytes that cannot occur in UTF-8,
  // and a step below the least of 1. The answer to the fourth must still be valid JSON, or Parse
  // would discard it.
  for (const char* line : {"hello", "{\"op\": ", "{\"op\": \"click\", \"path\": \"Canvas/Quit\"}",
                           "\"\xff\xfe\"", "{\"op\": \"step\", \"frames\": 0}"}) {
    const json answer = Parse(game.Ask(line));
    EXPECT_EQ(answer["ok"], false) << line << " -> " << answer.dump();
    EXPECT_TRUE(answer.contains("error"));
  }
  // The count starts at the first accepted step, so the refused step of 0 frames ran nothing.
  EXPECT_EQ(Parse(game.Ask(R"({"op": "step", "frames": 2})"))["frames"], 2);
  game.CloseInput();
  EXPECT_EQ(game.Wait(), 0) << "the end of the input ends the session: "
                            << ReadFile(folder.path() / "errors.txt");
}

struct SignalWhile {
  const char* name;
  int longSteps;  // of 100000 frames each, sent just before the signal, their answers not awaited
};

class AutomationSignal : public AutomationSession, public testing::WithParamInterface<SignalWhile> {};

// Runs once with the game waiting for a line and once with it deep in queued steps. In both it
// must end by itself within the limit; the kill in Session's destructor is only for a test that
// fails.
TEST_P(AutomationSignal, EndsTheSessionWithoutWaitingForTheNextLine) {
  Session game = Start();
  ASSERT_TRUE(game.started());
  ASSERT_EQ(Parse(game.Ask(R"({"op": "step", "frames": 3})"))["frames"], 3);
  // 200 lines of 33 bytes are 6600 bytes, far less than a Linux pipe holds by default, so Send
  // does not block while the game is busy.
  for (int i = 0; i < GetParam().longSteps; ++i)
    game.Send(R"({"op": "step", "frames": 100000})");
  // The signal comes once the steps are under way, with nearly all of them still to go.
  if (GetParam().longSteps > 0) {
    // "frames" counts from the start of the session: 3 and the first 100000.
    ASSERT_EQ(Parse(game.NextAnswer())["frames"], 100003);
  }
  game.Signal(SIGTERM);
  // The input stays open and silent: before, the game waited on it for the next line.
  ASSERT_TRUE(game.EndsWithin(std::chrono::seconds(20))) << ReadFile(folder.path() / "errors.txt");
  EXPECT_EQ(game.Wait(), 128 + SIGTERM) << ReadFile(folder.path() / "errors.txt");
  const std::string errors = ReadFile(folder.path() / "errors.txt");
  EXPECT_NE(errors.find(" error lines, stopped by SIGTERM\n"), std::string::npos) << errors;
  // Takes the number out of "skirmish: 3 frames, ": finds " frames, ", goes back to the nearest
  // "skirmish: " and skips its 10 characters. stol then stops at the space after the digits.
  const size_t frames = errors.find(" frames, ");
  ASSERT_NE(frames, std::string::npos) << errors;
  const long ran = std::stol(errors.substr(errors.rfind("skirmish: ", frames) + 10));
  if (GetParam().longSteps == 0) {
    EXPECT_EQ(ran, 3) << errors;
  } else {
    // With 200 steps the bound is 20000003 frames, which only a game that finished them all would
    // reach.
    EXPECT_LT(ran, 3 + 100000L * GetParam().longSteps)
        << "the step under way stopped at the signal, and no later one ran: " << errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Automation, AutomationSignal,
                         testing::Values(SignalWhile{"IdleOnItsInput", 0}, SignalWhile{"InLongSteps", 200}),
                         CaseName());

// The game notices the closed pipe when it writes its next answer. It must outlive SIGPIPE to
// report this: exit code 1 is expected, where death by that signal would give 141.
TEST_F(AutomationSession, StopsWithAnErrorLineWhenItsAnswersHaveNoReader) {
  Session game = Start();
  ASSERT_TRUE(game.started());
  ASSERT_EQ(Parse(game.Ask(R"({"op": "step", "frames": 2})"))["frames"], 2);
  game.CloseAnswers();
  game.Send(R"({"op": "step", "frames": 2})");
  ASSERT_TRUE(game.EndsWithin(std::chrono::seconds(20))) << ReadFile(folder.path() / "errors.txt");
  EXPECT_EQ(game.Wait(), 1) << ReadFile(folder.path() / "errors.txt");
  const std::string errors = ReadFile(folder.path() / "errors.txt");
  EXPECT_NE(errors.find("[error] automation: standard output is closed"), std::string::npos) << errors;
  EXPECT_NE(errors.find(", 1 error line\n"), std::string::npos) << errors;
}

// The shipped game driven the way a script drives it: through the splash to the menu, into a
// challenge run by its button, and on until the first robots are down in the arena.
TEST(AutomationOfTheGame, TheChallengeButtonStartsARunWhoseRobotsComeAndWhoseScoreShows) {
  // An empty data folder makes this a first run, which brings up the ad question and the controls
  // screen. It is declared before the game, so the game is gone before the folder is removed.
  TempDir folder;
  Session game({"--headless", "--automation", "--data-dir", (folder.path() / "data").string()},
               SKIRMISH_SOURCE_CONTENT_DIR, folder.path() / "errors.txt");
  ASSERT_TRUE(game.started());
  auto ask = [&](const std::string& line) { return json::parse(game.Ask(line), nullptr, false); };
  // The objects of the active scene, by path, with their tags.
  auto objects = [&] {
    std::vector<std::pair<std::string, std::string>> found;
    const json list = ask(R"({"op": "list"})");
    for (const json& scene : list["scenes"]) {
      if (scene["active"] != true) continue;
      for (const json& object : scene["objects"])
        found.emplace_back(object["path"], object["tag"]);
    }
    return found;
  };

  ASSERT_EQ(ask(R"({"op": "step", "frames": 400})")["ok"], true) << "the splash, then the menu";
  // Found by the end of its path, so the test does not depend on where in the menu the button
  // lies.
  std::string button;
  for (const auto& [path, tag] : objects()) {
    if (path.ends_with("/ChallengeModeButton")) button = path;
  }
  ASSERT_FALSE(button.empty()) << "the menu has a challenge button";
  // The ad question of a first run covers the menu and takes the clicks until it is answered.
  EXPECT_EQ(ask(R"({"op": "click", "path": ")" + button + R"("})")["ok"], false);
  ASSERT_EQ(ask(R"({"op": "click", "path": "MenuCanvas/ConsentPanel/Decline"})")["ok"], true);
  ASSERT_EQ(ask(R"({"op": "click", "path": ")" + button + R"("})")["ok"], true);
  // A first run shows the controls over the first level; any input dismisses them.
  ASSERT_EQ(ask(R"({"op": "step", "frames": 30})")["ok"], true);
  // The tap reaches the game with the first step of the loop below.
  ASSERT_EQ(ask(R"({"op": "tap", "button": "Jump"})")["ok"], true);

  bool robots = false;
  // At most 30 rounds of 60 frames, 1800 in all, ending with the first object tagged "Enemy".
  for (int second = 0; second < 30 && !robots; ++second) {
    ASSERT_EQ(ask(R"({"op": "step", "frames": 60})")["ok"], true);
    for (const auto& [path, tag] : objects())
      robots = robots || tag == "Enemy";
  }
  EXPECT_TRUE(robots) << "a ship dropped robots into the arena";
  // The script has sent no input but a jump since the run began, so the score is still the text
  // "0".
  const json score = ask(R"({"op": "text", "path": "Canvas/Score"})");
  EXPECT_EQ(score["text"], "0") << score.dump();
  EXPECT_EQ(ask(R"({"op": "quit"})")["ok"], true);
  EXPECT_EQ(game.Wait(), 0) << ReadFile(folder.path() / "errors.txt");
}

}  // namespace
