#include "services/gameanalytics/Analytics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/gameanalytics/LocalClient.hpp"
#include "services/gameanalytics/RecordingClient.hpp"
#include "support/WorldTest.hpp"

namespace {

using AnalyticsTest = WorldTest;

TEST_F(AnalyticsTest, TheGameKeepsItsEventsLocallyAndSaysSoOnce) {
  gameanalytics::Client& client = world().Get<gameanalytics::Analytics>().client();
  ASSERT_EQ(dynamic_cast<gameanalytics::RecordingClient*>(&client), nullptr)
      << "the test double is no default";
  auto* local = dynamic_cast<gameanalytics::LocalClient*>(&client);
  ASSERT_NE(local, nullptr);

  client.Initialize();
  client.AddDesignEvent("Clicked_StoryMode");
  client.AddProgressionEvent(gameanalytics::ProgressionStatus::Fail, "Stage no. 2");
  client.AddDesignEvent("Clicked_ChallengeMode");
  EXPECT_TRUE(local->initialized());
  EXPECT_EQ(std::vector<std::string>(local->events().begin(), local->events().end()),
            (std::vector<std::string>{"design Clicked_StoryMode", "progression Fail Stage no. 2",
                                      "design Clicked_ChallengeMode"}));
  EXPECT_EQ(
      log.texts(engine::Log::Level::Info),
      std::vector<std::string>{"analytics: events are kept on this device only; nothing sends them yet"});
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST(LocalClient, KeepsTheNewestEventsWhenFull) {
  engine::Log::Capture log;
  gameanalytics::LocalClient client;
  for (size_t i = 0; i < gameanalytics::LocalClient::kMaxEvents + 5; ++i)
    client.AddDesignEvent("e" + std::to_string(i));
  ASSERT_EQ(client.events().size(), gameanalytics::LocalClient::kMaxEvents);
  EXPECT_EQ(client.events().front(), "design e5");
  EXPECT_EQ(client.events().back(), "design e" + std::to_string(gameanalytics::LocalClient::kMaxEvents + 4));
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
