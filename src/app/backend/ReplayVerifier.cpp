/*
 * Runs a separate program on a replay in a confined child process and turns the last line it
 * prints into a verdict. Verify builds the arguments, environment and path list, forks, then feeds
 * the replay in while collecting output and errors; meanwhile Child sets limits, enters a network
 * namespace and applies the Landlock rules through Confine before it executes the program. Judge
 * afterwards weighs the timeout, the exit status and the JSON answer, in that order. Ask and
 * SandboxAvailable are probes apart from that path: one runs the program unconfined to learn its
 * build and content, the other tests what the confinement needs from the kernel.
 */
#include "app/backend/ReplayVerifier.hpp"

#include <fcntl.h>
#include <linux/landlock.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace backend {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The test is nested
// because a compiler without __has_feature could not parse its call in the same condition.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The child's exit code when its sandbox could not be set up: it then runs nothing.
constexpr int kNoSandbox = 120;
// Compared before a chunk of up to 4096 bytes is added, so the text kept can run over it by almost
// one chunk.
constexpr size_t kMostOutput = 64 * 1024;

// What the system gives every program to start and run: its loader, its libraries, and the
// devices a library may read. Nothing of any user's.
const std::array<const char*, 8> kSystemPaths{"/usr",  "/lib",      "/lib64",       "/etc/ld.so.cache",
                                              "/proc", "/dev/null", "/dev/urandom", "/dev/zero"};

// With no attributes and the version flag the call creates nothing and returns the ABI number. It
// returns -1 where Landlock is absent or disabled, hence the callers' test for less than 1.
long LandlockAbi() {
  return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
}

// A handled right is denied wherever no rule grants it. The kernel rejects a ruleset naming rights
// it does not know, so later ones are added by ABI, while the #ifdefs serve older headers: ABI 2
// gets REFER but not TRUNCATE.
uint64_t HandledFileAccess(long abi) {
  uint64_t access = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                    LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR |
                    LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                    LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                    LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
#ifdef LANDLOCK_ACCESS_FS_REFER
  if (abi >= 2) access |= LANDLOCK_ACCESS_FS_REFER;
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
  if (abi >= 3) access |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
#ifdef LANDLOCK_ACCESS_FS_IOCTL_DEV
  if (abi >= 5) access |= LANDLOCK_ACCESS_FS_IOCTL_DEV;
#endif
  return access;
}

// In the child between fork and exec: system calls only, nothing that allocates or locks.
bool Confine(const std::vector<const char*>& readable) {
  const long abi = LandlockAbi();
  if (abi < 1) return false;
  landlock_ruleset_attr attributes{};
  attributes.handled_access_fs = HandledFileAccess(abi);
  // The network is the namespace's to withhold; the rules are for the file system.
  const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0);
  if (ruleset < 0) return false;
  const uint64_t readOnly =
      LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
  for (const char* path : readable) {
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) continue;  // not on this system
    struct stat status {};
    const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    landlock_path_beneath_attr rule{};
    // The kernel refuses a rule that grants directory reading on something that is no directory,
    // so without this mask /dev/null would make the whole confinement fail.
    rule.allowed_access = folder ? readOnly : readOnly & ~LANDLOCK_ACCESS_FS_READ_DIR;
    rule.parent_fd = fd;
    const long added = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(fd);
    if (added != 0) return false;
  }
  // Landlock requires this of a process without CAP_SYS_ADMIN before it accepts a ruleset. It also
  // stops the later exec from gaining privileges through a set-user-ID file.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  const bool restricted = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  close(static_cast<int>(ruleset));
  return restricted;
}

// Does not return: it becomes the program or leaves by _exit, which skips the exit handlers and
// stdio buffers copied from the parent.
[[noreturn]] void Child(int in, int out, int err, const ReplayVerifier::Options& options,
                        const std::vector<const char*>& readable, char* const* argv, char* const* envp) {
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
    _exit(kNoSandbox);
  // Closes whatever else the parent had open, from descriptor 3 up, so the program does not
  // inherit it. It has to follow the dup2 calls, which still need the pipe ends.
  syscall(SYS_close_range, 3u, ~0u, 0u);
  const auto cpu = static_cast<rlim_t>(options.cpu.count());
  // The soft limit sends SIGXCPU and the hard one, a second later, SIGKILL: with 10 s these come
  // at 10 and 11 s of CPU time. Judge accepts either signal as the CPU limit.
  const rlimit cpuLimit{cpu, cpu + 1};
  // Zero for file size and core dumps: the program cannot make a file grow. Pipes are not subject
  // to the limit, so its answer still gets out.
  const rlimit none{0, 0};
  const rlimit memory{options.memoryBytes, options.memoryBytes};
  // The sanitizers reserve far more address space than they use: their builds run without the limit.
  if (setrlimit(RLIMIT_CPU, &cpuLimit) != 0 || setrlimit(RLIMIT_FSIZE, &none) != 0 ||
      setrlimit(RLIMIT_CORE, &none) != 0 || (!kSanitized && setrlimit(RLIMIT_AS, &memory) != 0))
    _exit(kNoSandbox);
  // A network namespace of its own: no interface but a loopback that is down.
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) _exit(kNoSandbox);
  if (!Confine(readable)) _exit(kNoSandbox);
  // The rules are already in force here, so the program's own path has to be among the readable
  // ones; Verify adds it. A failed exec ends with the same code as a failed sandbox.
  execve(options.program.c_str(), argv, envp);
  _exit(kNoSandbox);
}

ReplayVerifier::Verdict Failure(std::string why) {
  ReplayVerifier::Verdict verdict;
  verdict.error = std::move(why);
  return verdict;
}

// Strips trailing line ends first, so "a\nb\r\n" gives "b" and not an empty string. Text without a
// line break comes back whole.
std::string LastLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  const size_t start = text.rfind('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

std::optional<ReplayVerifier::Program> ReplayVerifier::Ask(const std::filesystem::path& program,
                                                           std::string& error) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = "cannot start " + program.string();
    return std::nullopt;
  }
  std::string path = program.string();
  std::string flag = "--version";
  std::array<char*, 3> argv{path.data(), flag.data(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held this end open, the read below would not see the end of the output.
  close(out[1]);
  std::string said;
  char chunk[4096];
  for (ssize_t got = 0; pid > 0 && (got = read(out[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || said.size() > kMostOutput) break;
    said.append(chunk, static_cast<size_t>(got));
  }
  // Closed before the wait: if reading stopped at the size limit, a child still writing gets a
  // broken pipe rather than blocking on a full one while waitpid waits for it.
  close(out[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  Program found;
  size_t start = 0;
  while (start < said.size()) {
    // A last line without a line break ends at the text's size; start then passes that size and
    // the loop stops.
    const size_t end = std::min(said.find('\n', start), said.size());
    const std::string line = said.substr(start, end - start);
    start = end + 1;
    auto after = [&](std::string_view prefix) {
      return line.starts_with(prefix) ? line.substr(prefix.size()) : "";
    };
    if (line.starts_with("build ")) found.build = after("build ");
    if (line.starts_with("content pack sha256 ")) found.contentSha256 = after("content pack sha256 ");
    if (line.starts_with("content ") && !line.starts_with("content pack ") &&
        !line.starts_with("content: ")) {
      // Cuts a remark in parentheses off: "content /data/pack (12 files)" gives "/data/pack".
      // Without " (" the rest of the line is kept.
      const std::string rest = after("content ");
      found.content = rest.substr(0, rest.find(" ("));
    }
  }
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || found.build.empty() ||
      found.contentSha256.empty() || found.content.empty()) {
    error =
        program.string() + " --version does not name its build, its content pack and where its content is";
    return std::nullopt;
  }
  return found;
}

bool ReplayVerifier::SandboxAvailable(std::string& why) {
  if (LandlockAbi() < 1) {
    why = "this kernel has no Landlock to keep the verifier from the file system";
    return false;
  }
  // Tried in a child because unshare changes the process that calls it, and because a new user
  // namespace is refused to a process with several threads; a forked child has just one.
  const pid_t pid = fork();
  if (pid == 0) _exit(unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 0 : 1);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "a process cannot be given a network namespace of its own here (user namespaces are off)";
    return false;
  }
  return true;
}

ReplayVerifier::Verdict ReplayVerifier::Verify(std::string_view replay) const {
  // Everything the child needs is made before the fork: it allocates nothing.
  std::vector<std::string> paths(kSystemPaths.begin(), kSystemPaths.end());
  paths.push_back(options_.program.string());
  for (const std::filesystem::path& path : options_.readable)
    paths.push_back(path.string());
  // These point into the strings of paths, so paths must not change from here until the fork.
  std::vector<const char*> readable;
  for (const std::string& path : paths)
    readable.push_back(path.c_str());
  std::string program = options_.program.string();
  std::string flag = "--verify";
  std::array<char*, 3> argv{program.data(), flag.data(), nullptr};
  // A home that exists and holds nothing the child may read: the content file system asks for one at
  // its start, and would otherwise look in the user database, which the child cannot read.
  std::vector<std::string> environment{"PATH=/usr/bin:/bin", "HOME=/"};
  // The environment is built afresh, so of the parent's variables only these two reach the
  // program, and only when set.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  int in[2];
  int out[2];
  int err[2];
  if (pipe2(in, O_CLOEXEC) != 0) return Failure("the verifier cannot be started");
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return Failure("the verifier cannot be started");
  }
  const pid_t pid = fork();
  if (pid == 0) Child(in[0], out[1], err[1], options_, readable, argv.data(), envp.data());
  // The child's ends must go, or the parent's own copies would keep output and errors from
  // reaching their end and the loop would run to the deadline.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return Failure("the verifier cannot be started");
  }

  // The replay goes in while the answer comes out, so that neither pipe fills and stalls the other.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  std::string output;
  std::string errors;
  size_t sent = 0;
  int input = in[1];
  const auto deadline = std::chrono::steady_clock::now() + options_.wall;
  bool timedOut = false;
  // Counts the two output pipes that have not ended. The input is left out, so a program that
  // answers without reading the whole replay still finishes the loop.
  for (int open = 2; open > 0;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    std::array<pollfd, 3> watched{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0},
                                  pollfd{input, POLLOUT, 0}};
    // The input stands last so that a count of 2 drops it once closed. An output that has ended
    // has descriptor -1, which poll ignores.
    const nfds_t count = input >= 0 ? 3 : 2;
    if (poll(watched.data(), count, static_cast<int>(std::min<int64_t>(left.count(), 1000))) < 0 &&
        errno != EINTR)
      break;
    if (input >= 0 && (watched[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t wrote = write(input, replay.data() + sent, replay.size() - sent);
      if (wrote > 0) sent += static_cast<size_t>(wrote);
      // Closing tells the program that the replay is complete. An empty replay closes on the first
      // pass; a full pipe (EAGAIN) leaves the rest for a later one, continuing at sent.
      if (sent == replay.size() || (wrote < 0 && errno != EAGAIN && errno != EINTR)) {
        close(input);
        input = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (watched[static_cast<size_t>(i)].fd < 0 ||
          (watched[static_cast<size_t>(i)].revents & (POLLIN | POLLHUP)) == 0)
        continue;
      char chunk[4096];
      const ssize_t got = read(watched[static_cast<size_t>(i)].fd, chunk, sizeof chunk);
      std::string& into = i == 0 ? output : errors;
      // Beyond the limit, bytes are still read but dropped, so the program does not stall on a
      // full pipe.
      if (got > 0 && into.size() < kMostOutput) into.append(chunk, static_cast<size_t>(got));
      if (got == 0) {
        close(i == 0 ? out[0] : err[0]);
        (i == 0 ? out[0] : err[0]) = -1;
        --open;
      }
    }
  }
  if (input >= 0) close(input);
  if (out[0] >= 0) close(out[0]);
  if (err[0] >= 0) close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  Verdict verdict = Judge(output, status, timedOut);
  if (verdict.outcome == Verdict::Outcome::Failed && !errors.empty())
    verdict.error += " (" + LastLine(errors) + ")";
  // Judge is not given the limit, so its message is recognised by these words and replaced, with
  // any error line appended above, by one naming the seconds. Rewording it there breaks this
  // match.
  if (verdict.error.find("CPU limit") != std::string::npos)
    verdict.error =
        "the replay ran past the verifier's CPU limit of " + std::to_string(options_.cpu.count()) + " s";
  return verdict;
}

ReplayVerifier::Verdict ReplayVerifier::Judge(const std::string& output, int status, bool timedOut) {
  Verdict verdict;
  // Tested first because Verify ends a late program with SIGKILL, which the next test would report
  // as the CPU limit.
  if (timedOut) {
    verdict.error = "the verifier ran past its time limit";
    return verdict;
  }
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
    verdict.error = "the replay ran past the verifier's CPU limit";
    return verdict;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoSandbox) {
    verdict.error = "the verifier's limits cannot be set up";
    return verdict;
  }
  // With exceptions off, malformed or empty output gives a discarded value, which is no object and
  // so ends as "no verdict". Once a valid answer is found, the exit code plays no part.
  const nlohmann::json answer = nlohmann::json::parse(LastLine(output), nullptr, false);
  if (!answer.is_object() || !answer.contains("verified") || !answer["verified"].is_boolean()) {
    verdict.error = WIFSIGNALED(status)
                        ? "the verifier was stopped by signal " + std::to_string(WTERMSIG(status))
                        : "the verifier gave no verdict";
    return verdict;
  }
  auto text = [&](const char* key) {
    const auto found = answer.find(key);
    return found != answer.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  verdict.level = text("level");
  verdict.mode = text("mode");
  if (const auto score = answer.find("score"); score != answer.end() && score->is_number_integer())
    verdict.score = score->get<int32_t>();
  if (answer["verified"].get<bool>()) {
    verdict.outcome = Verdict::Outcome::Verified;
    return verdict;
  }
  verdict.outcome = Verdict::Outcome::Refused;
  const std::string played = text("replay");
  // The program's own error comes before the reasons derived from its "replay" field.
  if (!text("error").empty()) {
    verdict.error = text("error");
  } else if (played == "diverged" && answer.contains("mismatch_frame")) {
    verdict.error =
        "the replay does not reproduce: its run diverges at frame " + answer["mismatch_frame"].dump();
  } else if (played == "summary differs") {
    verdict.error = "the replay does not reproduce the score it claims";
  } else {
    verdict.error = "the replay does not reproduce";
  }
  return verdict;
}

}  // namespace backend
