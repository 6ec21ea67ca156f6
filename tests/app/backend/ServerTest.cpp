#include "app/backend/Server.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/crypto/Base64.hpp"
#include "engine/platform/crypto/Hmac.hpp"
#include "protocol/Gzip.hpp"
#include "support/Files.hpp"
#include "support/OtherGzip.hpp"
#include "support/RawClient.hpp"
#include "support/TempDir.hpp"
#include "support/TestCertificates.hpp"
#include "support/TlsClient.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "TITLE";
constexpr const char* kBoard = R"({"StatisticName": "highscore", "StartPosition": 0})";

std::string Post(const std::string& target, const std::string& body, const std::string& extraHeaders = "") {
  return "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

// The bundled backend over HTTP on a free loopback port, its limits as a test sets them.
class ServerTest : public testing::Test {
 protected:
  void Start(backend::HttpServer::Limits limits = {}, std::optional<backend::HttpServer::Tls> tls = {}) {
    backend::Server::Options options;
    options.tls = std::move(tls);
    options.database = folder.path() / "backend.sqlite";
    options.titleId = kTitle;
    options.analyticsGameKey = "gamekey";
    options.analyticsSecretKey = "secret";
    options.limits = limits;
    std::string error;
    server = backend::Server::Start(options, error);
    ASSERT_TRUE(server) << error;
  }
  int port() const { return server->port(); }

  // An answer to a request that needs no store: the board asked for without a ticket.
  int Unauthorised(RawClient& client) {
    if (!client.Send(Post("/Client/GetLeaderboard", kBoard))) return 0;
    return client.Read().status;
  }

  TempDir folder;
  std::unique_ptr<backend::Server> server;
};

// The errorCode of a game call's answer, or the "error" text of the collector's.
std::string ErrorOf(const RawClient::Answer& answer) {
  const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
  if (!body.is_object()) return "(not a JSON object: " + answer.body + ")";
  if (body.contains("errorCode")) return std::to_string(body["errorCode"].get<int>());
  return body.value("error", "(no error in " + answer.body + ")");
}

// Sends `bytes` again and again, up to `most` bytes in all, until an answer is there to read: the
// answer, and how much was sent before it came.
std::pair<RawClient::Answer, size_t> SendUntilAnswered(RawClient& client, const std::string& bytes,
                                                       size_t most) {
  size_t sent = 0;
  while (sent < most && !client.Readable() && client.Send(bytes))
    sent += bytes.size();
  return {client.Read(), sent};
}

TEST_F(ServerTest, ABodyOverItsRoutesLimitIsRefusedAsItArrives) {
  Start();
  struct Case {
    std::string target;
    size_t limit;
    std::string error;
  };
  const std::vector<Case> cases{{"/Client/GetLeaderboard", 64 * 1024, "1071"},
                                {"/v2/gamekey/events", 1024 * 1024, "the body is over 1 MB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Announced: refused before a byte of the body is sent.
    RawClient announced(port());
    ASSERT_TRUE(announced.Send("POST " + c.target + " HTTP/1.1\r\nContent-Length: 300000000\r\n\r\n"));
    const RawClient::Answer early = announced.Read();
    EXPECT_EQ(early.status, 413);
    EXPECT_EQ(ErrorOf(early), c.error);
    EXPECT_TRUE(announced.ClosedWithin(5s));

    // Chunked, with no end in sight: refused once the limit is passed, long before 300 MB are sent.
    RawClient chunked(port());
    ASSERT_TRUE(chunked.Send("POST " + c.target + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const auto [answer, sent] =
        SendUntilAnswered(chunked, "4000\r\n" + std::string(0x4000, ' ') + "\r\n", 300'000'000);
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(ErrorOf(answer), c.error);
    EXPECT_LT(sent, 64'000'000u);

    // Just within the limit is no refusal.
    RawClient within(port());
    ASSERT_TRUE(within.Send(Post(c.target, std::string(c.limit, ' '))));
    EXPECT_NE(within.Read().status, 413);
  }
}

// The lines of a chunked body that the parser must see whole (a chunk's size line, the trailer) are
// refused when they do not end, rather than held as they grow.
TEST_F(ServerTest, AChunkedBodyWhoseLineNeverEndsIsRefused) {
  Start();
  const std::vector<std::pair<std::string, std::string>> cases{
      {"a chunk's size line", "4000;"},
      {"the trailer", "4\r\n{}  \r\n0\r\nX-Trailer: "},
  };
  for (const auto& [name, start] : cases) {
    RawClient client(port());
    ASSERT_TRUE(
        client.Send("POST /Client/GetLeaderboard HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + start));
    const auto [answer, sent] = SendUntilAnswered(client, std::string(0x4000, 'x'), 300'000'000);
    EXPECT_EQ(answer.status, 413) << name;
    EXPECT_LT(sent, 64'000'000u) << name;
  }
}

TEST_F(ServerTest, AHeaderOverItsLimitsIsRefusedWith431) {
  Start();
  std::string manyHeaders;
  for (int i = 0; i < 101; ++i)
    manyHeaders += "X-" + std::to_string(i) + ": a\r\n";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"101 headers", manyHeaders},
      {"one of 20 KB", "X-Long: " + std::string(20 * 1024, 'a') + "\r\n"},
  };
  for (const auto& [name, headers] : cases) {
    RawClient client(port());
    ASSERT_TRUE(client.Send(Post("/Client/GetLeaderboard", kBoard, headers))) << name;
    const RawClient::Answer answer = client.Read();
    EXPECT_EQ(answer.status, 431) << name;
    EXPECT_EQ(ErrorOf(answer), "1071") << name;
    EXPECT_NE(answer.body.find(R"("status":"RequestHeaderFieldsTooLarge")"), std::string::npos)
        << answer.body;
  }
  RawClient endless(port());
  ASSERT_TRUE(endless.Send("POST /Client/GetLeaderboard HTTP/1.1\r\n"));
  const std::string header = "X-Header: value\r\n";
  std::string batch;
  for (int i = 0; i < 1000; ++i)
    batch += header;
  const size_t million = 1'000'000 * header.size();
  const auto [answer, sent] = SendUntilAnswered(endless, batch, million);
  EXPECT_EQ(answer.status, 431) << "a million headers";
  EXPECT_LT(sent, million) << "answered before the last was sent";
  RawClient fine(port());
  EXPECT_EQ(Unauthorised(fine), 401) << "the server goes on";
}

// A connection may wait for a request only so long, and then gets a fixed time for the whole of it,
// however steadily it trickles in: slow clients are cut off, and hold nothing others need meanwhile.
TEST_F(ServerTest, SlowAndIdleClientsAreCutOffWhileOthersAreServed) {
  backend::HttpServer::Limits limits;
  limits.requestTime = 1s;
  limits.idleTime = 1s;
  Start(limits);
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 64; ++i)
    slow.push_back(std::make_unique<RawClient>(port()));
  RawClient idle(port());
  const std::string request = Post("/Client/GetLeaderboard", kBoard);
  std::vector<bool> closed(slow.size(), false);
  size_t stillOpen = slow.size();
  for (size_t byte = 0; stillOpen > 0 && byte < 50; ++byte) {
    for (size_t i = 0; i < slow.size(); ++i) {
      if (closed[i]) continue;
      closed[i] = !slow[i]->Send(request.substr(byte % request.size(), 1)) || slow[i]->ClosedWithin(0ms);
      if (closed[i]) --stillOpen;
    }
    if (byte == 2) {
      RawClient normal(port());
      EXPECT_EQ(Unauthorised(normal), 401) << "answered while the slow ones trickle";
    }
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(stillOpen, 0u) << "slow clients still open after 5 s, at a byte each 100 ms";
  EXPECT_TRUE(idle.ClosedWithin(3s)) << "a connection that never sent a byte";
}

TEST_F(ServerTest, ConnectionsOverTheLimitAreAnswered503AndTheNextOneAfterACloseIsServed) {
  backend::HttpServer::Limits limits;
  limits.connections = 2;
  Start(limits);
  auto first = std::make_unique<RawClient>(port());
  RawClient second(port());
  EXPECT_EQ(Unauthorised(*first), 401);
  EXPECT_EQ(Unauthorised(second), 401);
  RawClient third(port());
  ASSERT_TRUE(third.Send(Post("/Client/GetLeaderboard", kBoard)));
  const RawClient::Answer refused = third.Read();
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(ErrorOf(refused), "1123");
  EXPECT_NE(refused.head.find("Retry-After: 1"), std::string::npos);
  EXPECT_TRUE(third.ClosedWithin(5s));
  first.reset();
  int status = 503;
  for (int tries = 0; status == 503 && tries < 100; ++tries) {
    RawClient next(port());
    status = Unauthorised(next);
    if (status == 503) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(status, 401);
}

TEST_F(ServerTest, AConnectionCarriesRequestsOneAfterAnother) {
  Start();
  RawClient client(port());
  // Two at once, the second gzipped: answered in order on the same connection.
  const std::string zipped = protocol::Gzip::Compress(kBoard);
  ASSERT_TRUE(client.Send(Post("/Client/GetLeaderboard", kBoard) +
                          Post("/Client/GetLeaderboard", zipped, "Content-Encoding: gzip\r\n")));
  EXPECT_EQ(client.Read().status, 401);
  const RawClient::Answer second = client.Read();
  EXPECT_EQ(second.status, 401) << second.body;
  // A client that asks before it sends the body is told to go on.
  ASSERT_TRUE(client.Send(
      "POST /Client/GetLeaderboard HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
      std::to_string(std::string_view(kBoard).size()) + "\r\nExpect: 100-continue\r\n\r\n"));
  EXPECT_EQ(client.Read().status, 100);
  ASSERT_TRUE(client.Send(kBoard));
  EXPECT_EQ(client.Read().status, 401);
  // Anything but a POST to one of our routes is no route; what is not HTTP is refused.
  ASSERT_TRUE(client.Send("GET /Client/GetLeaderboard HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(client.Read().status, 404);
  ASSERT_TRUE(client.Send(Post("/Client/Get%20Leaderboard", kBoard)));
  EXPECT_EQ(client.Read().status, 404);
  ASSERT_TRUE(client.Send("NOT HTTP AT ALL\r\n\r\n"));
  EXPECT_EQ(client.Read().status, 400);
  EXPECT_TRUE(client.ClosedWithin(5s));
}

// The collector gets the body as it came, so the signature is checked over the bytes the client
// signed, whatever compressor made them.
TEST_F(ServerTest, AnalyticsBodiesFromAnyCompressorAreCheckedAsSent) {
  Start();
  const std::string events = R"([{"category": "session_end", "v": 2, "user_id": "u", "client_ts": 1700000000,
      "sdk_version": "rest api v2", "os_version": "linux 6", "manufacturer": "unknown", "device": "unknown",
      "platform": "linux", "session_id": "s", "session_num": 1, "length": 5}])";
  RawClient client(port());
  for (const int level : {1, 9}) {
    const std::string body = GzipWith(events, level);
    ASSERT_NE(body, protocol::Gzip::Compress(events));
    const auto digest = engine::Hmac::Sha256(std::string_view("secret"), body);
    ASSERT_TRUE(client.Send(
        Post("/v2/gamekey/events", body,
             "Content-Encoding: gzip\r\nAuthorization: " + engine::Base64::Encode(*digest) + "\r\n")));
    const RawClient::Answer answer = client.Read();
    EXPECT_EQ(answer.status, 200) << "level " << level << ": " << answer.body;
  }
}

// The init call as each generation of the collector's client libraries makes it: the route that names
// the game key in its path, and the one that names it in its query, never gzipped.
TEST_F(ServerTest, TheCollectorsInitAnswersOnBothRoutes) {
  Start();
  const std::string body = R"({"user_id": "u", "sdk_version": "javascript 4.4.6", "os_version": "linux 6",
      "platform": "linux", "build": null, "session_num": 0, "random_salt": 0})";
  const std::string signature =
      "Authorization: " + engine::Base64::Encode(*engine::Hmac::Sha256(std::string_view("secret"), body)) +
      "\r\n";
  struct Case {
    std::string target;
    int status;
  };
  const std::vector<Case> cases{
      {"/v2/gamekey/init", 200},
      {"/remote_configs/v1/init?game_key=gamekey&interval_seconds=0&configs_hash=", 200},
      {"/remote_configs/v1/init?interval_seconds=0&game_key=gamekey", 200},
      {"/remote_configs/v1/init?game_key=otherkey&interval_seconds=0&configs_hash=", 401},
      {"/remote_configs/v1/init?game_key=&interval_seconds=0", 404},
      {"/remote_configs/v1/init", 404},
  };
  RawClient client(port());
  for (const Case& c : cases) {
    ASSERT_TRUE(client.Send(Post(c.target, body, signature)));
    const RawClient::Answer answer = client.Read();
    EXPECT_EQ(answer.status, c.status) << c.target << ": " << answer.body;
    if (c.status != 200) continue;
    const nlohmann::json reply = nlohmann::json::parse(answer.body, nullptr, false);
    EXPECT_TRUE(reply.value("enabled", false)) << answer.body;
    EXPECT_GT(reply.value("server_ts", int64_t{0}), 1700000000) << answer.body;
  }
}

// 500 clients at once all get through the listen queue: one that it dropped would have its connection
// tried again by the kernel only after a second.
TEST_F(ServerTest, FiveHundredConnectionsAtOnceAreAllTakenAndAnswered) {
  Start();
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 500; ++i)
    clients.push_back(std::make_unique<RawClient>(port(), false));
  const auto deadline = std::chrono::steady_clock::now() + 900ms;
  int connected = 0;
  for (auto& client : clients) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    connected += client->Connected(std::max(left, 0ms)) ? 1 : 0;
  }
  EXPECT_EQ(connected, 500);
  int unauthorised = 0;
  for (auto& client : clients)
    unauthorised += Unauthorised(*client) == 401 ? 1 : 0;
  EXPECT_EQ(unauthorised, 500);
}

// What a program run said on its error stream, and its exit status.
std::pair<int, std::string> RunBackend(const std::vector<std::string>& arguments, const std::string& errors) {
  std::vector<std::string> words{SKIRMISH_BACKEND_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child) return {-1, "not started"};
  std::ifstream said(errors);
  std::stringstream text;
  text << said.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// Two backends on one port would share its clients between them, each with a store of its own.
TEST_F(ServerTest, ASecondBackendOnAPortInUseDoesNotStart) {
  Start();
  for (const std::string host : {"127.0.0.1", "0.0.0.0"}) {
    backend::Server::Options options;
    options.database = folder.path() / "second.sqlite";
    options.titleId = kTitle;
    options.host = host;
    options.port = port();
    std::string error;
    EXPECT_FALSE(backend::Server::Start(options, error)) << host;
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
  }
  const auto [status, said] = RunBackend({"--port", std::to_string(port()), "--db",
                                          (folder.path() / "third.sqlite").string(), "--title-id", kTitle},
                                         (folder.path() / "errors.txt").string());
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("cannot listen on 127.0.0.1:" + std::to_string(port()) + ": Address already in use"),
            std::string::npos)
      << said;
  RawClient client(port());
  EXPECT_EQ(Unauthorised(client), 401) << "the first one still serves";
}

// Over TLS a client that trusts the certificate's authority gets its answers, and the limits hold as
// over HTTP: a connection that never finishes its handshake is cut off as one that never sends a
// request is, and a refusal still reaches its client.
TEST_F(ServerTest, ServesHttpsWithTheSameLimits) {
  const TestCertificates files = TestCertificates::MakeIn(folder.path());
  ASSERT_FALSE(files.key.empty());
  backend::HttpServer::Limits limits;
  limits.idleTime = 1s;
  Start(limits, backend::HttpServer::Tls{files.certificate, files.key});
  EXPECT_EQ(server->address(), "https://127.0.0.1:" + std::to_string(port()));

  TlsClient client(port(), files.authority);
  ASSERT_TRUE(client.secured()) << client.failure();
  for (int request = 0; request < 2; ++request) {
    ASSERT_TRUE(client.Send(Post("/Client/GetLeaderboard", kBoard)));
    const RawClient::Answer answer = client.Read();
    EXPECT_EQ(answer.status, 401) << "request " << request << " on one connection";
    EXPECT_EQ(ErrorOf(answer), "1074");
  }
  TlsClient large(port(), files.authority);
  ASSERT_TRUE(large.Send("POST /Client/GetLeaderboard HTTP/1.1\r\nContent-Length: 300000000\r\n\r\n"));
  EXPECT_EQ(large.Read().status, 413);

  std::filesystem::create_directory(folder.path() / "other");
  const TestCertificates other = TestCertificates::MakeIn(folder.path() / "other");
  TlsClient stranger(port(), other.authority);
  EXPECT_FALSE(stranger.secured()) << "a certificate of another authority";

  RawClient plain(port());
  ASSERT_TRUE(plain.Send(Post("/Client/GetLeaderboard", kBoard)));
  EXPECT_EQ(plain.Read(3s).status, 0) << "plain HTTP gets no answer";
  RawClient silent(port());
  EXPECT_TRUE(silent.ClosedWithin(3s)) << "a connection that never begins its handshake";
}

TEST_F(ServerTest, ACertificateOrKeyThatCannotBeUsedStopsTheStart) {
  const TestCertificates files = TestCertificates::MakeIn(folder.path());
  std::filesystem::create_directory(folder.path() / "other");
  const TestCertificates other = TestCertificates::MakeIn(folder.path() / "other");
  WriteFile(folder.path() / "garbage.pem", "not a key");
  struct Case {
    std::filesystem::path certificate;
    std::filesystem::path key;
    std::string error;
  };
  const std::vector<Case> cases{
      {folder.path() / "missing.pem", files.key, "cannot use the TLS certificate"},
      {files.certificate, other.key, "cannot use the TLS key"},
      {files.certificate, folder.path() / "garbage.pem", "cannot use the TLS key"},
  };
  for (const Case& c : cases) {
    backend::Server::Options options;
    options.database = folder.path() / "backend.sqlite";
    options.titleId = kTitle;
    options.tls = backend::HttpServer::Tls{c.certificate, c.key};
    std::string error;
    EXPECT_FALSE(backend::Server::Start(options, error)) << c.key;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  const auto [status, said] = RunBackend({"--port", "0", "--db", (folder.path() / "b.sqlite").string(),
                                          "--tls-cert", files.certificate.string()},
                                         (folder.path() / "errors.txt").string());
  EXPECT_EQ(status, 2);
  EXPECT_NE(said.find("--tls-cert and --tls-key go together"), std::string::npos) << said;
}

}  // namespace
