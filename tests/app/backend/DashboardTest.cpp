/*
 * Drives the operator's dashboard with hand-built requests and checks the figures it serves. The
 * first fixture opens one store twice and puts a dashboard on each handle, so a test can write
 * through one and read through the other. The second fixture checks sign-in, cookies and session
 * expiry on a single SQLite store, and the last test goes through a running HTTP server. Both
 * fixtures hand the dashboards a clock that reads a member, so tests move time by hand. A sign-in
 * has to come before any data route answers.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/backend/Dashboard.hpp"
#include "app/backend/EventTally.hpp"
#include "app/backend/PgConnection.hpp"
#include "app/backend/Server.hpp"
#include "app/backend/SqliteStore.hpp"
#include "app/backend/Store.hpp"
#include "support/RawClient.hpp"
#include "support/StoreKinds.hpp"
#include "support/TempDir.hpp"

namespace {

using nlohmann::json;

constexpr int64_t kDashboardDay = 20000;  // a Tuesday in 2024
// Noon of day 20000: 20000 * 86400 + 43200 = 1728043200 seconds. Starting at noon lets the tests
// step back an hour or two minutes without crossing into the day before.
constexpr int64_t kDashboardNow = kDashboardDay * 86400 + 12 * 3600;
constexpr const char* kOperatorKey = "correct horse battery staple";

backend::HttpRequest DashboardRequest(std::string method, std::string target, std::string body = "",
                                      std::string cookie = "") {
  backend::HttpRequest request{std::move(method), std::move(target), {}, std::move(body)};
  if (!cookie.empty()) request.headers.emplace_back("Cookie", std::move(cookie));
  return request;
}

// Names are compared by exact case and the first match wins. An absent header gives an empty
// string, which the refused sign-ins rely on to show that no cookie was set.
std::string HeaderOf(const backend::Reply& reply, const std::string& name) {
  for (const auto& [key, value] : reply.headers)
    if (key == name) return value;
  return {};
}

// The cookie a browser would send back after this sign-in answer.
std::string CookieOf(const backend::Reply& signIn) {
  // Keeps what stands before the first semicolon, so the attributes are dropped. With no semicolon
  // find gives npos and the whole value is kept.
  const std::string set = HeaderOf(signIn, "Set-Cookie");
  return set.substr(0, set.find(';'));
}

// The JSON is joined by hand without escaping, so the arguments must hold no quotes, and more must
// be finished members without a leading comma. TestEvent("user", "ann", 5) gives
// {"category":"user","user_id":"ann","client_ts":5}.
std::string TestEvent(const std::string& category, const std::string& user, int64_t time,
                      const std::string& more = "") {
  return R"({"category":")" + category + R"(","user_id":")" + user + R"(","client_ts":)" +
         std::to_string(time) + (more.empty() ? "" : "," + more) + "}";
}

// The dashboard over stores of every kind, two of them on one store as two processes of a cluster.
class DashboardTest : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    where = FreshStore(GetParam(), folder.path());
    // GTEST_SKIP returns from SetUp and the test body does not run, so nothing uses the stores and
    // dashboards that were not made.
    if (!where.unavailable.empty()) GTEST_SKIP() << where.unavailable;
    for (auto* store : {&first, &second}) {
      std::string error;
      *store = where.Open(error);
      ASSERT_TRUE(*store) << error;
    }
    std::string error;
    const std::optional<std::string> key = first->SigningKey(error);
    ASSERT_TRUE(key) << error;
    // Both dashboards get the same signing key and operator key, which lets the second accept a
    // session the first one issued. The clock reads now at each call, so a test that changes it
    // moves both.
    for (auto* store : {&first, &second}) {
      const backend::Dashboard::Options options{.operatorKey = kOperatorKey, .clock = [this] { return now; }};
      dashboards.push_back(std::make_unique<backend::Dashboard>(**store, *key, options));
    }
    // The spaces of the key are sent once as %20 and otherwise as +, so both ways of form encoding
    // have to be decoded for the sign-in to succeed.
    const backend::Reply signIn = dashboards[0]->Answer(
        DashboardRequest("POST", "/dashboard/signin", "key=correct+horse+battery%20staple"));
    ASSERT_EQ(signIn.status, 303);
    cookie = CookieOf(signIn);
  }
  // What a data route answers, read by the second process (signed in by the first).
  json Read(const std::string& route) {
    const backend::Reply reply =
        dashboards[1]->Answer(DashboardRequest("GET", "/dashboard/api/" + route, "", cookie));
    // A wrong status is reported but does not stop the read. A body that is not JSON then makes
    // parse throw, which fails the test as well.
    EXPECT_EQ(reply.status, 200) << reply.body;
    return json::parse(reply.body);
  }
  // Makes an account through the given handle, names it and gives it a highscore. Each call needs
  // a device of its own, since the device is the credential the account is found by.
  std::string Player(backend::Store& store, const std::string& device, const std::string& name,
                     int32_t score) {
    std::string error;
    const auto player = store.LogIn(backend::Store::Credential::Device(device), true, now, error);
    EXPECT_TRUE(player) << error;
    EXPECT_EQ(store.SetDisplayName(player->id, name), backend::Store::Outcome::Done);
    EXPECT_EQ(store.UpdateStatistic(player->id, "highscore", score, backend::Aggregation::Max),
              backend::Store::Outcome::Done);
    return player->id;
  }

  // Members are destroyed in reverse order, so the dashboards go before the stores they were built
  // on, and the folder goes last, after both stores have closed.
  TempDir folder;
  StoreLocation where;
  std::unique_ptr<backend::Store> first;
  std::unique_ptr<backend::Store> second;
  std::vector<std::unique_ptr<backend::Dashboard>> dashboards;
  std::string cookie;
  int64_t now = kDashboardNow;
};

TEST_P(DashboardTest, TheFiguresCountEachEventOnceAndEachPlayerOnceADay) {
  // 11:00 on day 20000, and below it 11:00 on day 19999, so the two times fall in neighbouring
  // places of a daily series.
  const int64_t today = kDashboardNow - 3600;
  const int64_t yesterday = today - 86400;
  // The first string of each pair is the id that repeats are recognised by. Events with an empty
  // id are not matched with each other, so the two equal Start:1 events both count. The text that
  // is no event must not make the whole call fail.
  ASSERT_TRUE(
      first->AddEvents("game",
                       {{"s1", TestEvent("user", "ann", today)},
                        {"s2", TestEvent("user", "ann", today + 60)},
                        {"s3", TestEvent("user", "bob", yesterday)},
                        {"", TestEvent("session_end", "ann", today, R"("length":59)")},
                        {"", TestEvent("session_end", "ann", today, R"("length":60)")},
                        {"", TestEvent("session_end", "bob", yesterday, R"("length":4000)")},
                        {"", TestEvent("progression", "ann", today, R"("event_id":"Start:1")")},
                        {"", TestEvent("progression", "ann", today, R"("event_id":"Start:1")")},
                        {"", TestEvent("progression", "ann", today, R"("event_id":"Fail:1")")},
                        {"", TestEvent("progression", "ann", today, R"("event_id":"Complete:1")")},
                        {"", TestEvent("progression", "bob", today, R"("event_id":"Start:ChallengeMode")")},
                        {"", TestEvent("design", "ann", today, R"("event_id":"Kill:Robot")")},
                        {"", TestEvent("design", "ann", yesterday, R"("event_id":"Kill:Robot")")},
                        {"", TestEvent("design", "bob", today, R"("event_id":"Menu:Shop")")},
                        {"", "not an event"}},
                       kDashboardNow));
  // From the other process: an id stored before counts for nothing, a time ahead of now counts as now.
  ASSERT_TRUE(second->AddEvents(
      "game",
      {{"s1", TestEvent("user", "ann", today)}, {"s4", TestEvent("user", "bob", kDashboardNow + 5 * 86400)}},
      kDashboardNow));

  const json figures = Read("figures");
  EXPECT_EQ(figures["lastDay"], kDashboardDay);
  EXPECT_EQ(figures["firstDay"], kDashboardDay - 29);
  const auto last = [&](const json& series, int back = 0) { return series[series.size() - 1 - back]; };
  EXPECT_EQ(figures["players"]["total"], 2);
  EXPECT_EQ(last(figures["players"]["new"]), 1);  // ann; bob was new yesterday
  EXPECT_EQ(last(figures["players"]["new"], 1), 1);
  EXPECT_EQ(last(figures["players"]["active"]), 2);
  // This is bob alone. The design event ann has on that day makes her neither active nor new,
  // because those figures do not follow from design events.
  EXPECT_EQ(last(figures["players"]["active"], 1), 1);
  // The user events are the session starts: s1, s2 and s4 make 3 today, s4 because its time is
  // pulled back to now, and s3 makes 1 yesterday. The s1 sent again adds nothing.
  EXPECT_EQ(last(figures["sessions"]["started"]), 3);
  EXPECT_EQ(last(figures["sessions"]["started"], 1), 1);
  EXPECT_EQ(last(figures["sessions"]["seconds"]), 119);
  // The lengths 59, 60 and 4000 each land in a group of their own: 60 already belongs to the
  // second group, and 4000 to the last. The total above is today's 59 + 60 = 119.
  EXPECT_EQ(figures["sessions"]["lengths"], json({1, 1, 0, 0, 0, 1}));
  // The part of the event id before the colon picks the column and the part after it names the
  // stage. A stage that was only started still shows zeros for the other two columns.
  EXPECT_EQ(figures["funnel"], json::parse(R"([{"stage":"1","start":2,"complete":1,"fail":1},
                                              {"stage":"ChallengeMode","start":1,"complete":0,"fail":0}])"));
  ASSERT_EQ(figures["design"].size(), 2u);
  EXPECT_EQ(figures["design"][0]["id"], "Kill:Robot");
  EXPECT_EQ(figures["design"][0]["total"], 2);
  EXPECT_EQ(last(figures["design"][0]["days"], 1), 1);
  EXPECT_EQ(figures["design"][1]["id"], "Menu:Shop");
}

TEST_P(DashboardTest, TheBoardShowsItsTopWithNamesAndTheSearchFindsPlayersByTheirNamesBeginning) {
  const std::string ace = Player(*first, "d1", "Ace of Bolts", 50);
  const std::string acer = Player(*second, "d2", "ACER", 40);
  Player(*first, "d3", "Bolt", 60);
  const std::string noScore = Player(*first, "d4", "Acetylene", 1);
  EXPECT_EQ(first->UpdateStatistic(noScore, "kills", 3, backend::Aggregation::Sum),
            backend::Store::Outcome::Done);

  EXPECT_EQ(Read("boards")["boards"], json({"highscore", "kills"}));
  const json players = Read("figures")["players"];
  // Accounts are counted from the logins, as this test stores no events. All four were made at
  // now, so they fall on the last day of the series.
  EXPECT_EQ(players["accounts"], 4);
  EXPECT_EQ(players["accountsMade"].back(), 4);
  const json board = Read("board?name=highscore");
  ASSERT_EQ(board["entries"].size(), 4u);
  EXPECT_EQ(board["entries"][0]["name"], "Bolt");
  EXPECT_EQ(board["entries"][1]["name"], "Ace of Bolts");
  EXPECT_EQ(board["entries"][1]["value"], 50);
  EXPECT_EQ(board["entries"][1]["position"], 1);

  // The search ignores case and sorts by name, where a space comes before r and r before t. Each
  // hit keeps its place on the board: ACER is second among the hits, but 40 stands behind 60 and
  // 50, so its position is 2, counted from 0.
  const json found = Read("search?board=highscore&name=ace");
  ASSERT_EQ(found["entries"].size(), 3u);  // by name: Ace of Bolts, ACER, Acetylene
  EXPECT_EQ(found["entries"][0]["playerId"], ace);
  EXPECT_EQ(found["entries"][1]["playerId"], acer);
  EXPECT_EQ(found["entries"][1]["position"], 2);
  // The text fits Ace of Bolts, but that player has no kills value, and the search lists only
  // players who are on the board it is given.
  EXPECT_EQ(Read("search?board=kills&name=Ace%20of")["entries"].size(), 0u);
  EXPECT_EQ(Read("search?board=highscore&name=nobody")["entries"].size(), 0u);
}

TEST_P(DashboardTest, CallCountsOfEveryProcessAddUpPerMinuteWithTheirErrorsAndPercentiles) {
  using std::chrono::microseconds;
  // Together with the two calls below this makes 100: 99 of them took 150 microseconds and one
  // took 40000. The 99th in order is still a fast one, so p99 stays at 0.15 milliseconds.
  for (int i = 0; i < 98; ++i)
    dashboards[0]->Record("GetLeaderboard", 200, microseconds(150));
  dashboards[1]->Record("GetLeaderboard", 400, microseconds(150));
  dashboards[1]->Record("GetLeaderboard", 200, microseconds(40000));
  // One call is recorded two minutes in the past. The minute series ends with the present minute,
  // so this call stands two places before the end, at index 57.
  now -= 120;
  dashboards[1]->Record("LoginWithCustomID", 200, microseconds(3000));
  now += 120;
  // The read goes through the second dashboard, so the 98 calls recorded by the first have to
  // reach the shared store before it.
  for (auto& dashboard : dashboards)
    dashboard->Flush();

  const json calls = Read("calls");
  ASSERT_EQ(calls["calls"].size(), 2u);
  const json& board = calls["calls"][0];
  EXPECT_EQ(board["call"], "GetLeaderboard");
  EXPECT_EQ(board["count"], 100);
  EXPECT_EQ(board["errorCount"], 1);
  EXPECT_EQ(board["perMinute"].back(), 100);
  EXPECT_EQ(board["errors"].back(), 1);
  EXPECT_NEAR(board["p50"].get<double>(), 0.15, 0.04);  // within a bucket
  EXPECT_NEAR(board["p99"].get<double>(), 0.15, 0.04);
  EXPECT_EQ(calls["calls"][1]["perMinute"][57], 1);
  EXPECT_EQ(calls["all"]["count"], 101);
  // In order there are 99 calls of 0.15 ms, then one of 3 ms and one of 40 ms. 99 percent of 101
  // is 99.99, which rounds up to rank 100. The tolerance is there because a percentile is known
  // only to within its bucket.
  EXPECT_NEAR(calls["all"]["p99"].get<double>(), 3.0, 0.7);  // the 100th of 101: the login
}

// A store of a build from before the counters: its events and accounts are counted once, as a build that
// counts opens it.
TEST_P(DashboardTest, AnOlderStoresEventsAndAccountsAreCountedOnceWhenItOpens) {
  Player(*first, "d1", "Ann", 5);
  ASSERT_TRUE(first->AddEvents("game",
                               {{"s1", TestEvent("user", "ann", kDashboardNow)},
                                {"", TestEvent("design", "ann", kDashboardNow, R"("event_id":"Menu:Play")")}},
                               kDashboardNow));
  // The dashboards go before the stores they use, and both stores have to be closed before the
  // database is changed behind them.
  dashboards.clear();
  first.reset();
  second.reset();
  if (GetParam() == StoreKind::Sqlite) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(where.location.c_str(), &db), SQLITE_OK);
    // The tables stay but are emptied, and the row that marks the events as tallied is removed, so
    // the next open finds events with no tallies for them.
    EXPECT_EQ(sqlite3_exec(db,
                           "DELETE FROM tallies; DELETE FROM tally_players; DELETE FROM tally_player_days; "
                           "DELETE FROM meta WHERE key = 'events_tallied'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  } else {
    // Here the tables themselves are dropped and the schema version is set back to 1, so the next
    // open has to create them again before it can count.
    backend::PgConnection database(where.location);
    database.Exec(
        "DROP TABLE tallies, tally_players, tally_player_days, call_counts; DROP INDEX players_name_from; "
        "UPDATE schema_version SET version = 1");
  }
  // The first pass has to count the stored events and the second has to add nothing. The store
  // closes at the end of each pass, so the second is a true reopening.
  for (int open = 0; open < 2; ++open) {
    std::string error;
    std::unique_ptr<backend::Store> store = where.Open(error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->PlayerCount(), 1);
    EXPECT_EQ(store->TalliedPlayers(), 1);
    const std::vector<backend::EventTally::Counted> counted =
        store->Tallies(kDashboardDay, kDashboardDay, 20);
    const auto design = std::find_if(counted.begin(), counted.end(), [](const auto& one) {
      return one.kind == backend::EventTally::kDesign;
    });
    ASSERT_NE(design, counted.end());
    EXPECT_EQ(design->key, "Menu:Play");
    EXPECT_EQ(design->count, 1) << "counted once, however often it opens";
  }
}

// Runs each TEST_P above once for every kind of store and names the runs after the kind. Without
// it those tests would have no store to run on.
INSTANTIATE_TEST_SUITE_P(Stores, DashboardTest, EveryStore(), NameOf);

// Sign-in and its session, on one SQLite store.
class DashboardAccessTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store = backend::SqliteStore::Open(folder.path() / "backend.sqlite", error);
    ASSERT_TRUE(store) << error;
  }
  // The signing key is the same for all dashboards made here, so when one refuses a cookie from
  // another, the difference lies in the operator key or in the time.
  std::unique_ptr<backend::Dashboard> Make(const std::string& key, bool tls = false) {
    return std::make_unique<backend::Dashboard>(
        *store, std::string(32, 'k'),
        backend::Dashboard::Options{
            .operatorKey = key, .sessionSeconds = 600, .clock = [this] { return now; }, .tls = tls});
  }

  TempDir folder;
  std::unique_ptr<backend::Store> store;
  int64_t now = kDashboardNow;
};

TEST_F(DashboardAccessTest, OnlyTheOperatorKeySignsInAndItsSessionOpensEveryDataRouteForItsTime) {
  auto dashboard = Make(kOperatorKey);
  // The fourth wrong key ends in an encoded space, so the key must match exactly and is not
  // trimmed. The others are a beginning of the key, an empty one, no field at all and a field of
  // another name.
  for (const char* wrong :
       {"key=correct+horse", "key=", "", "key=correct+horse+battery+staple+", "other=x"}) {
    const backend::Reply refused = dashboard->Answer(DashboardRequest("POST", "/dashboard/signin", wrong));
    EXPECT_EQ(refused.status, 401) << wrong;
    EXPECT_EQ(HeaderOf(refused, "Set-Cookie"), "") << wrong;
    EXPECT_NE(refused.body.find("id=\"refused\""), std::string::npos) << wrong;
  }
  const backend::Reply signIn = dashboard->Answer(
      DashboardRequest("POST", "/dashboard/signin", "key=correct%20horse%20battery%20staple"));
  ASSERT_EQ(signIn.status, 303);
  EXPECT_EQ(HeaderOf(signIn, "Location"), "/dashboard");
  const std::string set = HeaderOf(signIn, "Set-Cookie");
  for (const char* attribute : {"; Path=/dashboard", "; Max-Age=600", "; HttpOnly", "; SameSite=Strict"})
    EXPECT_NE(set.find(attribute), std::string::npos) << set;
  EXPECT_EQ(set.find("Secure"), std::string::npos);
  EXPECT_EQ(set.find(kOperatorKey), std::string::npos);
  const std::string cookie = CookieOf(signIn);

  // The page: the sign-in form without the session, the dashboard with it.
  EXPECT_NE(dashboard->Answer(DashboardRequest("GET", "/dashboard")).body.find("id=\"signin\""),
            std::string::npos);
  // The session cookie comes second in the header, so the dashboard has to pick it out from among
  // other cookies.
  const backend::Reply page =
      dashboard->Answer(DashboardRequest("GET", "/dashboard", "", "theme=dark; " + cookie));
  EXPECT_NE(page.body.find("chart-players"), std::string::npos);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  EXPECT_NE(HeaderOf(page, "Content-Security-Policy").find("script-src 'self'"), std::string::npos);

  for (const char* route :
       {"figures", "calls", "boards", "board?name=highscore", "search?board=highscore&name=a"}) {
    const std::string target = std::string("/dashboard/api/") + route;
    EXPECT_EQ(dashboard->Answer(DashboardRequest("GET", target)).status, 401) << route;
    EXPECT_EQ(
        dashboard
            ->Answer(DashboardRequest("GET", target, "", "skirmish_operator=forged-operator-9999999999-00"))
            .status,
        401);
    // The store is empty, so this also shows that a board nobody has a score on is answered with
    // 200 and not with an error.
    EXPECT_EQ(dashboard->Answer(DashboardRequest("GET", target, "", cookie)).status, 200) << route;
    EXPECT_EQ(dashboard->Answer(DashboardRequest("POST", target, "", cookie)).status, 405)
        << "read-only: " << route;
  }
  // Another operator key ends every session; and each ends with its time.
  EXPECT_EQ(Make("another key")->Answer(DashboardRequest("GET", "/dashboard/api/figures", "", cookie)).status,
            401);
  // The session was issued for 600 seconds and the clock has not moved since. At 599 it still
  // opens the route, at exactly 600 it no longer does.
  now += 599;
  EXPECT_EQ(dashboard->Answer(DashboardRequest("GET", "/dashboard/api/figures", "", cookie)).status, 200);
  now += 1;
  EXPECT_EQ(dashboard->Answer(DashboardRequest("GET", "/dashboard/api/figures", "", cookie)).status, 401);

  // The session has already run out here, and signing out still answers with the redirect and a
  // cookie that expires at once.
  const backend::Reply signOut =
      dashboard->Answer(DashboardRequest("POST", "/dashboard/signout", "", cookie));
  EXPECT_EQ(signOut.status, 303);
  EXPECT_NE(HeaderOf(signOut, "Set-Cookie").find("Max-Age=0"), std::string::npos);
  EXPECT_NE(HeaderOf(Make(kOperatorKey, true)
                         ->Answer(DashboardRequest("POST", "/dashboard/signin",
                                                   "key=correct+horse+battery+staple")),
                     "Set-Cookie")
                .find("; Secure"),
            std::string::npos);
}

TEST_F(DashboardAccessTest, WithoutAnOperatorKeyEveryRouteIsMissing) {
  auto dashboard = Make("");
  for (const char* target : {"/dashboard", "/dashboard/dashboard.js", "/dashboard/api/figures"})
    EXPECT_EQ(dashboard->Answer(DashboardRequest("GET", target)).status, 404) << target;
  // The key sent equals the configured one, as both are empty, yet this must not sign anyone in:
  // an empty operator key turns the dashboard off.
  EXPECT_EQ(dashboard->Answer(DashboardRequest("POST", "/dashboard/signin", "key=")).status, 404);
}

// Over HTTP, as a browser meets it: the answers' headers, and the game's calls counted.
TEST(DashboardServerTest, TheServerAnswersTheDashboardAndCountsTheGamesCalls) {
  TempDir folder;
  std::vector<std::string> said;
  backend::Server::Options options;
  options.database = (folder.path() / "backend.sqlite").string();
  options.titleId = "TITLE";
  options.operatorKey = kOperatorKey;
  options.report = [&said](const std::string& line) { said.push_back(line); };
  std::string error;
  std::unique_ptr<backend::Server> server = backend::Server::Start(options, error);
  ASSERT_TRUE(server) << error;
  // Opens a new connection for each request, so nothing carries over between requests except the
  // cookie the test passes on itself.
  const auto exchange = [&](const std::string& request) {
    RawClient client(server->port());
    EXPECT_TRUE(client.Send(request));
    return client.Read();
  };
  EXPECT_EQ(exchange("GET /dashboard/api/figures HTTP/1.1\r\nHost: x\r\n\r\n").status, 401);
  const std::string body = "key=correct+horse+battery+staple";
  const RawClient::Answer signIn = exchange(
      "POST /dashboard/signin HTTP/1.1\r\nHost: x\r\nContent-Type: "
      "application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body);
  ASSERT_EQ(signIn.status, 303);
  const size_t at = signIn.head.find("Set-Cookie: ");
  ASSERT_NE(at, std::string::npos);
  // "Set-Cookie: " has 12 characters, so the value starts at + 12. With at = 100 and the semicolon
  // at 150, the 38 characters from 112 are taken.
  const std::string cookie = signIn.head.substr(at + 12, signIn.head.find(';', at) - at - 12);
  // The request carries neither a ticket nor a Content-Type and is answered with 400, which makes
  // it the one error counted below.
  EXPECT_EQ(exchange("POST /Client/GetLeaderboard HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}").status,
            400);
  server.reset();  // its counts go to the store as it stops

  // The second server opens the same database. The cookie from the first still works, because the
  // signing key is kept in the store and the operator key is unchanged.
  server = backend::Server::Start(options, error);
  ASSERT_TRUE(server) << error;
  const RawClient::Answer calls =
      exchange("GET /dashboard/api/calls HTTP/1.1\r\nHost: x\r\nCookie: " + cookie + "\r\n\r\n");
  ASSERT_EQ(calls.status, 200);
  EXPECT_NE(calls.head.find("Content-Type: application/json"), std::string::npos);
  const json figures = json::parse(calls.body);
  // One entry only: the requests to the dashboard's own routes are not counted among the game's
  // calls.
  ASSERT_EQ(figures["calls"].size(), 1u);
  EXPECT_EQ(figures["calls"][0]["call"], "GetLeaderboard");
  EXPECT_EQ(figures["calls"][0]["errorCount"], 1);
  // The script is sent without a session, unlike the data routes.
  const RawClient::Answer script = exchange("GET /dashboard/dashboard.js HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(script.status, 200);
  EXPECT_NE(script.head.find("Content-Type: text/javascript"), std::string::npos);
  for (const std::string& line : said)
    EXPECT_EQ(line.find(kOperatorKey), std::string::npos) << line;
}

}  // namespace
