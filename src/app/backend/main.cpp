// skirmish-backend: the bundled local backend on its own.
//   skirmish-backend --port P --db FILE|URL [--redis URL] [--title-id T] [--ga-game-key K --ga-secret S]
//                    [--host H] [--statistic NAME=Last|Min|Max|Sum]... [--tls-cert FILE --tls-key FILE]
// The analytics secret may come from SKIRMISH_GA_SECRET instead, and the database and Redis addresses
// from SKIRMISH_DB and SKIRMISH_REDIS, which other users cannot read in the process list. The operator
// dashboard's key comes from SKIRMISH_OPERATOR_KEY alone, never a flag. Prints one line with its
// address once it answers; SIGINT or SIGTERM stop it.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/backend/Dashboard.hpp"
#include "app/backend/Server.hpp"
#include "app/backend/Store.hpp"
#include "app/backend/StoreOpener.hpp"
#include "protocol/DefaultTitle.hpp"

namespace {

constexpr const char* kUsage =
    "usage: skirmish-backend --port P --db FILE|URL [--redis URL] [--title-id T] [--ga-game-key K "
    "--ga-secret S]\n"
    "                        [--host H] [--statistic NAME=Last|Min|Max|Sum]... [--tls-cert FILE --tls-key "
    "FILE]\n"
    "                        [--verifier PROGRAM [--verifier-workers N]]\n"
    "  --port P       the port to listen on (0: a free one)\n"
    "  --db FILE|URL  the SQLite file of players, statistics and analytics events, or a PostgreSQL database\n"
    "                 (postgresql://[user@]host[:port]/database[?...]) that any number of backends share;\n"
    "                 its password from PGPASSWORD or ~/.pgpass, never on the command line, where any user\n"
    "                 sees it (or the whole address from the environment variable SKIRMISH_DB)\n"
    "  --redis URL    with PostgreSQL: the Redis whose sorted sets keep the boards' ranks\n"
    "                 (redis://host[:port][/database] or unix:///path/redis.sock; or SKIRMISH_REDIS)\n"
    "  --title-id T   the title logins must name (default SKIRMISHLOCAL, the game's own)\n"
    "  --ga-game-key K, --ga-secret S\n"
    "                 the analytics keys whose signatures the collector routes accept (the secret may\n"
    "                 come from the environment variable SKIRMISH_GA_SECRET instead)\n"
    "  --host H       the address to listen on (default 127.0.0.1, this machine only)\n"
    "  --statistic NAME=HOW\n"
    "                 how a statistic keeps its value (default Max for highscore, Last for others)\n"
    "  --tls-cert FILE, --tls-key FILE\n"
    "                 serve HTTPS with this certificate (PEM, its chain after it) and private key (PEM)\n"
    "  --verifier PROGRAM\n"
    "                 verify challenge scores (SubmitVerifiedScore) by playing their replays again in\n"
    "                 PROGRAM --verify (the game), sandboxed; replays of PROGRAM's own build are taken\n"
    "  --verifier-workers N\n"
    "                 replays verified at once (default 8), with a queue of 8 for each\n"
    "The operator dashboard (/dashboard) is on when the environment variable SKIRMISH_OPERATOR_KEY holds\n"
    "the key the operator signs in with.\n";

int Refuse(const std::string& why) {
  std::fprintf(stderr, "skirmish-backend: %s\n%s", why.c_str(), kUsage);
  return 2;
}

bool ParsePort(std::string_view text, int& port) {
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), port);
  return failure == std::errc() && end == text.data() + text.size() && port >= 0 && port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
  umask(077);  // the store and its logs are the owner's alone
  // Past a file-size limit a write fails as on a full disk, which the store reports, instead of the
  // signal ending the server without a word.
  signal(SIGXFSZ, SIG_IGN);
  backend::Server::Options options;
  // What the game logs in with when it is given this backend's address alone.
  options.titleId = std::string(protocol::kDefaultTitleId);
  bool portGiven = false;
  std::string tlsCertificate;
  std::string tlsKey;
  std::string verifier;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--help") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (i + 1 >= argc) return Refuse(std::string(flag) + " needs a value");
    const std::string value = argv[++i];
    if (flag == "--port") {
      if (!ParsePort(value, options.port)) return Refuse("--port should be 0 to 65535");
      portGiven = true;
    } else if (flag == "--db") {
      options.database = value;
    } else if (flag == "--redis") {
      options.redis = value;
    } else if (flag == "--title-id") {
      options.titleId = value;
    } else if (flag == "--ga-game-key") {
      options.analyticsGameKey = value;
    } else if (flag == "--ga-secret") {
      options.analyticsSecretKey = value;
    } else if (flag == "--host") {
      options.host = value;
    } else if (flag == "--tls-cert") {
      tlsCertificate = value;
    } else if (flag == "--tls-key") {
      tlsKey = value;
    } else if (flag == "--verifier") {
      verifier = value;
    } else if (flag == "--verifier-workers") {
      int workers = 0;
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), workers);
      if (failure != std::errc() || end != value.data() + value.size() || workers < 1 || workers > 256)
        return Refuse("--verifier-workers should be 1 to 256");
      options.verifierWorkers = static_cast<size_t>(workers);
      options.verifierQueue = options.verifierWorkers * 8;
    } else if (flag == "--statistic") {
      const size_t equals = value.find('=');
      const auto how =
          equals == std::string::npos ? std::nullopt : backend::AggregationNamed(value.substr(equals + 1));
      if (!how || equals == 0) return Refuse("--statistic should be NAME=Last, Min, Max or Sum");
      options.aggregation[value.substr(0, equals)] = *how;
    } else {
      return Refuse("unknown flag " + std::string(flag));
    }
  }
  if (const char* key = std::getenv(backend::Dashboard::kOperatorKeyVariable)) options.operatorKey = key;
  if (options.analyticsSecretKey.empty()) {
    if (const char* secret = std::getenv("SKIRMISH_GA_SECRET")) options.analyticsSecretKey = secret;
  }
  if (options.database.empty()) {
    if (const char* database = std::getenv("SKIRMISH_DB")) options.database = database;
  } else if (backend::Store::Shown(options.database) != options.database) {
    std::fprintf(stderr,
                 "skirmish-backend: the database password is on the command line, where every user of this "
                 "machine can read it; give it in PGPASSWORD or ~/.pgpass instead\n");
  }
  if (options.redis.empty()) {
    if (const char* redis = std::getenv("SKIRMISH_REDIS")) options.redis = redis;
  } else if (options.redis.find('@') != std::string::npos) {
    std::fprintf(
        stderr,
        "skirmish-backend: the Redis password is on the command line, where every user of this machine "
        "can read it; give the address in SKIRMISH_REDIS instead\n");
  }
  if (!portGiven || options.database.empty() || options.titleId.empty())
    return Refuse("--port and --db (or SKIRMISH_DB) are needed, and --title-id cannot be empty");
  if (options.analyticsGameKey.empty() != options.analyticsSecretKey.empty())
    return Refuse("--ga-game-key and --ga-secret go together");
  if (tlsCertificate.empty() != tlsKey.empty()) return Refuse("--tls-cert and --tls-key go together");
  if (!tlsCertificate.empty()) options.tls = backend::HttpServer::Tls{tlsCertificate, tlsKey};
  options.open = backend::StoreOpener::Open;
  if (!verifier.empty()) {
    // The builds verified are the one the verifier program is: it says which, and where its content is.
    std::string why;
    const std::optional<backend::ReplayVerifier::Program> program =
        backend::ReplayVerifier::Ask(verifier, why);
    if (!program) return Refuse(why);
    backend::ReplayVerifier::Options limits;
    limits.program = verifier;
    limits.readable = {std::filesystem::path(verifier).parent_path(), program->content};
    options.verifier = limits;
    options.builds = {{program->build, program->contentSha256}};
  }

  // The server's threads inherit this mask, so the signals reach only the wait below.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  std::string error;
  std::unique_ptr<backend::Server> server = backend::Server::Start(options, error);
  if (!server) {
    std::fprintf(stderr, "skirmish-backend: %s\n", error.c_str());
    return 1;
  }
  std::printf("skirmish-backend: listening on %s\n", server->address().c_str());
  if (!options.operatorKey.empty())
    std::printf("skirmish-backend: the operator dashboard is at %s/dashboard\n", server->address().c_str());
  std::fflush(stdout);
  int received = 0;
  sigwait(&stops, &received);
  server->Stop();
  std::printf("skirmish-backend: stopped by %s\n", received == SIGINT ? "SIGINT" : "SIGTERM");
  return 0;
}
