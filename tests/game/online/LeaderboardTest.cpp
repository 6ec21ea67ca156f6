/*
 * Checks the two screens that show backend scores: a board of the top three entries, and the
 * player's own value, rank and name. Both ask the backend when they are enabled while logged in,
 * show a spinner until the answer, and hide their content when logged out or refused. The request
 * is recorded as soon as the screen is switched on, so its index can be taken without a frame; the
 * answer needs a Tick before the texts are read.
 */
#include "game/ThisGame/online/Leaderboard.hpp"

#include "game/ThisGame/online/PlayerStats.hpp"
#include "game/online/OnlineTest.hpp"

namespace {

class LeaderboardTest : public OnlineTest {
 protected:
  Leaderboard& MakeBoard() {
    engine::SceneObject& screen = Screen("Board");
    Leaderboard& board = screen.AddComponent<Leaderboard>();
    board.leaderboardName = "highscore";
    board.spinner = Spinner(screen);
    board.player1name = TextOn(screen, "Name1");
    board.player2name = TextOn(screen, "Name2");
    board.player3name = TextOn(screen, "Name3");
    board.player1score = TextOn(screen, "Score1");
    board.player2score = TextOn(screen, "Score2");
    board.player3score = TextOn(screen, "Score3");
    screen.SetActive(true);
    return board;
  }
  // A row is name, space, score, so an empty name leaves a leading space, as in " 9".
  static std::vector<std::string> Rows(const Leaderboard& board) {
    return {board.player1name->text() + " " + board.player1score->text(),
            board.player2name->text() + " " + board.player2score->text(),
            board.player3name->text() + " " + board.player3score->text()};
  }
  // Counted by name, because the login and the name update land in the same record.
  size_t Requests() {
    size_t n = 0;
    for (const auto& call : backend().calls())
      n += call.name == "GetLeaderboard" ? 1 : 0;
    return n;
  }
};

TEST_F(LeaderboardTest, ShowsTheTopEntriesAndKeepsDashesWhereThereAreFewer) {
  LogIn();
  Leaderboard& board = MakeBoard();
  const auto call = static_cast<size_t>(Last("GetLeaderboard"));
  EXPECT_EQ(backend().calls()[call].request["StatisticName"], "highscore");
  EXPECT_TRUE(board.spinner->activeSelf());
  Tick();  // the start pass writes the dashes
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"--- ---", "--- ---", "--- ---"}));
  // Entry leaves DisplayName out for an empty name, so the second row gets a blank name beside its
  // score, while the third, with no entry at all, keeps its dashes.
  backend().Succeed(call, Board({Entry("Ace", 1234567, 0), Entry("", 9, 1)}));
  Tick();
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"Ace 1234567", " 9", "--- ---"}));
  EXPECT_FALSE(board.spinner->activeSelf());
  EXPECT_TRUE(Content(board.sceneObject()).activeSelf());
}

TEST_F(LeaderboardTest, AVerifiedScoreIsMarked) {
  LogIn();
  Leaderboard& board = MakeBoard();
  Tick();
  // The flag is added to one entry alone; Bee has no such field and gets no mark.
  nlohmann::json verified = Entry("Ace", 40, 0);
  verified["Verified"] = true;
  backend().Succeed(static_cast<size_t>(Last("GetLeaderboard")), Board({verified, Entry("Bee", 30, 1)}));
  Tick();
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"Ace 40 \u2713", "Bee 30", "--- ---"}));
}

TEST_F(LeaderboardTest, FurtherEntriesAreIgnoredAndAnswersFillInTheOrderTheyCome) {
  LogIn();
  Leaderboard& board = MakeBoard();
  Tick();
  board.RefreshLeaderboard();
  const auto second = static_cast<size_t>(Last("GetLeaderboard"));
  // Two requests are open, the one from enabling at second - 1 and the refresh at second, and the
  // newer is answered first. It fills the rows with A, B and C and drops D; the older answer then
  // has a single entry, which overwrites row one and leaves B and C standing.
  backend().Succeed(second, Board({Entry("A", 4, 0), Entry("B", 3, 1), Entry("C", 2, 2), Entry("D", 1, 3)}));
  backend().Succeed(second - 1, Board({Entry("Old", 1, 0)}));
  Tick();
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"Old 1", "B 3", "C 2"}));
}

TEST_F(LeaderboardTest, WhileLoggedOutTheContentHidesAndNothingIsAsked) {
  FailLogin();
  Leaderboard& board = MakeBoard();
  // No frame has run since the screen came on, so the hiding happens on enabling itself.
  EXPECT_FALSE(Content(board.sceneObject()).activeSelf());
  EXPECT_EQ(Requests(), 0u);
  EXPECT_FALSE(board.spinner->activeSelf());
}

TEST_F(LeaderboardTest, ABackendErrorHidesContentAndSpinnerAndLogsTheMessage) {
  LogIn();
  Leaderboard& board = MakeBoard();
  log.Clear();
  backend().Fail(static_cast<size_t>(Last("GetLeaderboard")),
                 Error(protocol::ErrorCode::InvalidSessionTicket, 401, "Bad ticket"));
  Tick();
  EXPECT_FALSE(Content(board.sceneObject()).activeSelf());
  EXPECT_FALSE(board.spinner->activeSelf());
  EXPECT_EQ(log.texts(engine::Log::Level::Warning).back(), "Bad ticket")
      << "after the manager's line on the call";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u) << "the service failed, not the game";
}

TEST_F(LeaderboardTest, RefreshesOnEnableOnEveryLoginAttemptAndOnEveryConfirmedName) {
  Leaderboard& board = MakeBoard();  // before the login: hidden, nothing asked
  EXPECT_EQ(Requests(), 0u);
  LogIn();
  // The login event asks once. The login-time name is unanswered here, and confirming it below
  // raises the username event, which asks again.
  EXPECT_EQ(Requests(), 1u);
  backend().Succeed(static_cast<size_t>(Last("UpdateUserTitleDisplayName")), {{"DisplayName", "Me"}});
  Tick();
  EXPECT_EQ(Requests(), 2u);
  board.SetEnabled(false);
  board.SetEnabled(true);
  EXPECT_EQ(Requests(), 3u);
}

TEST_F(LeaderboardTest, ADisabledBoardStillTakesItsAnswerAndADestroyedOneDropsIt) {
  LogIn();
  Leaderboard& board = MakeBoard();
  Tick();
  // A disabled board keeps its open request, so the late answer is still written.
  board.SetEnabled(false);
  backend().Succeed(static_cast<size_t>(Last("GetLeaderboard")), Board({Entry("Late", 5, 0)}));
  Tick();
  EXPECT_EQ(board.player1name->text(), "Late");

  // Switching it on again sends a new request, which leaves one open for the destroyed board to
  // drop.
  board.SetEnabled(true);
  engine::DestroyImmediate(board.sceneObject());
  backend().Succeed(static_cast<size_t>(Last("GetLeaderboard")), Board({Entry("Nobody", 5, 0)}));
  Tick();
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

class PlayerStatsTest : public OnlineTest {
 protected:
  // Fills the texts with known words first, so that a test can tell an untouched text from a
  // written one. Activation comes last, once the fields are set.
  PlayerStats& MakeStats() {
    engine::SceneObject& screen = Screen("Own Stats");
    PlayerStats& stats = screen.AddComponent<PlayerStats>();
    stats.spinner = Spinner(screen);
    stats._totalKills = TextOn(screen, "Kills");
    stats._rank = TextOn(screen, "Rank");
    stats._playerName = TextOn(screen, "Name");
    stats._totalKills->SetText("kills");
    stats._rank->SetText("rank");
    stats._playerName->SetText("name");
    screen.SetActive(true);
    return stats;
  }
  static std::string Shown(const PlayerStats& stats) {
    return stats._totalKills->text() + " #" + stats._rank->text() + " " + stats._playerName->text();
  }
};

TEST_F(PlayerStatsTest, ShowsTheOwnValueRankFromOneAndName) {
  LogIn();
  PlayerStats& stats = MakeStats();
  const auto call = static_cast<size_t>(Last("GetLeaderboardAroundPlayer"));
  EXPECT_EQ(backend().calls()[call].request["StatisticName"], "highscore") << "the default statistic";
  EXPECT_TRUE(stats.spinner->activeSelf());
  // Positions count from zero and ranks from one: position 0 is shown as #1.
  backend().Succeed(call, Board({Entry("Leader", 77, 0)}));
  Tick();
  EXPECT_EQ(Shown(stats), "77 #1 Leader");
  EXPECT_FALSE(stats.spinner->activeSelf());
}

TEST_F(PlayerStatsTest, AnEmptyAnswerLeavesTheTextsAndHidesTheSpinner) {
  LogIn();
  PlayerStats& stats = MakeStats();
  backend().Succeed(static_cast<size_t>(Last("GetLeaderboardAroundPlayer")), Board({}));
  Tick();
  EXPECT_EQ(Shown(stats), "kills #rank name");
  EXPECT_FALSE(stats.spinner->activeSelf());
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(PlayerStatsTest, WhileLoggedOutItSaysSoByNameAndHidesItsContent) {
  FailLogin();
  // A failed login writes debug lines of its own, which must be gone before the screen's one line
  // is compared.
  log.Clear();
  PlayerStats& stats = MakeStats();
  EXPECT_EQ(log.texts(engine::Log::Level::Debug),
            std::vector<std::string>{"Own Stats: You r not logged in."});
  EXPECT_FALSE(Content(stats.sceneObject()).activeSelf());
  EXPECT_EQ(Last("GetLeaderboardAroundPlayer"), -1);
}

TEST_F(PlayerStatsTest, ABackendErrorHidesContentAndSpinnerAndADestroyedOneHearsNothing) {
  LogIn();
  PlayerStats& stats = MakeStats();
  // A second request beside the one from enabling: the first fails while the screen lives, the
  // second is answered after it is destroyed.
  stats.RefreshLeaderboard();
  const auto second = static_cast<size_t>(Last("GetLeaderboardAroundPlayer"));
  log.Clear();
  backend().Fail(second - 1, Error(protocol::ErrorCode::InternalServerError, 500, "Down"));
  Tick();
  EXPECT_FALSE(Content(stats.sceneObject()).activeSelf());
  EXPECT_FALSE(stats.spinner->activeSelf());
  EXPECT_EQ(log.texts(engine::Log::Level::Warning).back(), "Down");
  engine::DestroyImmediate(stats.sceneObject());
  backend().Succeed(second, Board({Entry("Gone", 1, 0)}));
  Tick();
}

}  // namespace
