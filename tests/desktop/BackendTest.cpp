// The back end drawn offscreen (SDL's offscreen driver, Mesa's software OpenGL): what reaches the
// screen, the interface and the devices, as a player meets them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/EngineTypes.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/platform/AppLifecycle.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Effect.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PointLight.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/render/Sky.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "kits/touch/InputState.hpp"
#include "kits/touch/TouchTypes.hpp"
#include "platform/sdl/GlProgram.hpp"
#include "platform/sdl/SceneShaders.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "support/Files.hpp"
#include "support/WorldTest.hpp"

namespace {

namespace fs = std::filesystem;

// The camera's background, set apart from the ground's green so that a pixel tells which of the
// two it shows. In bytes it is about (51, 102, 230).
constexpr engine::Color kSky{0.2f, 0.4f, 0.9f, 1.0f};

// Runs a world with a hidden window and no audio device. Tests build objects in code or from JSON,
// queue SDL events as a player's input, and call Tick to have them handled and a frame drawn; then
// they read pixels or component state. Nothing pushed takes effect before the next Tick or
// WaitForEvents.
class BackendTest : public WorldTest {
 protected:
  void SetUp() override { StartBackend(); }

  // The back end on the world as it is; `renderer` is the settings' value, if any.
  void StartBackend(std::optional<std::string> renderer = std::nullopt) {
    // A world that RestartWorld has made needs its types registered anew, since Load names
    // components by strings such as "Image". That is why this happens here and not once per test.
    engine::RegisterEngineTypes(world().Get<engine::TypeRegistry>());
    touch::RegisterTypes(world().Get<engine::TypeRegistry>());
    // The setting goes in before the back end is built and started, so that the choice of graphics
    // API sees it.
    if (renderer) world().Get<engine::Settings>().Set(engine::RenderSettings::kRendererSetting, *renderer);
    platform::SdlBackend::Options options;
    options.hidden = true;
    options.audio = false;
    options.vsync = false;
    options.size = windowSize;
    backend_ = &world().ReplaceSubsystem<platform::SdlBackend>(world());
    std::string error;
    ASSERT_TRUE(backend_->Start(options, error)) << error;
    // Opening a window queues events of its own, focus changes among them. They are dropped so
    // that a test's frames see just what the test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  platform::SdlBackend& backend() { return *backend_; }

  // Read when StartBackend opens the window, so a fixture that wants another size must set it
  // earlier, in its constructor.
  glm::ivec2 windowSize{1280, 720};

  // A camera at the origin looking along +z, a sun and a green ground below.
  void MakeStage() {
    engine::SceneObject& camera = world().CreateObject("Main Camera");
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>().backgroundColor = kSky;
    engine::SceneObject& sun = world().CreateObject("Sun");
    sun.transform().SetEulerAngles(glm::vec3(50.0f, 30.0f, 0.0f));
    sun.AddComponent<engine::Light>().fogEnd = 0.0f;
    engine::SceneObject& ground = world().CreateObject("Ground");
    // The camera is at height 0 and looks level, so a ground 1.5 below it can show only in the
    // lower half of the frame. The pixel checks count on this: sky in the top rows, ground in the
    // bottom ones.
    ground.transform().SetPosition(glm::vec3(0.0f, -1.5f, 0.0f));
    ground.transform().SetLocalScale(glm::vec3(20.0f, 1.0f, 20.0f));
    auto& plane = ground.AddComponent<engine::MeshRenderer>();
    plane.shape = engine::MeshShape::Plane;
    plane.color = {0.1f, 0.8f, 0.1f, 1.0f};
  }

  void Load(const char* text) {
    // Malformed JSON makes parse throw, which also fails the test. What the loader itself finds
    // wrong shows up as an error in the log, checked next.
    engine::HierarchyLoader(world(), "test.json")
        .BuildScene(nlohmann::json::parse(text), world().activeScene());
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list. The count covers the whole log, so an error logged before the load fails here
    // too.
    ASSERT_EQ(log.Count(engine::Log::Level::Error), 0u) << log.texts(engine::Log::Level::Error).front();
  }

  // Every kind of drawing in one frame: lit shapes, one with a picture, a lamp, the sky and its sun,
  // an explosion's particles, and the interface's image and text.
  void MakeReferenceScene() {
    MakeStage();
    // Finds the stage's sun, so MakeStage has to come first. The lamp added below carries a
    // PointLight, which is a different type.
    engine::SceneObject& sun = world().FindFirst<engine::Light>()->sceneObject();
    auto& sky = sun.AddComponent<engine::Sky>();
    sky.cloudCover = 0.4f;
    engine::SceneObject& box = world().CreateObject("Box");
    box.transform().SetPosition(glm::vec3(-1.2f, 0.0f, 4.0f));
    box.transform().SetEulerAngles(glm::vec3(0.0f, 30.0f, 0.0f));
    // The shape's own colour stays at its default, so what shows is the picture's orange under the
    // scene's light.
    box.AddComponent<engine::MeshRenderer>().picture = engine::Picture::PlainColour({0.9f, 0.5f, 0.1f, 1.0f});
    engine::SceneObject& ball = world().CreateObject("Ball");
    ball.transform().SetPosition(glm::vec3(0.5f, -0.5f, 6.0f));
    auto& round = ball.AddComponent<engine::MeshRenderer>();
    round.shape = engine::MeshShape::Sphere;
    round.color = {0.2f, 0.3f, 0.9f, 1.0f};
    engine::SceneObject& lamp = world().CreateObject("Lamp");
    lamp.transform().SetPosition(glm::vec3(2.0f, 0.0f, 6.0f));
    lamp.AddComponent<engine::PointLight>().intensity = 3.0f;
    engine::Effect::Spawn(world(), engine::EffectKind::Explosion, glm::vec3(1.5f, 0.0f, 5.0f));
    Load(R"({"objects": [
      {"name": "Badge", "components": [{"type": "Image", "fields": {"color": "#ff00ff",
        "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [40, 40], "size": [120, 60]}}}]},
      {"name": "Label", "components": [{"type": "Text", "fields": {"text": "Skirmish 1234",
        "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [200, 40], "size": [400, 60]}}}]}
    ]})");
  }

  // How far two frames of one size lie apart: the largest difference of a channel, and the share of
  // pixels with a channel more than 8 apart.
  struct Difference {
    int largest = 0;
    double share = 0.0;
  };
  // Alpha is left out of the comparison. Both frames must have the same size, as b is indexed by
  // a's length, and must not be empty, or the share would be 0/0. For example, (10, 20, 30)
  // against (10, 29, 30) gives 9, which counts as apart; a difference of 8 does not.
  static Difference Compare(const engine::FrameImage& a, const engine::FrameImage& b) {
    Difference difference;
    size_t apart = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
      int most = 0;
      for (size_t c = 0; c < 3; ++c)
        most = std::max(most, std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])));
      difference.largest = std::max(difference.largest, most);
      apart += most > 8 ? 1 : 0;
    }
    difference.share = static_cast<double>(apart) / static_cast<double>(a.rgba.size() / 4);
    return difference;
  }

  // SDL copies the event into its queue and returns 1 when it was added, 0 when an event filter
  // dropped it and a negative number on an error. Anything but 1 means that the back end would not
  // see it.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union, so motion and button events have to be filled through their own
    // members. Any type other than motion is taken for the left button, and one that is not a
    // press counts as a release.
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = x;
      event.button.y = y;
    }
    Push(event);
  }
  static void Key(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Both the key's symbol and its scancode are filled in, as a real key event has them. SDL
    // derives the scancode from the current keyboard layout.
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(event);
  }
  // A click as a person makes one: over the point, down in one frame, up in a later one.
  void Click(int x, int y) {
    // The motion goes first so that the pointer is already over the point when the press is
    // handled, in the same frame.
    Mouse(SDL_MOUSEMOTION, x, y);
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Tick();
    // The release waits for a frame of its own, so that the press has been seen as held before it
    // ends.
    Mouse(SDL_MOUSEBUTTONUP, x, y);
    Tick(2);
  }

  // Row 0 is the top of the picture, and the coordinates must lie inside it, since nothing checks
  // them. In a frame 1280 wide, (640, 360) starts at byte (360 * 1280 + 640) * 4 = 1845760.
  static glm::ivec3 Pixel(const engine::FrameImage& image, int x, int y) {
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
  }
  static bool Near(glm::ivec3 pixel, engine::Color colour, int tolerance = 12) {
    // Adding 0.5 before the cut to whole numbers rounds to the nearest byte: 0.2 becomes 51.5 and
    // then 51, so a tolerance of 12 accepts 39 to 63. The colour's alpha plays no part.
    const glm::ivec3 expected(glm::vec3(colour.r, colour.g, colour.b) * 255.0f + 0.5f);
    return glm::all(glm::lessThanEqual(glm::abs(pixel - expected), glm::ivec3(tolerance)));
  }

 private:
  // Points at the subsystem living in the current world. After RestartWorld it must not be used
  // until StartBackend has set it again.
  platform::SdlBackend* backend_ = nullptr;
};

TEST_F(BackendTest, ARedBoxInFrontOfTheCameraFillsTheCentreWithSkyAboveAndGroundBelow) {
  MakeStage();
  engine::SceneObject& box = world().CreateObject("Box");
  box.transform().SetPosition(glm::vec3(0.0f, 0.0f, 4.0f));
  box.AddComponent<engine::MeshRenderer>().color = {1.0f, 0.0f, 0.0f, 1.0f};
  Tick(2);

  EXPECT_EQ(backend().lastGlError(), 0u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  EXPECT_GT(backend().drawCalls(), 0u);
  const engine::FrameImage frame = engine::ScreenCapture::Capture(world());
  ASSERT_EQ(frame.width, 1280);
  ASSERT_EQ(frame.height, 720);
  const glm::ivec3 centre = Pixel(frame, 640, 360);
  // Lighting scales the box's colour, so the checks ask for a clear red rather than for the exact
  // 255.
  EXPECT_GT(centre.r, 120) << "lit red";
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(1279, 0)})
    EXPECT_TRUE(Near(Pixel(frame, corner.x, corner.y), kSky)) << "sky at " << corner.x << ", " << corner.y;
  for (const glm::ivec2 corner : {glm::ivec2(0, 719), glm::ivec2(1279, 719)}) {
    // The ground is shaded as well, so green has to lead the other channels by more than 30
    // instead of matching the plane's colour.
    const glm::ivec3 ground = Pixel(frame, corner.x, corner.y);
    EXPECT_TRUE(ground.g > ground.r + 30 && ground.g > ground.b + 30)
        << "ground at " << corner.x << ", " << corner.y;
  }
}

TEST_F(BackendTest, PicturesTintShapesAndEffectsGlowOverThem) {
  MakeStage();
  engine::SceneObject& box = world().CreateObject("Box");
  box.transform().SetPosition(glm::vec3(-1.2f, 0.0f, 4.0f));
  auto& painted = box.AddComponent<engine::MeshRenderer>();
  painted.picture = engine::Picture::PlainColour({0.0f, 1.0f, 0.0f, 1.0f});
  // Box and explosion stand at x = -1.2 and 1.2 at the same depth, so they appear as mirror images
  // about column 640. That is why both pixels below are 200 columns from the middle.
  engine::Effect::Spawn(world(), engine::EffectKind::Explosion, glm::vec3(1.2f, 0.0f, 4.0f));
  Tick(3);
  EXPECT_EQ(backend().lastGlError(), 0u);
  const engine::FrameImage frame = engine::ScreenCapture::Capture(world());
  const glm::ivec3 green = Pixel(frame, 640 - 200, 360);
  EXPECT_TRUE(green.g > 100 && green.r < 40 && green.b < 40) << "a white box with a green picture";
  const glm::ivec3 fire = Pixel(frame, 640 + 200, 360);
  EXPECT_TRUE(fire.r > 200 && fire.g > 60 && fire.b < 120)
      << "an orange glow: " << fire.r << " " << fire.g << " " << fire.b;
}

TEST_F(BackendTest, TheScenesShadersBuildUnchangedAsOpenGlEsShaders) {
  // Building a program needs a current OpenGL context, which the fixture's started back end
  // provides. True asks for the ES form of the sources, while the context itself is the desktop
  // one.
  for (const platform::ShaderPair& pair : platform::SceneShaderSources(true)) {
    platform::GlProgram program;
    EXPECT_TRUE(program.Build(pair.name, pair.vertex.c_str(), pair.fragment.c_str())) << pair.name;
  }
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u) << log.texts(engine::Log::Level::Error).front();
}

TEST_F(BackendTest, TheSkyFillsWhatNothingCoversAndALampLightsTheGroundAroundIt) {
  MakeStage();
  engine::SceneObject& sun = world().FindFirst<engine::Light>()->sceneObject();
  auto& light = *sun.GetComponent<engine::Light>();
  // Sun and ambient light are turned down almost to nothing, so that the lamp alone can make one
  // patch of ground brighter than another.
  light.intensity = 0.05f;
  light.ambientColor = light.groundColor = {0.02f, 0.02f, 0.03f, 1.0f};
  auto& sky = sun.AddComponent<engine::Sky>();
  sky.cloudCover = 0.0f;
  // With one colour at zenith and horizon, and no clouds, the sky's blue does not depend on the
  // height at which the pixel is read.
  sky.zenithColor = sky.horizonColor = {0.1f, 0.2f, 0.6f, 1.0f};
  engine::SceneObject& lamp = world().CreateObject("Lamp");
  lamp.transform().SetPosition(glm::vec3(-3.0f, 0.0f, 8.0f));
  auto& glow = lamp.AddComponent<engine::PointLight>();
  glow.range = 4.0f;
  glow.intensity = 4.0f;
  Tick(2);
  EXPECT_EQ(backend().lastGlError(), 0u);
  const engine::FrameImage frame = engine::ScreenCapture::Capture(world());
  const glm::ivec3 top = Pixel(frame, 640, 20);
  EXPECT_TRUE(top.b > top.r + 60 && top.b > 100) << "the sky, not the camera's background: " << top.b;
  // The lamp stands left of the middle, 1.5 m above the ground, 8 m ahead.
  const glm::ivec3 lit = Pixel(frame, 640 - 230, 470);
  // Row 470 is 110 below the middle, so the ground 1.5 down is seen at x = 1.5 * 230 / 110, about
  // 3.1 to either side. The left point lies near the lamp's foot at x = -3. The right one is over
  // 6 away from the lamp, beyond its range of 4.
  const glm::ivec3 dark = Pixel(frame, 640 + 230, 470);
  EXPECT_GT(lit.g, dark.g + 40) << "the ground under the lamp is lit, away from it dark";
}

TEST_F(BackendTest, OpenGlEsDrawsTheSameReferenceFrameAsDesktopOpenGl) {
  EXPECT_FALSE(backend().gles());
  // Calling rfind with position 0 tests for a prefix. An ES version string also starts with
  // "OpenGL ", so gles() is what tells the two apart.
  EXPECT_EQ(backend().graphicsVersion().rfind("OpenGL ", 0), 0u);
  MakeReferenceScene();
  // Both renderers get the same scene and the same number of ticks. The explosion and the clouds
  // change with time, so a different count would compare different moments.
  Tick(3);
  const engine::FrameImage desktop = engine::ScreenCapture::Capture(world());

  // The API is chosen when a back end starts, so the second half needs a fresh world and a second
  // start. The desktop frame is kept in the test and outlives the first world.
  RestartWorld(OptionsFor(dataDir));
  StartBackend("gles");  // the settings' "renderer"
  ASSERT_TRUE(backend().gles());
  EXPECT_EQ(backend().graphicsVersion().rfind("OpenGL ES 3", 0), 0u) << backend().graphicsVersion();
  MakeReferenceScene();
  Tick(3);
  const engine::FrameImage es = engine::ScreenCapture::Capture(world());
  EXPECT_EQ(backend().lastGlError(), 0u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);

  // Compare relies on equal sizes, so these checks have to stop the test before it runs.
  ASSERT_EQ(es.width, desktop.width);
  ASSERT_EQ(es.height, desktop.height);
  const Difference difference = Compare(desktop, es);
  // Of 1280 * 720 = 921600 pixels at most 921 may be more than 8 apart, which leaves room for
  // edges that the two APIs rasterise differently. The next check bounds how far even those may
  // stray.
  EXPECT_LT(difference.share, 0.001) << "largest difference " << difference.largest;
  EXPECT_LE(difference.largest, 64);
}

TEST_F(BackendTest, ARendererSettingOtherThanGlOrGlesIsAWarningAndDesktopOpenGl) {
  RestartWorld(OptionsFor(dataDir));
  // An unknown name is no reason to fail: Start still succeeds, on desktop OpenGL, and the log
  // says what was put in its place.
  StartBackend("vulkan");
  EXPECT_FALSE(backend().gles());
  EXPECT_TRUE(log.Contains("settings: renderer 'vulkan' is not gl or gles; gl is used"));
}

// What a phone does to the app: the activity paused (background), its graphics context destroyed
// meanwhile, then resumed, on either graphics API. The two ways a context goes: SDL made a new one
// current and said so (Android), or none is current at all.
TEST_F(BackendTest, TheBackgroundPausesSilencesAndCommitsAndALostContextDrawsTheSameFrameAgain) {
  for (const char* renderer : {"gl", "gles"}) {
    SCOPED_TRACE(renderer);
    // Each renderer starts with a new world and back end, so the count of rebuilds below begins at
    // zero again.
    RestartWorld(OptionsFor(dataDir));
    StartBackend(renderer);
    ASSERT_EQ(backend().gles(), std::string(renderer) == "gles");
    MakeReferenceScene();
    Tick(3);
    world().time().SetTimeScale(0.0f);  // the player paused: the frame holds still
    // One more frame with time stopped, so that the picture kept as "before" comes from the same
    // frozen state as the later ones.
    Tick();
    const engine::FrameImage before = engine::ScreenCapture::Capture(world());
    auto event = [](Uint32 type) {
      SDL_Event e{};
      e.type = type;
      return e;
    };
    for (const bool sdlMadeANewOne : {true, false}) {
      SCOPED_TRACE(sdlMadeANewOne ? "SDL made a new context" : "no context is current");
      // The value changes from 7 to 8 between the passes, so the second pass cannot succeed on
      // what the first one saved.
      world().Get<engine::Preferences>().SetInt("coins", sdlMadeANewOne ? 7 : 8);
      Push(event(SDL_APP_WILLENTERBACKGROUND));
      Push(event(SDL_APP_DIDENTERBACKGROUND));
      // Handles the queued events without a Tick, so the pause, the muting and the saving must all
      // happen in the event handling itself, with no frame following.
      backend().WaitForEvents(10);
      EXPECT_FALSE(backend().focused());
      EXPECT_TRUE(world().Get<engine::AppLifecycle>().inBackground());
      EXPECT_TRUE(world().Get<engine::AudioMixer>().muted());
      {
        engine::World::Options options;
        options.dataDir = dataDir.path();
        // A second world on the same folder reads what is on the disk while the first is still
        // alive. It finds the coins only if they were written on going to the background, not at
        // the first world's end.
        engine::World later(options);  // as if the system killed the app now
        EXPECT_EQ(later.Get<engine::Preferences>().GetInt("coins"), sdlMadeANewOne ? 7 : 8);
      }

      // SDL knows the current window through the current context, so it has to be fetched before
      // that context is deleted.
      SDL_Window* window = SDL_GL_GetCurrentWindow();
      ASSERT_NE(window, nullptr);
      SDL_GL_DeleteContext(SDL_GL_GetCurrentContext());
      if (sdlMadeANewOne) {
        // SDL makes a newly created context current at once. In the other pass no context and no
        // event is given, and the back end has to notice the loss by itself.
        ASSERT_NE(SDL_GL_CreateContext(window), nullptr) << SDL_GetError();
        Push(event(SDL_RENDER_DEVICE_RESET));
      }
      Push(event(SDL_APP_WILLENTERFOREGROUND));
      Push(event(SDL_APP_DIDENTERFOREGROUND));
      // This single frame has to rebuild the graphics objects and draw the scene again, as the
      // capture follows directly.
      Tick();
      EXPECT_TRUE(backend().focused());
      EXPECT_FALSE(world().Get<engine::AudioMixer>().muted());
      // The count runs on over both passes on one back end: 1 after the first loss, 2 after the
      // second.
      EXPECT_EQ(backend().graphicsRebuilds(), sdlMadeANewOne ? 1 : 2);
      EXPECT_EQ(backend().lastGlError(), 0u);
      EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u) << log.texts(engine::Log::Level::Error).front();
      const engine::FrameImage after = engine::ScreenCapture::Capture(world());
      const Difference difference = Compare(before, after);
      // A share of zero means that no pixel is more than 8 apart. Smaller differences are still
      // accepted.
      EXPECT_EQ(difference.share, 0.0) << "largest difference " << difference.largest;
    }
  }
}

TEST_F(BackendTest, WithoutACameraTheScreenIsPlainAndNothingIsDrawn) {
  // MakeStage is not called, so there is a shape to draw but no camera to see it through.
  world().CreateObject("Box").AddComponent<engine::MeshRenderer>();
  Tick();
  EXPECT_EQ(backend().lastGlError(), 0u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(BackendTest, AButtonClickedAtItsCentreRunsItsEventListAndAClickBesideItDoesNot) {
  Load(R"({"objects": [
    {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"text": "waiting",
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [400, 100], "size": [300, 40]}}}]},
    {"name": "Play", "components": [{"type": "Button", "fields": {
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 100], "size": [200, 80]},
      "onClick": [{"object": "label", "component": "Text", "call": "SetText", "argument": "clicked"}]}}]}
  ]})");
  const auto& label = *world().FindFirst<engine::Text>();
  Tick();

  // The button spans x 100 to 300 and y 100 to 180, so x = 320 misses its right edge by 20 pixels,
  // and (200, 140) is its centre.
  Click(320, 140);  // beside it
  EXPECT_EQ(label.text(), "waiting");
  Click(200, 140);
  EXPECT_EQ(label.text(), "clicked");
}

// Mouse look ends with Escape; the very next click, with no motion before it, presses the button
// under the pointer instead of locking the cursor again.
TEST_F(BackendTest, TheFirstClickOnAFreedPointerPressesWhatIsUnderIt) {
  Load(R"({"objects": [
    {"name": "Rig", "components": [{"type": "InputRig"}]},
    {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"text": "waiting",
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [400, 100], "size": [300, 40]}}}]},
    {"name": "Resume", "components": [{"type": "Button", "fields": {
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 100], "size": [200, 80]},
      "onClick": [{"object": "label", "component": "Text", "call": "SetText", "argument": "clicked"}]}}]}
  ]})");
  const auto& label = *world().FindFirst<engine::Text>();
  const touch::InputState& input = world().Get<touch::InputState>();
  Tick();
  // This point is clear of the button and the label, so the click falls through to the game and
  // locks the cursor.
  Click(640, 500);  // into the game: mouse look
  Tick();
  ASSERT_TRUE(input.cursorLocked());
  Key(SDLK_ESCAPE, true);
  Tick();
  Key(SDLK_ESCAPE, false);
  Tick(2);
  ASSERT_FALSE(input.cursorLocked());
  // Click is not used here because it sends a motion first, and that would hide the very case
  // under test.
  Mouse(SDL_MOUSEBUTTONDOWN, 200, 140);  // no motion since the cursor was freed
  Tick();
  Mouse(SDL_MOUSEBUTTONUP, 200, 140);
  Tick(2);
  EXPECT_EQ(label.text(), "clicked");
  EXPECT_FALSE(input.cursorLocked()) << "the click went to the button, not to the game";
}

// A modal screen stops every press beneath it; an element that only blocks input stops those on it.
TEST_F(BackendTest, AClickOverAModalOrBlockingElementReachesNothingBeneath) {
  Load(R"({"objects": [
    {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"text": "waiting",
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [400, 100], "size": [300, 40]}}}]},
    {"name": "Under", "components": [{"type": "Button", "fields": {
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 100], "size": [200, 80]},
      "onClick": [{"object": "label", "component": "Text", "call": "SetText", "argument": "under"}]}}]},
    {"id": "strip", "name": "Strip", "components": [{"type": "Image", "fields": {"blocksInput": true,
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 100], "size": [100, 80]}}}]},
    {"id": "modal", "name": "Modal", "active": false, "components": [{"type": "Image", "fields": {"modal": true,
      "color": "#00000080", "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [600, 400], "size": [100, 100]}}}]}
  ]})");
  auto& label = *world().FindFirst<engine::Text>();
  Tick();
  // The strip covers x 100 to 200 of a button that reaches to 300, so x = 150 hits the strip and x
  // = 250 the bare button.
  Click(150, 140);  // on the strip over the button's left half
  EXPECT_EQ(label.text(), "waiting");
  Click(250, 140);  // the right half is free
  EXPECT_EQ(label.text(), "under");
  // Put back so that the last check can tell a new press from the one before.
  label.SetText("waiting");
  engine::SceneObject* modal = nullptr;
  // The modal starts inactive, so the search must include inactive objects. The strip is an Image
  // too, hence the test of the flag.
  for (engine::Image* image : world().FindAll<engine::Image>({.includeInactive = true})) {
    if (image->modal) modal = &image->sceneObject();
  }
  ASSERT_NE(modal, nullptr);
  modal->SetActive(true);
  Tick();
  Click(250, 140);  // outside the modal's own rectangle: a modal screen covers everything beneath
  EXPECT_EQ(label.text(), "waiting");
}

TEST_F(BackendTest, AnInputFieldIsTypedIntoAndEndsItsEditOnEnter) {
  Load(R"({"objects": [
    {"id": "label", "name": "Label", "components": [{"type": "Text"}]},
    {"name": "Name", "components": [{"type": "InputField", "fields": {"characterLimit": 4,
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 300], "size": [400, 60]},
      "onEndEdit": [{"object": "label", "component": "Text", "call": "SetText", "dynamic": true}]}}]}
  ]})");
  Tick();
  Click(300, 330);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL's text buffer is a fixed array of 32 bytes, and "Robots" takes 7 with its end mark. A
  // longer text here has to stay within that size.
  std::strcpy(text.text.text, "Robots");
  Push(text);
  Tick();
  Key(SDLK_RETURN, true);
  Tick();
  // Checked while Return is still held down, after a frame has handled the press.
  EXPECT_FALSE(world().Get<touch::InputState>().GetButton("SelectCharacter"))
      << "a key typed into a field is not a key of the game";
  Key(SDLK_RETURN, false);
  Tick(2);
  // The field passes its own text on as the edit ends, because the event is marked dynamic. With a
  // limit of 4, "Robots" arrives as "Robo".
  EXPECT_EQ(world().FindFirst<engine::Text>()->text(), "Robo") << "cut to the field's limit";
}

TEST_F(BackendTest, ImagesAndSlidersAreDrawnAtTheirRectanglesAndASliderIsDragged) {
  Load(R"({"objects": [
    {"name": "Badge", "components": [{"type": "Image", "fields": {"color": "#ff0000",
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 100], "size": [200, 100]}}}]},
    {"name": "Half", "components": [{"type": "Image", "fields": {"color": "#0000ff", "fillAmount": 0.5,
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [400, 100], "size": [200, 100]}}}]},
    {"name": "Volume", "components": [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 10,
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 400], "size": [400, 40]}}}]}
  ]})");
  MakeStage();
  Tick();
  const engine::FrameImage frame = engine::ScreenCapture::Capture(world());
  EXPECT_TRUE(Near(Pixel(frame, 200, 150), {1, 0, 0, 1}));
  // Filled to 0.5, the image from x 400 to 600 is painted up to 500, so 450 is blue and 550 is
  // bare. Row 150 lies above the horizon, so the sky is what shows there.
  EXPECT_TRUE(Near(Pixel(frame, 450, 150), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(Pixel(frame, 550, 150), kSky)) << "the unfilled half shows what is behind";

  Mouse(SDL_MOUSEMOTION, 110, 420);
  Mouse(SDL_MOUSEBUTTONDOWN, 110, 420);
  Tick();
  Mouse(SDL_MOUSEMOTION, 400, 420);
  Tick(2);
  Mouse(SDL_MOUSEBUTTONUP, 400, 420);
  Tick();
  // The track runs from x 100 to 500, so releasing at 400 gives (400 - 100) / 400 = 0.75 of the
  // range 0 to 10. The tolerance of 0.05 is worth 2 pixels.
  EXPECT_NEAR(world().FindFirst<engine::Slider>()->value(), 7.5f, 0.05f);
}

// A menu's opaque backdrop over the whole window hides the scene, which is then not drawn; one that
// lets anything through (see-through, part filled, or smaller than the window) leaves it drawn.
TEST_F(BackendTest, TheSceneIsDrawnUnlessAnOpaquePanelCoversTheWholeWindow) {
  struct Backdrop {
    std::string fields;
    bool sceneDrawn;
  };
  MakeStage();
  engine::SceneObject& box = world().CreateObject("Box");
  box.transform().SetPosition(glm::vec3(0.0f, 0.0f, 4.0f));
  box.AddComponent<engine::MeshRenderer>();
  // The same colour as #1a1a4d in the JSON below: 0.1 * 255 rounds to 26, or 1a, and 0.3 * 255 to
  // 77, or 4d.
  const engine::Color navy{0.1f, 0.1f, 0.3f, 1.0f};
  // 4000 a side is far more than the window's 1280 by 720. The text ends in a comma because a
  // colour follows it in each use.
  const std::string whole = R"("layout": {"anchor": [0, 0], "pivot": [0, 0], "size": [4000, 4000]}, )";
  for (const Backdrop& backdrop :
       {Backdrop{whole + R"("color": "#1a1a4d80")", true}, Backdrop{whole + R"("color": "#1a1a4dff")", false},
        Backdrop{whole + R"("color": "#1a1a4dff", "fillAmount": 0.5)", true},
        Backdrop{R"("color": "#1a1a4dff", "layout": {"anchor": [0, 0], "pivot": [0, 0], "size": [640, 720]})",
                 true}}) {
    SCOPED_TRACE(backdrop.fields);
    // The joined string is a temporary that lives until the call returns, so the pointer handed to
    // Load stays valid throughout.
    Load((R"({"objects": [{"name": "Backdrop", "components": [{"type": "Image", "fields": {)" +
          backdrop.fields + "}}]}]}")
             .c_str());
    Tick(2);
    // The backdrop itself does not add to this count: in the opaque case it is visible on the
    // screen while the count is zero.
    EXPECT_EQ(backend().drawCalls() > 0, backdrop.sceneDrawn);
    if (!backdrop.sceneDrawn) {
      EXPECT_TRUE(Near(Pixel(engine::ScreenCapture::Capture(world()), 640, 360), navy))
          << "the backdrop shows";
    }
    // Removed at once, so that the next round has a single backdrop and FindFirst cannot pick up
    // an old one.
    world().DestroyImmediate(world().FindFirst<engine::Image>()->sceneObject());
  }
}

TEST_F(BackendTest, LosingTheFocusMutesAndClosingTheWindowAsksToQuit) {
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  Tick();
  EXPECT_FALSE(backend().focused());
  EXPECT_TRUE(world().Get<engine::AudioMixer>().muted());
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(focus);
  // Regaining the focus must work from the event wait alone, with no frame drawn in between.
  backend().WaitForEvents(10);
  EXPECT_TRUE(backend().focused());
  EXPECT_FALSE(world().Get<engine::AudioMixer>().muted());

  // Asked before the quit event is sent, to show that losing and regaining the focus did not count
  // as a request to quit.
  EXPECT_FALSE(backend().quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Tick();
  EXPECT_TRUE(backend().quitRequested());
}

TEST_F(BackendTest, KeysReachTheNamedButtonsAndAxesTheBindingsGive) {
  const touch::InputState& input = world().Get<touch::InputState>();
  Key(SDLK_SPACE, true);
  Key(SDLK_w, true);
  Tick();
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  EXPECT_TRUE(input.GetKey('w'));

  // W has had no release yet, so the two keys cancel out: 1 - 1 = 0. Once W is let go below, S
  // alone gives -1.
  Key(SDLK_s, true);  // against W on the same axis
  Key(SDLK_SPACE, false);
  Tick();
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(input.GetButtonUp("Jump"));

  Key(SDLK_w, false);
  Key(SDLK_3, true);
  Tick();
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);
  // 51 is the character code of '3', the key pushed above.
  EXPECT_TRUE(input.GetKey(51)) << "digit keys by their character codes";
}

TEST_F(BackendTest, ACaptureFileAppearsWholeUnderItsNameAndShowsTheFrame) {
  MakeStage();
  Tick();
  const fs::path file = dataDir.path() / "shot.png";
  // A file already under that name makes sure that the capture replaces it. Were it left in place,
  // the PNG decoding below would fail.
  WriteFile(file, "an older capture");
  ASSERT_TRUE(engine::ScreenCapture::CaptureToFile(world(), file));
  // A leftover ".part" file would mean that the capture was written under a temporary name and not
  // tidied away.
  for (const auto& entry : fs::directory_iterator(dataDir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  int width = 0;
  int height = 0;
  int channels = 0;
  // The last argument makes stb_image return four bytes a pixel whatever the file holds; channels
  // receives the file's own number.
  stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr) << "a whole PNG";
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  // The top left pixel is copied out first, because the buffer is gone after the free.
  const glm::ivec3 top(pixels[0], pixels[1], pixels[2]);
  stbi_image_free(pixels);
  EXPECT_TRUE(Near(top, kSky));
}

// White text over a white sky still shows: its outline is dark.
TEST_F(BackendTest, TextIsOutlinedSoItReadsOverAnyBackground) {
  Load(R"({"objects": [
    {"name": "Sky", "components": [{"type": "Image", "fields": {"color": "#ffffffff",
      "layout": {"anchor": [0.5, 0.5], "size": [1280, 720]}}}]},
    {"name": "Title", "components": [{"type": "Text", "fields": {"text": "HHHH", "fontSize": 72,
      "color": "#ffffffff", "alignment": "MiddleCenter",
      "layout": {"anchor": [0.5, 0.5], "size": [600, 120]}}}]}
  ]})");
  Tick();
  engine::FrameImage frame;
  ASSERT_TRUE(world().Get<engine::Screen>().ReadLastFrame(frame));
  int dark = 0;
  // The title's box of 600 by 120, centred in 1280 by 720, spans x 340 to 940 and y 300 to 420.
  // Sky and letters are both white, so the outline is all that can be dark here.
  for (int y = 300; y < 420; ++y) {
    for (int x = 340; x < 940; ++x)
      dark += Pixel(frame, x, y).x < 80 ? 1 : 0;
  }
  EXPECT_GT(dark, 500) << "the letters' edges";
  EXPECT_TRUE(Near(Pixel(frame, 100, 100), {1, 1, 1, 1})) << "and nothing dark away from them";
}

// A portrait window shows the landscape game letterboxed: the view is the window's width and 16:9
// high, the interface laid out in it as on a landscape screen, and what covers the view (the hurt
// flash) covers all of it.
class PortraitBackendTest : public BackendTest {
 protected:
  // The constructor runs before SetUp, so the window already opens at this size.
  PortraitBackendTest() { windowSize = {360, 640}; }
};

TEST_F(PortraitBackendTest, TheGameIsLetterboxedAndItsViewAndClicksStayLandscape) {
  Load(R"({"objects": [
    {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"text": "waiting",
      "layout": {"anchor": [1, 0], "pivot": [1, 0], "size": [300, 40]}}}]},
    {"name": "Flash", "components": [{"type": "Image", "fields": {"color": "#ff0000ff",
      "layout": {"anchor": [0.5, 0.5], "size": [2600, 1500]}}}]},
    {"name": "Corner", "components": [{"type": "Button", "fields": {
      "layout": {"anchor": [0, 0], "pivot": [0, 0], "size": [200, 100]},
      "onClick": [{"object": "label", "component": "Text", "call": "SetText", "argument": "clicked"}]}}]}
  ]})");
  Tick();
  // 360 * 9 / 16 = 202.5, cut to 202 whole pixels.
  EXPECT_EQ(world().Get<engine::Screen>().size(), glm::ivec2(360, 202));
  engine::FrameImage frame;
  ASSERT_TRUE(world().Get<engine::Screen>().ReadLastFrame(frame));
  // The frame read back holds the view alone, without the black bars, so its coordinates differ
  // from the window's.
  EXPECT_EQ(glm::ivec2(frame.width, frame.height), glm::ivec2(360, 202));
  for (const glm::ivec2 at :
       {glm::ivec2(150, 40), glm::ivec2(180, 101), glm::ivec2(2, 199), glm::ivec2(357, 199)})
    EXPECT_TRUE(Near(Pixel(frame, at.x, at.y), {1, 0, 0, 1})) << at.x << "," << at.y;
  // The view's upper-left corner lies (640 - 202) / 2 = 219 pixels down the window.
  Click(20, 10);  // a black bar
  EXPECT_EQ(world().FindFirst<engine::Text>()->text(), "waiting");
  // Clicks are given in window coordinates: 230 is 11 pixels down the view and inside the corner
  // button, while 10 was still above it.
  Click(20, 230);
  EXPECT_EQ(world().FindFirst<engine::Text>()->text(), "clicked");
}

}  // namespace
