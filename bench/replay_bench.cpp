// Figures of replays and their verification, on the optimised build:
// - BM_VerifyALongChallengeRun: the autopilot's challenge run of seed 1 (about three minutes in the
//   arena), recorded by the built game, then played again by the backend's verifier (the game's
//   verify mode in its sandbox): the replay's size and the verifier's processor time, both also per
//   five minutes of play.
// - BM_VerificationsMixedWithReads: the bundled backend with 8 verifier workers, 8 clients submitting
//   a recorded run's score (the same challenge of seed 1) over and over while
//   4 others read the board as fast as it answers, for 20 seconds: verified runs and reads a second,
//   and the reads' latencies.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/backend/ReplayVerifier.hpp"
#include "app/backend/Server.hpp"
#include "engine/platform/crypto/Base64.hpp"
#include "protocol/Replay.hpp"
#include "support/Files.hpp"
#include "support/RawClient.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The autopilot's challenge run of `seed`, as the built game records it.
std::string Recorded(const TempDir& folder, int seed) {
  const fs::path data = folder.path() / ("seed" + std::to_string(seed));
  // The shell splits this line at spaces and neither path is quoted, so both must be free of them.
  // The folder carries the seed, so runs of different seeds in one temporary folder keep their
  // replays apart.
  const std::string command = std::string(SKIRMISH_PROGRAM) + " --headless --autopilot --seed " +
                              std::to_string(seed) + " --data-dir " + data.string() + " >/dev/null 2>&1";
  // A run that fails, or leaves no file, gives an empty string; the callers don't test for it and
  // leave the judgement to Decode.
  if (std::system(command.c_str()) != 0) return {};
  // Takes the first entry and stops. The iterator promises no order, so this relies on a run
  // leaving a single replay.
  for (const auto& entry : fs::directory_iterator(data / "replays"))
    return ReadFile(entry.path());
  return {};
}

// Fills `program` as well as returning the options, because the server benchmark also needs the
// build and content hash that the program reports. If Ask gives nothing, `program` is a default
// one and the error text is dropped here.
backend::ReplayVerifier::Options VerifierOptions(backend::ReplayVerifier::Program& program) {
  std::string error;
  program =
      backend::ReplayVerifier::Ask(SKIRMISH_PROGRAM, error).value_or(backend::ReplayVerifier::Program{});
  backend::ReplayVerifier::Options options;
  options.program = SKIRMISH_PROGRAM;
  options.readable = {fs::path(SKIRMISH_PROGRAM).parent_path(), program.content};
  return options;
}

// User plus system time of the child processes that have ended and been waited for; a running
// child adds nothing yet. The total also holds the recording run, so callers take differences.
// Seconds and microseconds are summed apart and need no carry: 1.7 s user and 0.4 s system give 1
// + 1100000 / 1e6 = 2.1.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Recording and decoding happen before the loop, so the timed part is Verify alone, on the same
// bytes each round.
void BM_VerifyALongChallengeRun(benchmark::State& state) {
  const TempDir folder;
  const std::string bytes = Recorded(folder, 1);
  std::string error;
  const std::optional<protocol::Replay> replay = protocol::Replay::Decode(bytes, error);
  if (!replay) return state.SkipWithError(("no replay: " + error).c_str());
  backend::ReplayVerifier::Program program;
  const backend::ReplayVerifier verifier(VerifierOptions(program));
  double cpu = 0;
  int64_t verified = 0;
  for (auto _ : state) {
    const double before = ChildrenCpuSeconds();
    const backend::ReplayVerifier::Verdict verdict = verifier.Verify(bytes);
    cpu += ChildrenCpuSeconds() - before;
    // Leaving here skips the counters below, so they only ever describe rounds that all verified,
    // and `verified` is not zero when it divides.
    if (verdict.outcome != backend::ReplayVerifier::Verdict::Outcome::Verified)
      return state.SkipWithError(("not verified: " + verdict.error).c_str());
    ++verified;
  }
  // Scales figures to 300 seconds of play: a run of 200 s gives 1.5, so a replay of 400 KB is
  // reported as 600 KB per five minutes.
  const double fiveMinutes = 300.0 / replay->summary.levelSeconds;
  state.counters["level_s"] = replay->summary.levelSeconds;
  state.counters["replay_KB"] = static_cast<double>(bytes.size()) / 1000.0;
  state.counters["replay_KB_per_5_min"] = static_cast<double>(bytes.size()) / 1000.0 * fiveMinutes;
  state.counters["verify_cpu_s"] = cpu / static_cast<double>(verified);
  state.counters["verify_cpu_s_per_5_min"] = cpu / static_cast<double>(verified) * fiveMinutes;
}
BENCHMARK(BM_VerifyALongChallengeRun)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// An empty ticket leaves the X-Authorization line out, as the login needs. Content-Length counts
// the bytes of the dumped text, so the body must be sent exactly as dumped.
std::string Post(const std::string& call, const nlohmann::json& body, const std::string& ticket) {
  const std::string text = body.dump();
  return "POST /Client/" + call + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n" +
         (ticket.empty() ? "" : "X-Authorization: " + ticket + "\r\n") +
         "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
}

void BM_VerificationsMixedWithReads(benchmark::State& state) {
  constexpr int kSubmitters = 8;
  constexpr int kReaders = 4;
  constexpr auto kLength = std::chrono::seconds(20);
  // Declared before the server, so it is destroyed after it: the database's folder outlasts the
  // server that uses it.
  const TempDir folder;
  const std::string bytes = Recorded(folder, 1);
  std::string error;
  const std::optional<protocol::Replay> replay = protocol::Replay::Decode(bytes, error);
  if (!replay) return state.SkipWithError(("no replay: " + error).c_str());
  backend::ReplayVerifier::Program program;
  backend::Server::Options options;
  options.database = (folder.path() / "backend.sqlite").string();
  options.titleId = "LOAD";
  options.verifier = VerifierOptions(program);
  // Must follow the call to VerifierOptions, which is what fills `program`; earlier, the build and
  // hash would still be the defaults.
  options.builds = {{program.build, program.contentSha256}};
  options.verifierWorkers = 8;
  // Each submitter waits for its answer before sending again, so while answers come within their
  // 60 seconds at most 8 submissions are open, far below this limit.
  options.verifierQueue = 64;
  std::unique_ptr<backend::Server> server = backend::Server::Start(options, error);
  if (!server) return state.SkipWithError(error.c_str());
  // Each index is an account of its own: submitters use 0 to 7 and readers 100 to 103. The threads
  // call this at the same time, so it keeps its client local.
  auto login = [&](int index) {
    RawClient client(server->port());
    client.Send(Post(
        "LoginWithCustomID",
        {{"TitleId", "LOAD"}, {"CustomId", "load-" + std::to_string(index)}, {"CreateAccount", true}}, ""));
    return nlohmann::json::parse(client.Read().body)["data"]["SessionTicket"].get<std::string>();
  };
  // A replay is binary and JSON strings must be valid UTF-8, hence the Base64.
  const std::string submission = nlohmann::json{
      {"StatisticName", "highscore"},
      {"Value", replay->summary.score},
      {"Replay", engine::Base64::Encode(std::span(
                     reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size()))}}.dump();
  for (auto _ : state) {
    std::atomic<int64_t> verified = 0;
    std::atomic<int64_t> refused = 0;
    std::atomic<int64_t> reads = 0;
    // One list for each reader, sized before the threads start, so they append without a lock.
    std::vector<std::vector<double>> latencies(kReaders);
    // Set before the threads start, so their logins use up part of the 20 seconds. A request sent
    // just before the end is still awaited and counted.
    const Clock::time_point end = Clock::now() + kLength;
    std::vector<std::thread> threads;
    for (int i = 0; i < kSubmitters; ++i) {
      threads.emplace_back([&, i] {
        const std::string ticket = login(i);
        RawClient client(server->port());
        const std::string request = Post("SubmitVerifiedScore", nlohmann::json::parse(submission), ticket);
        while (Clock::now() < end) {
          client.Send(request);
          const RawClient::Answer answer = client.Read(std::chrono::seconds(60));
          (answer.status == 200 ? verified : refused)++;
        }
      });
    }
    for (int i = 0; i < kReaders; ++i) {
      threads.emplace_back([&, i] {
        const std::string ticket = login(100 + i);
        RawClient client(server->port());
        const std::string request =
            Post("GetLeaderboard",
                 {{"StatisticName", "highscore"}, {"StartPosition", 0}, {"MaxResultsCount", 10}}, ticket);
        while (Clock::now() < end) {
          // The latency spans sending and the whole answer, and is kept for failed reads too,
          // though `reads` counts only status 200.
          const Clock::time_point sent = Clock::now();
          client.Send(request);
          if (client.Read().status == 200) ++reads;
          latencies[static_cast<size_t>(i)].push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
      });
    }
    // The threads hold references to this round's counters and lists, so all must end before those
    // are read or go out of scope.
    for (std::thread& thread : threads)
      thread.join();
    std::vector<double> all;
    for (const std::vector<double>& each : latencies)
      all.insert(all.end(), each.begin(), each.end());
    std::sort(all.begin(), all.end());
    const double seconds = std::chrono::duration<double>(kLength).count();
    state.counters["verified_per_s"] = static_cast<double>(verified) / seconds;
    state.counters["refused"] = static_cast<double>(refused);
    state.counters["reads_per_s"] = static_cast<double>(reads) / seconds;
    state.counters["read_p50_ms"] = all.empty() ? 0 : all[all.size() / 2];
    // In the sorted list 1000 latencies give index 990 here and 500 for the median; the index
    // stays below the size even for a single entry.
    state.counters["read_p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
    state.counters["level_s"] = replay->summary.levelSeconds;
  }
}
// One round already lasts the full 20 seconds, and its work runs on other threads, so wall time is
// what counts.
BENCHMARK(BM_VerificationsMixedWithReads)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
