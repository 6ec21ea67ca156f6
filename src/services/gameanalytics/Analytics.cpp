/*
 * Ties the analytics client to the app's lifecycle: construction makes a REST client from the
 * world's settings and subscribes Suspend and Resume, and destruction unsubscribes both.
 */
#include "services/gameanalytics/Analytics.hpp"

#include "engine/platform/AppLifecycle.hpp"
#include "engine/scene/World.hpp"
#include "services/gameanalytics/RestClient.hpp"

namespace gameanalytics {

Analytics::Analytics(engine::World& world)
    : world_(world), client_(std::make_unique<RestClient>(world, RestClient::OptionsFor(world))) {
  engine::AppLifecycle& lifecycle = world.Get<engine::AppLifecycle>();
  // The handlers go through client_, so a client put in place later with Use gets these calls too.
  lifecycle.OnBackground.Add(this, &Analytics::Suspend);
  lifecycle.OnForeground.Add(this, &Analytics::Resume);
}

Analytics::~Analytics() {
  // The lifecycle may have gone first, in the world's teardown.
  if (engine::AppLifecycle* lifecycle = world_.GetSubsystem<engine::AppLifecycle>()) {
    lifecycle->OnBackground.Remove(this, &Analytics::Suspend);
    lifecycle->OnForeground.Remove(this, &Analytics::Resume);
  }
}

}  // namespace gameanalytics
