/*
 * Passes each event straight to the analytics client of the current world. OnStart initializes
 * that client; the send methods neither queue events nor check that this has happened.
 */
#include "game/ThisGame/online/GameAnalyticsManager.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "services/gameanalytics/Analytics.hpp"

namespace {

// Looked up on every call, so the client is that of the world current at that moment.
gameanalytics::Client& TheAnalytics() {
  return engine::World::Current().Get<gameanalytics::Analytics>().client();
}

}  // namespace

void GameAnalyticsManager::Describe(
    engine::TypeBuilder<GameAnalyticsManager,
                        Harrowdale::Common::Singleton::SingletonPersistant<GameAnalyticsManager>>& t) {
  t.Operation("SendEvent", &GameAnalyticsManager::SendEvent);
}

void GameAnalyticsManager::OnStart() {
  TheAnalytics().Initialize();
}

void GameAnalyticsManager::SendEvent(const std::string& name) {
  TheAnalytics().AddDesignEvent(name);
}

void GameAnalyticsManager::SendProgressEvent(gameanalytics::ProgressionStatus status,
                                             const std::string& stage) {
  TheAnalytics().AddProgressionEvent(status, stage);
}
