// The verifier's child and its limits, with stand-in programs (shell scripts) that do what a replay
// must never get the game to do: run forever, read a file, write one, reach the network.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/backend/ReplayVerifier.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"

namespace {

using backend::ReplayVerifier;
using Outcome = ReplayVerifier::Verdict::Outcome;

// Each test gives Run a shell script to play the child, then checks the verdict that Verify makes
// of its output. Where the sandbox is not available the tests are skipped, with the reason it
// gave.
class ReplayVerifierTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!ReplayVerifier::SandboxAvailable(why)) GTEST_SKIP() << why;
  }

  // A stand-in for the game's verify mode.
  ReplayVerifier::Verdict Run(const std::string& script, std::chrono::seconds cpu = std::chrono::seconds(10),
                              const std::string& input = "replay bytes") {
    const std::filesystem::path program = folder.path() / "verify";
    WriteFile(program, script);
    // The script is started as a program through its #! line, so it needs the execute bit.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ReplayVerifier::Options options;
    options.program = program;
    options.cpu = cpu;
    return ReplayVerifier(options).Verify(input);
  }

  TempDir folder;
};

TEST_F(ReplayVerifierTest, TheVerdictComesFromTheChildsAnswerAndItsInputIsTheReplay) {
  // The input has no newline at its end, so read returns a failure yet still fills line; the check
  // is therefore a command of its own, not chained to read with &&. Any other input would print
  // nothing, and no verdict would come.
  const ReplayVerifier::Verdict verified =
      Run("#!/bin/sh\nread line\n[ \"$line\" = 'replay bytes' ] && echo "
          "'{\"verified\":true,\"score\":21,\"level\":"
          "\"ChallengeMode\",\"mode\":\"challenge\"}'\n");
  EXPECT_EQ(verified.outcome, Outcome::Verified) << verified.error;
  EXPECT_EQ(verified.score, 21);
  EXPECT_EQ(verified.mode, "challenge");

  const ReplayVerifier::Verdict diverged =
      Run("#!/bin/sh\necho '{\"verified\":false,\"replay\":\"diverged\",\"mismatch_frame\":120}'\n");
  EXPECT_EQ(diverged.outcome, Outcome::Refused);
  EXPECT_EQ(diverged.error, "the replay does not reproduce: its run diverges at frame 120");

  // Nothing goes to standard output here; what the child said on its error stream ends up in the
  // brackets.
  const ReplayVerifier::Verdict silent = Run("#!/bin/sh\necho crashed >&2\nexit 3\n");
  EXPECT_EQ(silent.outcome, Outcome::Failed);
  EXPECT_EQ(silent.error, "the verifier gave no verdict (crashed)");
}

TEST_F(ReplayVerifierTest, AChildThatRunsForeverIsStoppedAtItsCpuLimitAndAnAnswerComesBack) {
  // The loop uses only shell builtins, so the shell itself burns the CPU time; a sleeping script
  // would use up almost none of it.
  const ReplayVerifier::Verdict verdict = Run("#!/bin/sh\nwhile :; do :; done\n", std::chrono::seconds(1));
  EXPECT_EQ(verdict.outcome, Outcome::Failed);
  EXPECT_EQ(verdict.error, "the replay ran past the verifier's CPU limit of 1 s");
}

TEST_F(ReplayVerifierTest, TheChildReachesNoFileOfTheUsersNorTheNetwork) {
  const std::filesystem::path secret = folder.path() / "secret";
  WriteFile(secret, "the player's data");
  // A listener on this machine that the child must not reach.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t size = sizeof address;
  // Port 0 in the zeroed address let the kernel pick a free port at bind, so the number must be
  // read back. Listening is enough for a connect to succeed without an accept.
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string port = std::to_string(ntohs(address.sin_port));
  const std::string wrote = (folder.path() / "wrote").string();

  // It takes bash, whose redirections understand /dev/tcp. Each attempt adds its word only on
  // success, and 2>/dev/null stands before the output file so that a failed open is silent too.
  const ReplayVerifier::Verdict verdict =
      Run("#!/bin/bash\nfound=''\n"
          "cat '" +
          secret.string() +
          "' >/dev/null 2>&1 && found=\"$found read\"\n"
          "echo x 2>/dev/null >'" +
          wrote +
          "' && found=\"$found wrote\"\n"
          "echo x 2>/dev/null >/tmp/skirmish-verifier-test && found=\"$found tmp\"\n"
          "(exec 3<>/dev/tcp/127.0.0.1/" +
          port +
          ") 2>/dev/null && found=\"$found network\"\n"
          "echo \"{\\\"verified\\\":false,\\\"error\\\":\\\"reached:$found\\\"}\"\n");
  close(listener);
  EXPECT_EQ(verdict.outcome, Outcome::Refused);
  // An empty list also proves that the script ran to its end; a read and a connection that worked
  // would give "reached: read network".
  EXPECT_EQ(verdict.error, "reached:");
  EXPECT_FALSE(std::filesystem::exists(wrote));
}

}  // namespace
