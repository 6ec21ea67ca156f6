/*
 * Draws random user names from a text asset that is split at line feeds: each test puts content in
 * place, loads the data asset through Resources and checks what RandomUsername returns.
 */
#include "game/ThisGame/online/UsernamesData.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/content/Resources.hpp"
#include "game/GameTest.hpp"

namespace {

using UsernamesDataTest = GameContentTest;

TEST_F(UsernamesDataTest, CandidateNamesLoseTheirSpacesAndAFinalLineFeedGivesAnEmptyOne) {
  Write("Resources/Names.txt", "Iron Fist\nBolt\tBreaker\r\n");
  Write("Resources/Username Data.json", R"({"type": "UsernamesData", "fields": {"usernameFile": "Names"}})");
  auto data = engine::Resources::Load<UsernamesData>(UsernamesData::PATH);
  ASSERT_TRUE(data);
  std::set<std::string> seen;
  // With three candidates, 200 draws make it all but impossible to miss one if the draw is even,
  // so the set can be compared whole.
  for (int i = 0; i < 200; ++i)
    seen.insert(data->RandomUsername());
  // The tab and the carriage return stay in the second name; just the space is taken out.
  EXPECT_EQ(seen, (std::set<std::string>{"IronFist", "Bolt\tBreaker\r", ""}));
}

TEST_F(UsernamesDataTest, WithoutAListOrWithAnEmptyOneTheRandomNameIsEmpty) {
  Write("Resources/Empty.txt", "");
  Write("Resources/Username Data.json", R"({"type": "UsernamesData", "fields": {"usernameFile": "Empty"}})");
  EXPECT_EQ(engine::Resources::Load<UsernamesData>(UsernamesData::PATH)->RandomUsername(), "");
  UsernamesData withoutList;
  EXPECT_EQ(withoutList.RandomUsername(), "");
}

TEST_F(UsernamesDataTest, TheShippedAssetHasItsList) {
  RestartWorld(OptionsFor(dataDir));
  // The restarted world has its own registry, so the types go in before the load.
  RegisterGameTypes(world().Get<engine::TypeRegistry>());
  auto data = engine::Resources::Load<UsernamesData>(UsernamesData::PATH);
  ASSERT_TRUE(data && data->usernameFile);
  const std::string name = data->RandomUsername();
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(name.find(' '), std::string::npos);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

}  // namespace
