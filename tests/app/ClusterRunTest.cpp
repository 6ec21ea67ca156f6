/*
 * Runs the built game as a child process against a locally started cluster and follows one score
 * from end to end. The cluster's output yields the front's port and the log folder, the port goes
 * into the game's --backend address, and the game's run summary yields the score that is then
 * looked up through CallFront. The steps build on one another: the cluster must have printed its
 * address before the game starts, and the game must have exited before the board is read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RawClient.hpp"
#include "support/SpawnedProgram.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace std::chrono_literals;

// A game call through the cluster's front, on a connection of its own.
nlohmann::json CallFront(int port, const std::string& method, const nlohmann::json& body,
                         const std::string& ticket = {}) {
  RawClient client(port);
  const std::string text = body.dump();
  std::string request =
      "POST /Client/" + method + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
  // The login call has no ticket yet, so its request goes out without the header.
  if (!ticket.empty()) request += "X-Authorization: " + ticket + "\r\n";
  client.Send(request + "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text);
  // A body that is not JSON gives a discarded value here instead of an exception.
  return nlohmann::json::parse(client.Read(10s).body, nullptr, false);
}

// The game, its autopilot playing a challenge, against scripts/backend-cluster (two backends behind
// HAProxy, on PostgreSQL and Redis): the score it submits is on the board the cluster serves, and the
// cluster stops whole on SIGTERM.
TEST(ClusterRunTest, TheAutopilotsChallengeScoreIsOnTheClustersBoard) {
  TempDir folder;
  SpawnedProgram cluster({"bash", SKIRMISH_BACKEND_CLUSTER, "2"}, folder.path() / "cluster.log",
                         {std::string("SKIRMISH_BACKEND_PROGRAM=") + SKIRMISH_BACKEND_PROGRAM});
  const std::optional<std::string> front = cluster.After("serving on http://127.0.0.1:", 120s);
  if (!front && cluster.Output().find("not installed") != std::string::npos)
    GTEST_SKIP() << "the cluster cannot run here: " << cluster.Output();
  ASSERT_TRUE(front) << cluster.Output();
  const int port = std::stoi(*front);
  const std::string where = *cluster.After("logs in ", 1s);
  // The path is printed inside parentheses, so what follows "logs in " is cut at the closing one;
  // the folder is looked for again after the cluster has stopped.
  const std::filesystem::path logs = where.substr(0, where.find(')'));

  SpawnedProgram game(
      {SKIRMISH_PROGRAM, "--headless", "--autopilot", "--backend", "http://127.0.0.1:" + std::to_string(port),
       "--data-dir", (folder.path() / "data").string()},
      folder.path() / "game.log");
  ASSERT_EQ(game.Wait(240s), 0) << game.Output();
  const std::optional<std::string> summary = game.After("run summary: ", 1s);
  ASSERT_TRUE(summary) << game.Output();
  const nlohmann::json run = nlohmann::json::parse(*summary);
  EXPECT_EQ(run["mode"], "challenge");
  EXPECT_TRUE(run["score_submitted"].get<bool>()) << *summary;

  const nlohmann::json login =
      CallFront(port, "LoginWithAndroidDeviceID",
                {{"TitleId", "SKIRMISHLOCAL"}, {"AndroidDeviceId", "viewer"}, {"CreateAccount", true}});
  const nlohmann::json board =
      CallFront(port, "GetLeaderboard", {{"StatisticName", "highscore"}, {"StartPosition", 0}},
                login["data"]["SessionTicket"]);
  // The viewer has logged in too but submitted nothing, so the single row has to be the game's.
  ASSERT_EQ(board["data"]["Leaderboard"].size(), 1u) << board.dump();
  EXPECT_EQ(board["data"]["Leaderboard"][0]["StatValue"], run["score"]);
  EXPECT_EQ(board["data"]["Leaderboard"][0]["DisplayName"].get<std::string>().rfind("Player_", 0), 0u);

  EXPECT_EQ(cluster.Stop(SIGTERM), 0) << cluster.Output();
  EXPECT_FALSE(std::filesystem::exists(logs)) << "its folder, servers and all, is gone";
  // This has to follow Stop: until then the front still accepts connections on the port.
  RawClient after(port);
  EXPECT_FALSE(after.connected()) << "nothing listens on the front any more";
}

}  // namespace
