/*
 * Gives the world its first analytics client, a RestClient with options from OptionsFor.
 */
#include "services/gameanalytics/Analytics.hpp"

#include "services/gameanalytics/RestClient.hpp"

namespace gameanalytics {

Analytics::Analytics(engine::World& world)
    : client_(std::make_unique<RestClient>(world, RestClient::OptionsFor(world))) {}

}  // namespace gameanalytics
