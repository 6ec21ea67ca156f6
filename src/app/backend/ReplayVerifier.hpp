#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

// Checks a challenge score by playing its replay again: the game program in its verify mode
// ("skirmish --verify", the replay on its standard input, one line of JSON on its standard output),
// run as a child with limits of its own. The child gets a CPU-time and a memory limit, may write no
// file, has no network (a network namespace of its own holding nothing) and sees no file system but
// what it needs to run: its program, the system's libraries and the content (a Landlock domain).
// A child that outlives its CPU limit is killed, and so is one that outlives a wall-clock limit.
class ReplayVerifier {
 public:
  struct Options {
    std::filesystem::path program;  // the game program
    // Besides the program, its libraries and the content beside it: what the child may read.
    std::vector<std::filesystem::path> readable;
    std::chrono::seconds cpu{10};
    std::chrono::seconds wall{30};
    size_t memoryBytes = size_t{1} << 30;
  };

  struct Verdict {
    enum class Outcome {
      Verified,  // the replay reproduces the score it claims
      Refused,   // the replay is bad, forged, of another build or does not reproduce
      Failed,    // the verifier could not judge it (its limits, a crash): no word on the score
    };
    Outcome outcome = Outcome::Failed;
    std::string error;  // why, when not verified
    // What the replay played again came to.
    int32_t score = 0;
    std::string level;
    std::string mode;
  };

  // What a game program says of itself (its --version): the build it is, its content pack's SHA-256,
  // and where it reads its content.
  struct Program {
    std::string build;
    std::string contentSha256;
    std::filesystem::path content;
  };
  // Nothing, with `error` saying why, for a program that does not say all of it.
  static std::optional<Program> Ask(const std::filesystem::path& program, std::string& error);

  explicit ReplayVerifier(Options options) : options_(std::move(options)) {}

  // Runs the child to its verdict; blocks until it ends.
  Verdict Verify(std::string_view replay) const;

  // Whether this machine can give the child its limits (the network namespace, Landlock); `why` says
  // what is missing. Without them the verifier refuses to run anything.
  static bool SandboxAvailable(std::string& why);
  // The verdict of the child's standard output and how it ended.
  static Verdict Judge(const std::string& output, int status, bool timedOut);

 private:
  Options options_;
};

}  // namespace backend
