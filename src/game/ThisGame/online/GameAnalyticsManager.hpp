#pragma once

#include <string>

#include "game/Harrowdale/Common/Singleton/SingletonPersistant.hpp"
#include "services/gameanalytics/ProgressionStatus.hpp"

// Forwards the game's analytics events to the analytics client. Lives for the whole run.
class GameAnalyticsManager : public Harrowdale::Common::Singleton::SingletonPersistant<GameAnalyticsManager> {
 public:
  void SendEvent(const std::string& name);
  void SendProgressEvent(gameanalytics::ProgressionStatus status, const std::string& stage);

  static void Describe(
      engine::TypeBuilder<GameAnalyticsManager,
                          Harrowdale::Common::Singleton::SingletonPersistant<GameAnalyticsManager>>& t);

 protected:
  void OnStart() override;
};
