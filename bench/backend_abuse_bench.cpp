// The bundled backend under abusive clients, each case against a fresh skirmish-backend process (the
// one built here, or the program SKIRMISH_BACKEND_UNDER_TEST names, to measure another build):
// - the backend's peak memory (VmHWM) while it refuses a 1 MB gzip bomb signed with the collector's
//   key, a 300 MB chunked body and a million headers (goal: under 64 MB in each case);
// - how fast it answers 4 players on their kept-open connections while 500 other clients each send a
//   byte a second (goal: every call of the players answered in under 20 ms), for 15 seconds
//   (SKIRMISH_SLOW_SECONDS); the backend cuts each slow one off after 10 s, and it comes back.
// A case whose abusive request is not refused, or whose normal calls fail, is reported as an error.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/crypto/Base64.hpp"
#include "engine/platform/crypto/Hmac.hpp"
#include "support/RawClient.hpp"
#include "support/TempDir.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kTitle = "ABUSE";
constexpr const char* kGameKey = "abusegamekey";
constexpr const char* kSecret = "abusesecret";
constexpr double kGoalMegabytes = 64;
constexpr double kGoalMilliseconds = 20;

// skirmish-backend on a free loopback port with a store of its own, stopped at the end.
class BackendProcess {
 public:
  BackendProcess() {
    const char* other = std::getenv("SKIRMISH_BACKEND_UNDER_TEST");
    std::vector<std::string> words{other != nullptr ? other : SKIRMISH_BACKEND_PROGRAM,
                                   "--port",
                                   "0",
                                   "--db",
                                   (folder_.path() / "backend.sqlite").string(),
                                   "--title-id",
                                   kTitle,
                                   "--ga-game-key",
                                   kGameKey,
                                   "--ga-secret",
                                   kSecret};
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const bool spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char chunk[256];
    while (spawned && said.find('\n') == std::string::npos) {
      const ssize_t got = read(out[0], chunk, sizeof chunk);
      if (got <= 0) break;
      said.append(chunk, static_cast<size_t>(got));
    }
    close(out[0]);
    if (const size_t colon = said.rfind(':'); colon != std::string::npos)
      port_ = std::atoi(said.c_str() + colon + 1);
  }
  ~BackendProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  BackendProcess(const BackendProcess&) = delete;
  BackendProcess& operator=(const BackendProcess&) = delete;

  int port() const { return port_; }

  // The most memory the process has held so far, in MB.
  double PeakMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return -1;
  }

 private:
  TempDir folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

std::string Post(const std::string& target, const std::string& body, const std::string& headers = "") {
  return "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + headers + "\r\n" + body;
}

// Sends `piece` again and again, `total` bytes at most, until the server answers or closes.
size_t SendUntilAnswered(RawClient& client, const std::string& piece, size_t total) {
  size_t sent = 0;
  while (sent < total && !client.Readable() && client.Send(piece, 10s))
    sent += piece.size();
  return sent;
}

// gzip of `inflated` bytes of spaces, made a megabyte at a time.
std::string Bomb(size_t inflated) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string block(1 << 20, ' ');
  std::string out;
  std::vector<char> room(1 << 16);
  for (size_t left = inflated; left > 0 || stream.avail_in > 0;) {
    const size_t take = std::min(left, block.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    stream.avail_in = static_cast<uInt>(take);
    left -= take;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(room.data());
      stream.avail_out = static_cast<uInt>(room.size());
      result = deflate(&stream, flush);
      out.append(room.data(), room.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&stream);
  return out;
}

void Report(benchmark::State& state, const char* what, int status, int expected, double peak, double sentMb) {
  state.counters["status"] = status;
  state.counters["peak_MB"] = peak;
  state.counters["sent_MB"] = sentMb;
  std::printf("%s: answered %d after %.1f MB sent; backend peak memory %.1f MB (goal under %.0f MB: %s)\n",
              what, status, sentMb, peak, kGoalMegabytes, peak < kGoalMegabytes ? "met" : "MISSED");
  if (status != expected) state.SkipWithError((std::string(what) + ": not refused as it should be").c_str());
}

void BM_GzipBomb(benchmark::State& state) {
  const std::string bomb = Bomb(1'000'000'000);
  const auto digest = engine::Hmac::Sha256(std::string_view(kSecret), bomb);
  for (auto _ : state) {
    BackendProcess backend;
    RawClient client(backend.port());
    client.Send(Post(std::string("/v2/") + kGameKey + "/events", bomb,
                     "Content-Encoding: gzip\r\nAuthorization: " + engine::Base64::Encode(*digest) + "\r\n"),
                30s);
    const RawClient::Answer answer = client.Read(60s);
    Report(state, "1 MB gzip bomb (1 GB inflated)", answer.status, 413, backend.PeakMegabytes(),
           static_cast<double>(bomb.size()) / 1e6);
  }
}
BENCHMARK(BM_GzipBomb)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChunkedBody300MB(benchmark::State& state) {
  const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
  for (auto _ : state) {
    BackendProcess backend;
    RawClient client(backend.port());
    client.Send(std::string("POST /v2/") + kGameKey +
                "/events HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
    const size_t sent = SendUntilAnswered(client, chunk, 300'000'000);
    if (sent >= 300'000'000) client.Send("0\r\n\r\n");
    const RawClient::Answer answer = client.Read(60s);
    Report(state, "300 MB chunked body", answer.status, 413, backend.PeakMegabytes(),
           static_cast<double>(sent) / 1e6);
  }
}
BENCHMARK(BM_ChunkedBody300MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MillionHeaders(benchmark::State& state) {
  std::string batch;
  for (int i = 0; i < 1000; ++i)
    batch += "X-Header-" + std::to_string(i) + ": value\r\n";
  for (auto _ : state) {
    BackendProcess backend;
    RawClient client(backend.port());
    client.Send("POST /Client/GetLeaderboard HTTP/1.1\r\nContent-Type: application/json\r\n");
    size_t sent = 0;
    for (int batches = 0; batches < 1000 && !client.Readable(); ++batches) {
      if (!client.Send(batch, 10s)) break;
      sent += batch.size();
    }
    client.Send("Content-Length: 2\r\n\r\n{}");
    const RawClient::Answer answer = client.Read(60s);
    Report(state, "1,000,000 headers", answer.status, 431, backend.PeakMegabytes(),
           static_cast<double>(sent) / 1e6);
  }
}
BENCHMARK(BM_MillionHeaders)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double SlowSeconds() {
  const char* asked = std::getenv("SKIRMISH_SLOW_SECONDS");
  const double seconds = asked != nullptr ? std::atof(asked) : 15.0;
  return seconds > 0 ? seconds : 15.0;
}

// A player on a kept-open connection: logged in first, then reading the boards and submitting scores
// as the game does, a call every 5 ms, each timed.
class NormalClient {
 public:
  NormalClient(int port, int index)
      : client_(std::make_unique<RawClient>(port)), port_(port), random_(99 + index) {
    const RawClient::Answer answer =
        Call(Post("/Client/LoginWithAndroidDeviceID",
                  nlohmann::json{{"TitleId", kTitle},
                                 {"AndroidDeviceId", "normal-" + std::to_string(index)},
                                 {"CreateAccount", true}}
                      .dump()));
    if (answer.status == 200) ticket_ = nlohmann::json::parse(answer.body)["data"]["SessionTicket"];
  }

  bool loggedIn() const { return !ticket_.empty(); }

  // Calls until `end`; those that start before `settled` are timed apart.
  void Run(Clock::time_point settled, Clock::time_point end) {
    std::uniform_int_distribution<int> mix(0, 99);
    const std::string auth = "X-Authorization: " + ticket_ + "\r\n";
    while (Clock::now() < end) {
      const int roll = mix(random_);
      std::string request;
      if (roll < 45) {
        request = Post("/Client/GetLeaderboard",
                       R"({"StatisticName":"highscore","StartPosition":0,"MaxResultsCount":3})", auth);
      } else if (roll < 80) {
        request = Post("/Client/GetLeaderboardAroundPlayer",
                       R"({"StatisticName":"highscore","MaxResultsCount":1})", auth);
      } else {
        request = Post(
            "/Client/UpdatePlayerStatistics",
            R"({"Statistics":[{"StatisticName":"highscore","Value":)" + std::to_string(roll) + "}]}", auth);
      }
      const Clock::time_point start = Clock::now();
      const RawClient::Answer answer = Call(request);
      (start < settled ? arrivalMs : latencyMs)
          .push_back(std::chrono::duration<float, std::milli>(Clock::now() - start).count());
      if (answer.status != 200) {
        if (errors++ == 0) firstError = "HTTP " + std::to_string(answer.status) + " " + answer.body;
        client_ = std::make_unique<RawClient>(port_);
      }
      std::this_thread::sleep_for(5ms);
    }
  }

  std::vector<float> latencyMs;
  std::vector<float> arrivalMs;  // while the slow clients' connections were being taken
  int64_t errors = 0;
  std::string firstError;

 private:
  RawClient::Answer Call(const std::string& request) {
    if (!client_->Send(request)) return {};
    return client_->Read();
  }

  std::unique_ptr<RawClient> client_;
  int port_;
  std::mt19937 random_;
  std::string ticket_;
};

float Percentile(std::vector<float>& values, double fraction) {
  if (values.empty()) return 0;
  const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

void BM_FiveHundredSlowClients(benchmark::State& state) {
  constexpr int kSlow = 500;
  constexpr int kNormal = 4;
  for (auto _ : state) {
    BackendProcess backend;
    // The players first, as a game keeps its connection; then the slow ones come.
    std::vector<std::unique_ptr<NormalClient>> normal;
    for (int i = 0; i < kNormal; ++i) {
      normal.push_back(std::make_unique<NormalClient>(backend.port(), i));
      if (!normal.back()->loggedIn()) return state.SkipWithError("a player could not log in");
    }
    const std::string request =
        Post("/Client/GetLeaderboard", R"({"StatisticName":"highscore","StartPosition":0})");
    std::vector<std::unique_ptr<RawClient>> slow;
    std::vector<size_t> sentBytes(kSlow, 0);
    for (int i = 0; i < kSlow; ++i)
      slow.push_back(std::make_unique<RawClient>(backend.port()));
    // The first second is the 500 connections' arrival at once, a case of its own (the listen queue's):
    // the goal is for what comes after, while they trickle.
    const Clock::time_point settled = Clock::now() + 1s;
    const Clock::time_point end =
        settled + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(SlowSeconds()));
    std::atomic<int64_t> cutOff{0};
    // A byte a second on each slow connection; one the backend cut off is opened again at once.
    std::thread trickle([&] {
      while (Clock::now() < end) {
        for (int i = 0; i < kSlow; ++i) {
          if (!slow[i]->Send(std::string_view(request).substr(sentBytes[i]++ % request.size(), 1), 0ms) ||
              slow[i]->ClosedWithin(0ms)) {
            ++cutOff;
            slow[i] = std::make_unique<RawClient>(backend.port());
            sentBytes[i] = 0;
          }
        }
        std::this_thread::sleep_for(1s);
      }
    });
    std::vector<std::thread> threads;
    for (auto& client : normal)
      threads.emplace_back([&client, settled, end] { client->Run(settled, end); });
    for (std::thread& thread : threads)
      thread.join();
    trickle.join();
    std::vector<float> all;
    float arrivalMost = 0;
    int64_t errors = 0;
    std::string firstError;
    for (auto& client : normal) {
      all.insert(all.end(), client->latencyMs.begin(), client->latencyMs.end());
      for (const float ms : client->arrivalMs)
        arrivalMost = std::max(arrivalMost, ms);
      errors += client->errors;
      if (firstError.empty()) firstError = client->firstError;
    }
    const float p50 = Percentile(all, 0.5);
    const float p99 = Percentile(all, 0.99);
    const float most = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    state.counters["calls"] = static_cast<double>(all.size());
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = most;
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["slow_cut_off"] = static_cast<double>(cutOff.load());
    state.counters["arrival_max_ms"] = arrivalMost;
    state.counters["peak_MB"] = backend.PeakMegabytes();
    std::printf(
        "%d slow clients (a byte a second, %lld cut off and back) and %d players, %.0f s: %zu calls of the "
        "players, "
        "latency p50 %.2f ms, p99 %.2f ms, max %.2f ms (goal under %.0f ms: %s), %lld errors (in the second "
        "the 500 arrived: max %.2f ms); backend peak memory %.1f MB\n",
        kSlow, static_cast<long long>(cutOff.load()), kNormal, SlowSeconds(), all.size(), p50, p99, most,
        kGoalMilliseconds, most < kGoalMilliseconds ? "met" : "MISSED", static_cast<long long>(errors),
        arrivalMost, backend.PeakMegabytes());
    if (errors > 0) state.SkipWithError(("a call of a player failed: " + firstError).c_str());
  }
}
BENCHMARK(BM_FiveHundredSlowClients)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
