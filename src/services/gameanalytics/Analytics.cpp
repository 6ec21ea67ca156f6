#include "services/gameanalytics/Analytics.hpp"

#include "services/gameanalytics/RecordingClient.hpp"

namespace gameanalytics {

Analytics::Analytics(engine::World&) : client_(std::make_unique<RecordingClient>()) {}

}  // namespace gameanalytics
