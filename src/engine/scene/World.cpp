/*
 * Runs the frame loop and owns what it drives: scenes, routines, delayed calls, the object
 * lifecycle and the subsystems. New objects pass through Place, which puts them in the hierarchy
 * or refuses them, and are then awakened; destruction goes through the lifecycle, and unloaded
 * scenes are kept until the frame ends. Changed transforms gather in a list while someone has
 * asked for it. Subsystem steps share one cursor, so one walk over the subsystems must end before
 * another begins.
 */
#include "engine/scene/World.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/DelayedCalls.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/internal/Hierarchy.hpp"
#include "engine/scene/internal/Lifecycle.hpp"

namespace engine {
namespace {

// Worlds nest like a stack: each remembers the one before it and puts it back when destroyed, so
// they must go in the reverse order of their making.
World* currentWorld = nullptr;

// A world torn down while OnDestroy callbacks keep making objects stops taking them after this many
// rounds.
constexpr int kMaxTeardownRounds = 16;

}  // namespace

World::World() : World(Options{}) {}

World::World(Options options)
    : options_(options),
      random_(std::make_unique<Random>(options.seed)),
      routines_(std::make_unique<RoutineScheduler>(time_)),
      delayedCalls_(std::make_unique<DelayedCalls>()),
      lifecycle_(std::make_unique<internal::Lifecycle>(*this)),
      persistent_(new Scene(*this, 1, "DontDestroyOnLoad", -1, Scene::Kind::Persistent)),
      templates_(new Scene(*this, 2, "Templates", -1, Scene::Kind::TemplateStore)),
      previousCurrent_(currentWorld) {
  currentWorld = this;
}

World::~World() {
  // In rounds: an OnDestroy may make objects (a "spawn on death" behaviour), even new scenes; they
  // get their full lifecycle and go in the next round.
  for (int round = 0; HoldsObjects(); ++round) {
    // Rounds 0 to 15 run with the world open. From round 16 on, CreateScene closes each scene it
    // makes, and Place then refuses root objects there.
    if (round == kMaxTeardownRounds) {
      Log::Error("objects kept arriving while the world was torn down; it takes no more");
      closing_ = true;
    }
    // Scenes that callbacks add during an unload are picked up here too, as the list is looked at
    // afresh each turn.
    while (!scenes_.empty())
      UnloadScene(*scenes_.back());
    lifecycle_->TearDown(*persistent_);
  }
  closing_ = true;
  lifecycle_->TearDown(*templates_);
  routines_->StopEverything();
  delayedCalls_->Clear();
  lifecycle_->EndFrame();
  unloadedScenes_.clear();
  // frameOrder_ only points at what subsystems_ owns, so it is emptied before they go. They go in
  // the order their slots were first filled.
  frameOrder_.clear();
  for (size_t slot : slotsInArrival_)
    subsystems_[slot].reset();
  for (const std::string& handler : StaticEvents::StillSubscribed()) {
    Log::Error("a static event still has a handler of " + handler + " after the world was torn down");
  }
  // Comes last, so that callbacks and subsystem destructors run above still find this world
  // through Current.
  currentWorld = previousCurrent_;
}

bool World::HoldsObjects() const {
  // Templates do not count: a world holding nothing else skips the rounds and goes straight to the
  // final teardown.
  return !scenes_.empty() || persistent_->rootCount() > 0;
}

size_t World::runningRoutineCount() const {
  return routines_->runningCount();
}

World& World::Current() {
  if (currentWorld == nullptr) {
    Log::Error("no world is running");
    std::abort();
  }
  return *currentWorld;
}

World* World::CurrentOrNull() {
  return currentWorld;
}

// --- Scenes

Scene& World::activeScene() {
  // Making a parentless object in a world without scenes ends up here and creates "Untitled".
  if (activeScene_ == nullptr) activeScene_ = &CreateScene("Untitled");
  return *activeScene_;
}

void World::SetActiveScene(Scene& scene) {
  // The persistent scene and the template store are ignored, so parentless objects do not land in
  // them by default.
  if (scene.kind_ == Scene::Kind::Loaded) activeScene_ = &scene;
}

Scene& World::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(std::unique_ptr<Scene>(
      new Scene(*this, nextSceneId_++, std::move(name), buildIndex, Scene::Kind::Loaded)));
  Scene& created = *scenes_.back();
  if (closing_) created.closed_ = true;
  if (activeScene_ == nullptr) activeScene_ = &created;
  return created;
}

void World::UnloadScene(Scene& scene) {
  lifecycle_->TearDown(scene);
  // Searched only after TearDown, whose callbacks may add or unload scenes and so invalidate an
  // iterator found earlier. If a nested call already moved this scene out, nothing is left to do.
  auto found =
      std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& owned) { return owned.get() == &scene; });
  if (found == scenes_.end()) return;
  // Freed at the end of the frame, with the objects it held: an OnDestroy that unloaded this scene
  // again from within its own unload, or a destroyed object, may still read it until then.
  unloadedScenes_.push_back(std::move(*found));
  scenes_.erase(found);
  // Falls back to the oldest scene left; with none, activeScene makes a new one when asked.
  if (activeScene_ == &scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void World::MakePersistent(SceneObject& object) {
  SceneObject* root = &object;
  // The whole tree moves, even when the call names a child deep inside it.
  while (root->parent_ != nullptr)
    root = root->parent_;
  if (root->scene_ == persistent_.get() || root->scene_->isTemplateStore() || root->destroying_) return;
  if (std::unique_ptr<SceneObject> owned = internal::Hierarchy::Take(*root))
    internal::Hierarchy::Put(std::move(owned), *persistent_, nullptr);
}

// --- Objects

SceneObject& World::Place(std::unique_ptr<SceneObject> object, Scene& scene, SceneObject* parent) {
  // Callers get a reference in either case, because Refuse returns one for the object it takes. A
  // closed scene turns away only new roots; an object with a parent is judged by that parent.
  std::string refusal;
  if (parent != nullptr && parent->destroying_) {
    refusal = parent->name() + " is being destroyed";
  } else if (parent == nullptr && scene.closed_) {
    refusal = "the scene " + scene.name() + " takes no more objects";
  }
  if (!refusal.empty()) {
    Log::Error("cannot make " + object->name() + ": " + refusal + "; it is destroyed at once");
    return lifecycle_->Refuse(std::move(object));
  }
  return internal::Hierarchy::Put(std::move(object), scene, parent);
}

SceneObject& World::CreateObjectIn(Scene& scene, std::string name) {
  std::unique_ptr<SceneObject> object(new SceneObject(*this, scene, std::move(name)));
  SceneObject& created = Place(std::move(object), scene, nullptr);
  // Awakened only once it has its place, so callbacks can already see its scene and parent.
  lifecycle_->Awaken({&created});
  return created;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  Scene& scene = parent != nullptr ? *parent->scene_ : activeScene();
  std::unique_ptr<SceneObject> object(new SceneObject(*this, scene, std::move(name)));
  SceneObject& created = Place(std::move(object), scene, parent);
  lifecycle_->Awaken({&created});
  return created;
}

void World::Destroy(SceneObject& object, float delay) {
  lifecycle_->RequestDestroy(object, delay);
}

void World::Destroy(Component& component, float delay) {
  lifecycle_->RequestDestroy(component, delay);
}

void World::DestroyImmediate(SceneObject& object) {
  lifecycle_->DestroyNow(object);
}

void World::DestroyImmediate(Component& component) {
  lifecycle_->DestroyNow(component);
}

Component* World::FindFirstOf(const TypeInfo& type) const {
  return lifecycle_->registry().FindFirst(type);
}

std::vector<Component*> World::FindAllOf(const TypeInfo& type, FindOptions options) const {
  std::vector<Component*> found;
  lifecycle_->registry().ForEach(type, [&](Component& component) {
    // Only the object's activity is tested; a disabled behaviour on an active object is still
    // found, and callers such as Viewpoint::Main check for that themselves.
    if (options.includeInactive || component.sceneObject().activeInHierarchy()) found.push_back(&component);
  });
  return found;
}

// --- Transforms that changed

void World::KeepChangedTransforms(bool keep) {
  // Counts the keepers, never below zero: with two of them, the list outlives the first one's
  // leaving.
  changeKeepers_ = std::max(0, changeKeepers_ + (keep ? 1 : -1));
  // Called for its side effect: it empties the list and resets the slots, without which those
  // transforms would look listed and be passed over later.
  if (changeKeepers_ == 0) TakeChangedTransforms();
}

void World::NoteTransformChange(Transform& transform) {
  // Counts every change, also when nobody keeps the list. A transform moved three times is still
  // listed once.
  ++transformVersion_;
  if (changeKeepers_ == 0 || transform.changeSlot_ != Transform::kUnlisted) return;
  transform.changeSlot_ = changedTransforms_.size();
  changedTransforms_.push_back(&transform);
}

void World::ForgetTransformChange(Transform& transform) {
  if (transform.changeSlot_ == Transform::kUnlisted) return;
  // Blanked and not erased, since the other transforms' slots are indexes into this list.
  changedTransforms_[transform.changeSlot_] = nullptr;
  transform.changeSlot_ = Transform::kUnlisted;
}

std::vector<Transform*> World::TakeChangedTransforms() {
  std::vector<Transform*> taken;
  for (Transform* changed : changedTransforms_) {
    // A destroyed object may still be held until the end of the frame; it moves nothing any more.
    if (changed == nullptr || changed->sceneObject().destroying_) continue;
    // Only the topmost changed transform is reported: if an object and its grandchild both moved,
    // the object alone stands for both.
    bool underAnother = false;
    for (const Transform* up = changed->parent(); up != nullptr && !underAnother; up = up->parent())
      underAnother = up->changeSlot_ != Transform::kUnlisted;
    if (!underAnother) taken.push_back(changed);
  }
  // A separate pass, because the loop above reads the slots of ancestors. Resetting them there
  // would let a child listed after its parent through.
  for (Transform* changed : changedTransforms_) {
    if (changed != nullptr) changed->changeSlot_ = Transform::kUnlisted;
  }
  changedTransforms_.clear();
  return taken;
}

// --- Subsystems

Subsystem& World::PutSubsystem(size_t slot, std::unique_ptr<Subsystem> subsystem) {
  Subsystem& taken = *subsystem;
  if (slot >= subsystems_.size()) subsystems_.resize(slot + 1);
  if (Subsystem* replaced = subsystems_[slot].get()) {
    // The newcomer inherits the old one's turn; its own frameOrder is not asked.
    std::replace(frameOrder_.begin(), frameOrder_.end(), replaced, &taken);
  } else {
    // After every subsystem of the same or an earlier place: within a place, the first reached runs first.
    const auto place =
        std::upper_bound(frameOrder_.begin(), frameOrder_.end(), taken.frameOrder(),
                         [](FrameOrder order, const Subsystem* each) { return order < each->frameOrder(); });
    // Taken before the insert invalidates the iterator. With the cursor at 2, an insert at 1
    // pushes the running subsystem to 3 and the cursor follows; the newcomer misses this step. One
    // inserted behind the cursor still gets its turn.
    const auto at = static_cast<size_t>(place - frameOrder_.begin());
    frameOrder_.insert(place, &taken);
    slotsInArrival_.push_back(slot);
    // A subsystem made during a step (the scenes' activation reaching the resources) keeps the step
    // from visiting the current one twice.
    if (subsystemCursor_ != kNoStep && at <= subsystemCursor_) ++subsystemCursor_;
  }
  // A replaced subsystem is destroyed here, when frameOrder_ no longer points at it.
  subsystems_[slot] = std::move(subsystem);
  return taken;
}

template <class Step>
void World::ForEachSubsystem(Step&& step) {
  // Goes by index and rereads the size each turn, since a step may insert subsystems and move the
  // storage.
  for (subsystemCursor_ = 0; subsystemCursor_ < frameOrder_.size(); ++subsystemCursor_)
    step(*frameOrder_[subsystemCursor_]);
  subsystemCursor_ = kNoStep;
}

// --- Frame loop

void World::Tick(float realSeconds) {
  // The clock moves first because the steps below read it. Starts run ahead of physics, so new
  // behaviours have started before the fixed steps, and delayed destroys run ahead of animation
  // and late updates.
  time_.BeginFrame(realSeconds);
  ForEachSubsystem([&](Subsystem& each) { each.BeginFrame(*this); });
  ForEachSubsystem([&](Subsystem& each) { each.UpdateInput(*this); });
  lifecycle_->RunStartPass();
  RunPhysics();
  lifecycle_->RunUpdates();
  routines_->ResumeDue();
  delayedCalls_->RunDue(time_.time());
  lifecycle_->RunDueDestroys(time_.time());
  ForEachSubsystem([&](Subsystem& each) { each.Animate(*this, time_.deltaTime()); });
  lifecycle_->RunLateUpdates();
  ForEachSubsystem([&](Subsystem& each) { each.Render(*this); });
  routines_->ResumeEndOfFrame();
  lifecycle_->RunEndOfFrameDestroys();
  ForEachSubsystem([&](Subsystem& each) {
    each.EndFrame(*this);
    // Repeated after each subsystem, so that the next one no longer meets objects the last one
    // destroyed.
    lifecycle_->RunEndOfFrameDestroys();
  });
  lifecycle_->EndFrame();
  unloadedScenes_.clear();
}

void World::RunFor(float seconds, float frameSeconds) {
  if (frameSeconds <= 0.0f) return;
  // The small deduction keeps rounding from adding a frame: a quotient of 10.00001 gives 10
  // frames, not 11. A real remainder still rounds up, so 0.25 seconds at 0.1 takes 3 frames.
  const int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-4f));
  RunFrames(frames, frameSeconds);
}

void World::RunFrames(int frames, float frameSeconds) {
  for (int i = 0; i < frames; ++i)
    Tick(frameSeconds);
}

World::Clock World::clock() const {
  // Includes the unspent physics time, so that a restored world takes its fixed steps on the same
  // frames.
  return {time_.time(),     time_.unscaledTime(), time_.frameCount(),
          time_.scaleSet(), fixedAccumulator_,    time_.suspensions()};
}

void World::RestoreClock(const Clock& clock) {
  time_.Restore(clock.time, clock.unscaledTime, clock.frameCount, clock.suspensions);
  time_.SetTimeScale(clock.timeScale);
  fixedAccumulator_ = clock.fixedRemainder;
}

namespace {

void HashObject(const SceneObject& object, StateHash& hash) {
  hash.Add(std::string_view(object.name()));
  hash.Add(object.activeSelf());
  hash.Add(static_cast<uint64_t>(object.componentCount()));
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component& component = object.component(i);
    hash.Add(std::string_view(component.type().name()));
    if (const Behaviour* behaviour = component.AsBehaviour()) hash.Add(behaviour->enabled());
    component.HashState(hash);
  }
  // The count marks where the children end; without it, two siblings and a parent with one child
  // could hash alike.
  hash.Add(static_cast<uint64_t>(object.childCount()));
  for (size_t i = 0; i < object.childCount(); ++i)
    HashObject(object.child(i), hash);
}

}  // namespace

uint64_t World::HashState(const Scene& scene) const {
  StateHash hash;
  // The generator and the clock are part of the state because later frames depend on them. Objects
  // in other scenes, the persistent one included, are not covered.
  const Random::State random = random_->state();
  hash.Add(random.state);
  hash.Add(random.increment);
  hash.Add(time_.time());
  hash.Add(time_.frameCount());
  hash.Add(fixedAccumulator_);
  hash.Add(static_cast<uint64_t>(scene.rootCount()));
  for (size_t i = 0; i < scene.rootCount(); ++i)
    HashObject(scene.root(i), hash);
  return hash.value();
}

void World::RunPhysics() {
  constexpr int kMaxFixedStepsPerFrame = 20;
  if (time_.timeScale() <= 0.0f) return;
  fixedAccumulator_ += time_.deltaTime();
  const double step = Time::kFixedDeltaTime;
  int steps = 0;
  // Time short of a step carries over: 0.4 of a step left plus a frame of 2.3 steps runs two and
  // keeps 0.7. The tolerance lets a sum that rounding left just short still count as a step.
  while (fixedAccumulator_ + Time::kTolerance >= step) {
    fixedAccumulator_ -= step;
    ForEachSubsystem([&](Subsystem& each) { each.FixedStep(*this, Time::kFixedDeltaTime); });
    if (++steps == kMaxFixedStepsPerFrame) {
      // Drops the backlog after 20 steps, so one very long frame slows the game down instead of
      // burdening the frames after it.
      fixedAccumulator_ = 0.0;
      break;
    }
  }
}

// --- Shorthands

void Destroy(SceneObject& object, float delay) {
  // Uses the object's own world, which need not be the current one.
  object.world().Destroy(object, delay);
}
void Destroy(Component& component, float delay) {
  component.sceneObject().world().Destroy(component, delay);
}
void DestroyImmediate(SceneObject& object) {
  object.world().DestroyImmediate(object);
}
void DestroyImmediate(Component& component) {
  component.sceneObject().world().DestroyImmediate(component);
}

namespace detail {
void ReportNoWorld(const char* operation) {
  Log::Error(std::string(operation) + ": no world is running");
}
}  // namespace detail

}  // namespace engine
