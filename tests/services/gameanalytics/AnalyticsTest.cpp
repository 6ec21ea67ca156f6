/*
 * Follows analytics events from the calls that add them, through a queue kept in an SQLite file,
 * to a collector over HTTP, and checks when they may leave that queue. RestClientTest runs the
 * bundled backend in this process and reads its database to see what arrived; where a test needs a
 * particular answer, a ScriptedServer stands in for the collector. Clients built from the same
 * options share one queue file, so several runs of the game are played by making one client after
 * another. A client's end counts as the end of its run and queues a session_end.
 */
#include "services/gameanalytics/Analytics.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/backend/Server.hpp"
#include "app/backend/SqliteStore.hpp"
#include "engine/platform/AppLifecycle.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/sqlite/RowChecksum.hpp"
#include "protocol/Gzip.hpp"
#include "services/gameanalytics/RecordingClient.hpp"
#include "services/gameanalytics/RestClient.hpp"
#include "support/Files.hpp"
#include "support/ScriptedServer.hpp"
#include "support/WorldTest.hpp"

namespace {

using AnalyticsTest = WorldTest;
using gameanalytics::RestClient;

constexpr const char* kGameKey = "gamekey0123456789abcdef0123456789";
constexpr const char* kSecret = "secret0123456789abcdef0123456789abcdef01";

TEST_F(AnalyticsTest, WithoutKeysTheGameKeepsItsEventsQueuedLocallyAndSaysSoOnce) {
  gameanalytics::Client& client = world().Get<gameanalytics::Analytics>().client();
  ASSERT_EQ(dynamic_cast<gameanalytics::RecordingClient*>(&client), nullptr)
      << "the test double is no default";
  auto* rest = dynamic_cast<RestClient*>(&client);
  ASSERT_NE(rest, nullptr);
  // Without keys the client still exists and takes events; it only has no way to send them.
  EXPECT_FALSE(rest->canSend());

  // Added before Initialize on purpose: the event has to be held back until the session's user
  // event is in the queue ahead of it.
  client.AddDesignEvent("Clicked_StoryMode");
  client.Initialize();
  client.AddProgressionEvent(gameanalytics::ProgressionStatus::Fail, "Stage no. 2");
  client.AddDesignEvent("Clicked_ChallengeMode");
  // An explicit flush is no way round the missing keys: no request may start.
  rest->Flush();
  EXPECT_FALSE(rest->sending());
  EXPECT_EQ(rest->queuedCategories(), (std::vector<std::string>{"user", "design", "progression", "design"}))
      << "the session's user event first, then what came before the start";
  // Compares the whole list, so a second copy of the message from the later adds or the flush
  // would fail here.
  EXPECT_EQ(log.texts(engine::Log::Level::Info),
            std::vector<std::string>{"analytics: no game key and secret key are set; events stay queued in " +
                                     (dataDir.path() / "analytics.sqlite").string()});
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// A REST client over the bundled backend's collector routes in this process.
class RestClientTest : public WorldTest {
 protected:
  // Runs before the test body. The ASSERT inside StartServer only leaves that function, but gtest
  // runs no body after a fatal failure in the constructor.
  RestClientTest() { StartServer(); }
  // The world's connection goes first, so that the server need not wait for it to idle out.
  void TearDown() override {
    TearDownWorld();
    server.reset();
    WorldTest::TearDown();
  }

  // The first start takes whatever port the server reports and remembers it; a restart asks for
  // that same port and opens the same database. Clients can therefore find the collector again at
  // its old address, and events stored earlier still count.
  void StartServer(std::string secret = kSecret) {
    backend::Server::Options options;
    options.database = storeDir.path() / "backend.sqlite";
    options.titleId = "T";
    options.analyticsGameKey = kGameKey;
    options.analyticsSecretKey = std::move(secret);
    if (port != 0) options.port = port;
    std::string why;
    server = backend::Server::Start(options, why);
    ASSERT_TRUE(server) << why;
    port = server->port();
  }
  // Starts from the world's own options, so repeated calls in one test name the same queue file.
  // The one-second timeout lies well below the five seconds FlushAndWait allows, which leaves room
  // for a request that gets no answer to end by itself.
  RestClient::Options Options(std::string secret = kSecret) {
    RestClient::Options options = RestClient::OptionsFor(world());
    options.url = "http://127.0.0.1:" + std::to_string(port);
    options.gameKey = kGameKey;
    options.secretKey = std::move(secret);
    options.timeout = std::chrono::milliseconds(1000);
    return options;
  }
  // Sends what is queued and waits for the answer.
  void FlushAndWait(RestClient& client) {
    client.Flush();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client.sending() && std::chrono::steady_clock::now() < deadline) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After two more frames the check fails both for a request that outlasted the deadline and for
    // a new one still under way.
    Tick(2);
    EXPECT_FALSE(client.sending());
  }
  // Opens the server's database through a store of its own, so the count shows what was really
  // written and not what the client believes it sent.
  int64_t Stored() {
    return backend::SqliteStore::Open(storeDir.path() / "backend.sqlite", error)->EventCount();
  }

  TempDir storeDir;
  int port = 0;
  std::string error;
  std::unique_ptr<backend::Server> server;
};

TEST_F(RestClientTest, ASignedGzippedBatchIsStoredAndLeavesTheQueue) {
  world().Get<engine::Settings>().Set(engine::Platform::kBuildSetting, std::string("0.1.0+1a2b3c4d5e6f"));
  RestClient client(world(), Options());
  client.Initialize();
  client.AddDesignEvent("Clicked_ChallengeMode");
  client.AddProgressionEvent(gameanalytics::ProgressionStatus::Complete, "Stage no. 3");
  FlushAndWait(client);
  EXPECT_EQ(client.queued(), 0);
  const auto store = backend::SqliteStore::Open(storeDir.path() / "backend.sqlite", error);
  const std::vector<std::string> events = store->Events();
  // The user event from Initialize, the design event and the progression event. There is no
  // session_end yet, because the client is still alive.
  ASSERT_EQ(events.size(), 3u);
  const nlohmann::json user = nlohmann::json::parse(events[0]);
  EXPECT_EQ(user["category"], "user");
  EXPECT_EQ(user["session_num"], 1);
  EXPECT_EQ(user["sdk_version"], "rest api v2");
  EXPECT_EQ(user["session_id"].get<std::string>().size(), 36u);
  // The event id joins status and stage with a colon: Complete and "Stage no. 3" give
  // "Complete:Stage no. 3".
  EXPECT_EQ(nlohmann::json::parse(events[2])["event_id"], "Complete:Stage no. 3");
  for (const std::string& event : events)
    EXPECT_EQ(nlohmann::json::parse(event)["build"], "0.1.0+1a2b3c4d5e6f") << "the program's build";
  // Looks through the lines of all levels, since signing a batch must not leave the secret in the
  // log.
  for (const auto& line : log.lines())
    EXPECT_EQ(line.text.find(kSecret), std::string::npos);
}

TEST_F(RestClientTest, EventsSignedWithAnotherSecretStayQueuedForARunWithTheRightKeys) {
  {
    // Signs with a secret other than the server's, while the game key is the right one. The inner
    // block ends this client before the next opens the queue.
    RestClient client(world(), Options("wrongsecret0123456789abcdef0123456789ab"));
    client.Initialize();
    client.AddDesignEvent("Clicked_StoryMode");
    FlushAndWait(client);
    FlushAndWait(client);
    EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1u) << "one warning, however often it would send";
    EXPECT_TRUE(log.Contains("analytics: the collector refused the game key or its signature (HTTP 401)"));
    // The user and the design event: a refused signature says nothing against the events
    // themselves, so they are kept.
    EXPECT_EQ(client.queued(), 2);
    EXPECT_EQ(Stored(), 0);
  }
  RestClient fixed(world(), Options());
  fixed.Initialize();
  FlushAndWait(fixed);
  EXPECT_EQ(fixed.queued(), 0);
  EXPECT_EQ(Stored(), 4) << "the first run's user, design and session_end, and this run's user";
}

// What happens to a batch by the collector's answer: refused events go, the rest wait.
TEST_F(RestClientTest, ABatchLeavesTheQueueOnlyWhenTheCollectorTookOrRefusedItsEvents) {
  // A 200 means the events were taken. 400 and 413 refuse the batch itself, and sending it again
  // would bring the same answer, so it goes. 429, 500 and 503 speak of the collector's state,
  // which may pass, so the batch waits.
  const struct {
    int status;
    bool kept;
  } cases[] = {{200, false}, {400, false}, {413, false}, {429, true}, {500, true}, {503, true}};
  for (const auto& answer : cases) {
    SCOPED_TRACE(answer.status);
    // A fresh folder for each case, or the user event kept after 429 would be counted again under
    // 500. It is declared before the client and so outlives it, as the client still writes its
    // session_end when it goes.
    TempDir data;
    // The first answer is for the client's opening request, the second for the batch of events.
    ScriptedServer collector({ScriptedServer::Answer(200, R"({"enabled": true, "server_ts": 1700000000})"),
                              ScriptedServer::Answer(answer.status, "{}")});
    RestClient::Options options = Options();
    options.url = collector.address();
    options.queueFile = data.path() / "analytics.sqlite";
    RestClient client(world(), options);
    client.Initialize();
    FlushAndWait(client);
    EXPECT_EQ(client.queued(), answer.kept ? 1 : 0);
  }
}

TEST_F(RestClientTest, EventsWaitWhileTheCollectorIsDownAndGoWhenItIsBack) {
  // Stops the collector but leaves `port` as it was, so Options() still names an address where
  // nobody listens.
  server.reset();
  {
    RestClient client(world(), Options());
    client.Initialize();
    client.AddDesignEvent("Clicked_StoryMode");
    FlushAndWait(client);
    EXPECT_EQ(client.queued(), 2) << "kept: no answer came";
  }  // the run ends: its session_end joins the queue
  StartServer();
  RestClient next(world(), Options());
  next.Initialize();
  // The order of the runs is kept: the first run's session_end stands before the second run's user
  // event.
  EXPECT_EQ(next.queuedCategories(), (std::vector<std::string>{"user", "design", "session_end", "user"}));
  FlushAndWait(next);
  EXPECT_EQ(next.queued(), 0);
  EXPECT_EQ(Stored(), 4);
}

// What a scripted server took in: the body of each request, inflated.
std::vector<std::string> InflatedBodies(const ScriptedServer& server) {
  std::vector<std::string> bodies;
  for (const std::string& request : server.requests()) {
    // The body starts after the first blank line; the 4 skips the two line ends that make it.
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    // A body that does not inflate becomes a marker text, so the list keeps one entry for each
    // request and the positions still match.
    bodies.push_back(protocol::Gzip::Decompress(body, 1 << 24).value_or("(not gzip)"));
  }
  return bodies;
}

TEST_F(RestClientTest, ABatchTheCollectorStoppedOnStaysQueuedAndGoesAgainWhenItAnswers) {
  // Three requests are expected: the opening one, the batch that is cut off, and the batch again.
  ScriptedServer collector({ScriptedServer::Answer(200, R"({"enabled": true, "server_ts": 1700000000})"),
                            ScriptedServer::HangUp(), ScriptedServer::Answer(200, "{}")});
  RestClient::Options options = Options();
  options.url = collector.address();
  RestClient client(world(), options);
  client.Initialize();
  client.AddDesignEvent("Clicked_StoryMode");
  FlushAndWait(client);
  EXPECT_EQ(client.queued(), 2) << "the request came in, but no answer: kept";
  FlushAndWait(client);
  EXPECT_EQ(client.queued(), 0);
  const std::vector<std::string> bodies = InflatedBodies(collector);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[2], bodies[1]) << "the same events went again";
  // Needed beside the comparison above: two bodies that both failed to inflate would be equal as
  // well.
  EXPECT_NE(bodies[2].find("Clicked_StoryMode"), std::string::npos);
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 0u);
}

TEST_F(RestClientTest, TheBackgroundEndsTheSessionAndSendsItAndTheForegroundStartsTheNext) {
  auto& analytics = world().Get<gameanalytics::Analytics>();
  // Puts the client into the world's Analytics, so that the app's lifecycle events reach it.
  // Analytics owns it from here on, which is why it is fetched back as a reference.
  analytics.Use(std::make_unique<RestClient>(world(), Options()));
  auto& client = dynamic_cast<RestClient&>(analytics.client());
  client.Initialize();
  FlushAndWait(client);  // the user event of the first session
  client.AddDesignEvent("Clicked_ChallengeMode");

  // Ends the session and starts sending with no call to Flush.
  world().Get<engine::AppLifecycle>().EnterBackground();
  EXPECT_TRUE(client.sending()) << "sent at once, not after the flush interval";
  FlushAndWait(client);
  EXPECT_EQ(client.queued(), 0);
  world().Get<engine::AppLifecycle>().EnterForeground();
  EXPECT_EQ(client.queuedCategories(), std::vector<std::string>{"user"}) << "a new session";
  FlushAndWait(client);

  const std::vector<std::string> events =
      backend::SqliteStore::Open(storeDir.path() / "backend.sqlite", error)->Events();
  // In order: the first user event, the design event, the session_end and the second session's
  // user event, so indexes 0, 2 and 3 are read below.
  ASSERT_EQ(events.size(), 4u);
  const nlohmann::json first = nlohmann::json::parse(events[0]);
  const nlohmann::json end = nlohmann::json::parse(events[2]);
  const nlohmann::json next = nlohmann::json::parse(events[3]);
  EXPECT_EQ(end["category"], "session_end");
  EXPECT_EQ(end["session_id"], first["session_id"]);
  EXPECT_EQ(next["category"], "user");
  EXPECT_NE(next["session_id"], first["session_id"]);
  // The count goes up for each session, even within one run of the program.
  EXPECT_EQ(next["session_num"], 2);
}

TEST_F(RestClientTest, ASessionLeftOpenByAKilledRunIsEndedAtTheNextStart) {
  // With no collector nothing can leave the queue, so its contents show exactly what each run
  // wrote.
  server.reset();
  RestClient::Options options = Options();
  int64_t now = 1700000000;
  // Captures `now` by reference: moving it forward moves the time for both clients, and it has to
  // outlive them.
  options.clock = [&] { return now; };
  auto killed = std::make_unique<RestClient>(world(), options);
  killed->Initialize();
  now += 30;
  killed->AddDesignEvent("Clicked_StoryMode");
  ASSERT_EQ(killed->queued(), 2) << "the run got as far as its queue file";
  // No destructor runs for a killed process: the queue file is what is left of it.
  RestClient* leaked = killed.release();
  now += 100;
  RestClient next(world(), options);
  next.Initialize();
  // The session_end can only come from the new client here, and it stands before that client's own
  // user event.
  ASSERT_EQ(next.queuedCategories(), (std::vector<std::string>{"user", "design", "session_end", "user"}));
  delete leaked;  // the sanitizer's leak check; its own session_end comes too late to matter here
}

// The queue file changed from outside: the session count starts again and the events still queue.
TEST_F(RestClientTest, ASessionCountThatIsNoNumberStartsAgainAndTheEventsStillQueue) {
  RestClient::Options options = Options();
  // Clears the address, so that nothing here goes to the server the fixture started.
  options.url.clear();
  // Different ways to be no usable count: "12abc" only begins with a number, "-4" is whole but
  // negative, and the last has twenty digits where the largest signed 64-bit integer has nineteen.
  for (const char* stored : {"many", "", "12abc", "-4", "99999999999999999999"}) {
    SCOPED_TRACE(stored);
    {
      // Written as the game writes it, checksum and all: a value the game itself could have put there.
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(options.queueFile.c_str(), &db), SQLITE_OK);
      // SQLite keeps such functions per connection, so this one has to register its own before it
      // writes.
      engine::sqlite::AddRowChecksumFunction(db);
      // Only the first round needs to make the table; later rounds find it in the file. The result
      // goes unread because the insert below fails without the table, and that result is checked.
      sqlite3_exec(db,
                   "CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                   nullptr, nullptr, nullptr);
      const std::string sql =
          std::string("INSERT OR REPLACE INTO state (key, value) VALUES ('session_num', '") + stored + "')";
      // The result is kept and checked after the close, because a failing ASSERT returns from the
      // test and would leave the database open.
      const int written = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      sqlite3_close(db);
      ASSERT_EQ(written, SQLITE_OK);
    }
    log.Clear();
    RestClient client(world(), options);
    client.Initialize();
    client.AddDesignEvent("Clicked_StoryMode");
    // Only the last entry is checked, since the queue file is shared by the rounds and grows with
    // each one.
    EXPECT_EQ(client.queuedCategories().back(), "design");
    EXPECT_EQ(log.texts(engine::Log::Level::Warning),
              std::vector<std::string>{
                  "analytics: the stored session count is not a whole number; counting starts again"});
  }
}

// A queue file damaged on the disk is set aside, and the events that still read stay queued in a fresh
// file for the runs after, rather than every later run keeping its events in memory only.
TEST_F(RestClientTest, ADamagedQueueIsSetAsideAndTheEventsThatStillReadStayQueued) {
  RestClient::Options options = Options();
  options.url.clear();
  {
    RestClient client(world(), options);
    client.Initialize();
    client.AddDesignEvent("Clicked_StoryMode");
    client.AddDesignEvent("Clicked_ChallengeMode");
  }
  // Read only after the client above is gone, with its session_end written and its file closed.
  std::string bytes = ReadFile(options.queueFile);
  const size_t changed = bytes.find("Clicked_ChallengeMode");
  ASSERT_NE(changed, std::string::npos);
  bytes[changed] = 'X';  // one event's body changes, and nothing in the file's structure shows it
  WriteFile(options.queueFile, bytes);
  log.Clear();
  {
    RestClient client(world(), options);
    client.Initialize();
    // Only the changed event is missing; the session_end written after it is still there, so
    // reading goes on past the damage.
    EXPECT_EQ(client.queuedCategories(), (std::vector<std::string>{"user", "design", "session_end", "user"}));
  }
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("analytics: the analytics queue " + options.queueFile.string() + " is damaged"),
            std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("set aside as " + options.queueFile.string() + ".damaged-"), std::string::npos)
      << errors[0];
  log.Clear();
  RestClient later(world(), options);
  later.Initialize();
  // The four events kept by the run before, that run's session_end and this run's user event. No
  // error this time: the fresh file is sound, so the damage is reported once.
  EXPECT_EQ(later.queuedCategories(),
            (std::vector<std::string>{"user", "design", "session_end", "user", "session_end", "user"}));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(RestClientTest, AFullQueueDropsNewEventsButKeepsSessionStartsAndEnds) {
  RestClient::Options options = Options();
  // One byte is less than any event takes, so the queue counts as full from the start, and only
  // the events exempt from the limit get in.
  options.maxQueueBytes = 1;
  options.url.clear();
  {
    RestClient client(world(), options);
    client.Initialize();
    client.AddDesignEvent("Dropped");
    EXPECT_EQ(client.queuedCategories(), std::vector<std::string>{"user"});
  }
  // Not initialized, so it shows what the file holds without adding a user event. The session_end
  // got in although the queue was full.
  RestClient next(world(), options);
  EXPECT_EQ(next.queuedCategories(), (std::vector<std::string>{"user", "session_end"}));
  EXPECT_EQ(log.texts(engine::Log::Level::Warning),
            std::vector<std::string>{
                "analytics: the event queue is full; new events are dropped until it empties"});
}

}  // namespace
