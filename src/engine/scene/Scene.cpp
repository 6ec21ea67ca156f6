/*
 * Sets up a scene with its identity and kind, open and without root objects.
 */
#include "engine/scene/Scene.hpp"

#include "engine/scene/SceneObject.hpp"

namespace engine {

Scene::Scene(World& world, uint64_t id, std::string name, int buildIndex, Kind kind)
    : world_(&world), id_(id), name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

}  // namespace engine
