#include "services/gameanalytics/Analytics.hpp"

#include "services/gameanalytics/LocalClient.hpp"

namespace gameanalytics {

Analytics::Analytics(engine::World&) : client_(std::make_unique<LocalClient>()) {}

}  // namespace gameanalytics
