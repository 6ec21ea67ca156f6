/*
 * Turns names from the build list into scenes in the world. Start checks a name and queues a load
 * in pending_, its document parsed either within the call or on a worker thread. BeginFrame
 * collects what the workers hand back, and EndFrame activates the loads that are parsed and
 * allowed to go on. LoadSceneNow shares Start and Activate but takes its load off the queue and
 * builds it within the call.
 */
#include "engine/content/Scenes.hpp"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/content/ContentContext.hpp"
#include "engine/content/ContentFile.hpp"
#include "engine/content/ContentFileSystem.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

// Takes the path alone and returns its result by value, so it can run on a worker without touching
// the state of Scenes. On failure the document stays null, which Activate later reports together
// with the error text.
SceneLoad::Parsed ReadAndParse(const std::filesystem::path& file) {
  SceneLoad::Parsed parsed;
  if (std::optional<nlohmann::json> document = ContentFile::Load(file, parsed.error)) {
    parsed.document = std::make_shared<const nlohmann::json>(std::move(*document));
  }
  return parsed;
}

}  // namespace

Scenes::Scenes(World& world) : world_(world) {
  world.Get<ContentFileSystem>();
  const std::filesystem::path file = "build.json";
  std::optional<nlohmann::json> document = ContentFile::Read(file);
  // Without a build list buildList_ stays empty, so CanLoad refuses every name and index.
  if (!document) return;
  ContentContext context(world, file);
  if (!document->is_object() || !document->contains("scenes") || !(*document)["scenes"].is_array()) {
    context.Fail("expected {\"scenes\": [names in build order]}");
    return;
  }
  detail::ExpectKnownKeys(*document, {"scenes"}, "the build list", context);
  const nlohmann::json& names = (*document)["scenes"];
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].is_string() || !ContentFile::IsSafeRelativePath(names[i].get<std::string>())) {
      FieldPathScope scope(context, "scenes[" + std::to_string(i) + "]");
      context.Fail("scene names must be plain names, got " + detail::Describe(names[i]));
      // A refused entry leaves no gap: ["A", 5, "B"] gives B build index 1, while the error line
      // names the place in the file, scenes[1].
      continue;
    }
    buildList_.push_back(names[i].get<std::string>());
  }
}

Scenes::~Scenes() {
  // A worker still reading must not outlive the files and folders it reads.
  for (const auto& load : pending_) {
    // valid() is false for a load parsed within the call and for one whose result was already
    // taken; waiting on such a future is undefined.
    if (load->worker_.valid()) load->worker_.wait();
  }
}

std::string Scenes::NameAt(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) return {};
  return buildList_[static_cast<size_t>(buildIndex)];
}

// The first match counts, so a name listed twice reports its lower index, even for a load asked
// for by the higher one.
int Scenes::IndexOf(std::string_view name) const {
  auto found = std::find(buildList_.begin(), buildList_.end(), name);
  return found == buildList_.end() ? -1 : static_cast<int>(found - buildList_.begin());
}

std::filesystem::path Scenes::FileOf(std::string_view name) const {
  return std::filesystem::path("Scenes") / (std::string(name) + ".json");
}

bool Scenes::CanLoad(std::string_view name) const {
  if (IndexOf(name) < 0) return false;
  return ContentFileSystem::HasFile(FileOf(name).generic_string());
}

bool Scenes::CanLoad(int buildIndex) const {
  return buildIndex >= 0 && CanLoad(NameAt(buildIndex));
}

std::shared_ptr<SceneLoad> Scenes::Start(std::string_view name, LoadSceneMode mode, bool async) {
  // Checked before anything is queued, so a null result leaves pending_ as it was.
  if (!CanLoad(name)) {
    Log::Error("Scenes: the scene '" + std::string(name) + "' is not part of the build or has no file");
    return nullptr;
  }
  auto load = std::shared_ptr<SceneLoad>(new SceneLoad());
  load->name_ = std::string(name);
  load->buildIndex_ = IndexOf(name);
  load->mode_ = mode;
  if (async) {
    // std::async keeps its own copy of the path, so the temporary from FileOf need not outlive
    // this statement.
    load->worker_ = std::async(std::launch::async, ReadAndParse, FileOf(name));
  } else {
    // A failed parse is queued too: parsed_ is then set without a document, and the error line
    // comes at activation.
    load->parsed_ = ReadAndParse(FileOf(name));
    load->progress_ = 0.9f;
  }
  pending_.push_back(load);
  return load;
}

void Scenes::LoadScene(std::string_view name, LoadSceneMode mode) {
  Start(name, mode, false);
}

void Scenes::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (!CanLoad(buildIndex)) {
    Log::Error("Scenes: there is no loadable scene at build index " + std::to_string(buildIndex));
    return;
  }
  Start(NameAt(buildIndex), mode, false);
}

std::shared_ptr<SceneLoad> Scenes::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  return Start(name, mode, true);
}

std::shared_ptr<SceneLoad> Scenes::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (!CanLoad(buildIndex)) {
    Log::Error("Scenes: there is no loadable scene at build index " + std::to_string(buildIndex));
    return nullptr;
  }
  return Start(NameAt(buildIndex), mode, true);
}

Scene* Scenes::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
  std::shared_ptr<SceneLoad> load = Start(name, mode, false);
  if (!load) return nullptr;
  // Taken off the queue first, or the next EndFrame would activate the same load again. The local
  // pointer keeps it alive meanwhile.
  std::erase(pending_, load);
  return Activate(*load);
}

void Scenes::CollectWorker(SceneLoad& load, bool wait) {
  // A future gives its result only once, so a load already collected is left alone.
  if (load.parsed_ || !load.worker_.valid()) return;
  // A zero timeout only polls. With wait set the check is skipped and get() below blocks until the
  // worker is done.
  if (!wait && load.worker_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  load.parsed_ = load.worker_.get();
  load.progress_ = 0.9f;
}

void Scenes::BeginFrame(World& world) {
  for (const auto& load : pending_)
    CollectWorker(*load, world.options().deterministicLoading);
}

void Scenes::EndFrame(World&) {
  // Loads complete in the order they were asked for; a load may ask for more while it activates.
  std::vector<std::shared_ptr<SceneLoad>> ready;
  // Gathered apart from pending_, because a load started during activation appends to that vector
  // and would invalidate this loop's iterators. Such a load waits for the next EndFrame.
  for (const auto& load : pending_) {
    if (load->parsed_ && load->allowActivation_) ready.push_back(load);
  }
  for (const auto& load : ready) {
    std::erase(pending_, load);
    Activate(*load);
  }
}

// A failed load also ends as done with progress 1, so code polling isDone() does not wait forever.
// Failure returns before any scene is unloaded, leaving the current ones in place.
Scene* Scenes::Activate(SceneLoad& load) {
  load.done_ = true;
  load.progress_ = 1.0f;
  if (!load.parsed_ || !load.parsed_->document) {
    Log::Error("Scenes: the scene '" + load.name_ +
               "' could not be read: " + (load.parsed_ ? load.parsed_->error : std::string("no file")));
    return nullptr;
  }
  if (load.mode_ == LoadSceneMode::Single) {
    while (world_.sceneCount() > 0)
      world_.UnloadScene(world_.scene(world_.sceneCount() - 1));
  }
  Scene& scene = world_.CreateScene(load.name_, load.buildIndex_);
  // Set before the hierarchy is built, so anything that asks for the active scene during the build
  // gets the new one.
  if (load.mode_ == LoadSceneMode::Single) world_.SetActiveScene(scene);
  HierarchyLoader loader(world_, FileOf(load.name_));
  loader.BuildScene(*load.parsed_->document, scene);
  // Callers may keep the SceneLoad long after it is done; this lets go of the parsed document now.
  load.parsed_.reset();
  return &scene;
}

std::string Scenes::activeSceneName() const {
  const Scene* active = world_.activeSceneOrNull();
  return active != nullptr ? active->name() : std::string();
}

int Scenes::activeSceneBuildIndex() const {
  const Scene* active = world_.activeSceneOrNull();
  return active != nullptr ? active->buildIndex() : -1;
}

}  // namespace engine
