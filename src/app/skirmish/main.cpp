#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/skirmish/CommandLine.hpp"
#include "app/skirmish/Game.hpp"
#include "app/skirmish/QuitSignals.hpp"
#include "app/skirmish/ReplayPlayer.hpp"
#include "engine/core/AllocatorPolicy.hpp"
#include "engine/core/Log.hpp"

int main(int argc, char** argv) {
  const app::Game::Clock::time_point started = app::Game::Clock::now();
  engine::AllocatorPolicy::Apply();
  umask(077);  // every file the game writes is its player's alone
  // Past a file-size limit a write fails as on a full disk, which every writer handles, and a write
  // to a pipe whose reader is gone fails with EPIPE, which automation reports: neither signal ends
  // the game before its teardown and summary.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  std::string error;
  std::optional<app::CommandLine> line = app::CommandLine::Parse(argc, argv, error);
  if (!line) {
    std::fprintf(stderr, "skirmish: %s\n", error.c_str());
    return 2;
  }
  if (line->help()) {
    std::printf("%s", app::CommandLine::Usage().c_str());
    return 0;
  }
  if (line->version()) {
    std::printf("%s", app::Game::VersionText().c_str());
    return 0;
  }
  engine::Log::SetVerbose(line->verbose());
  const app::QuitSignals quitSignals;
  if (line->verify()) return app::ReplayPlayer::RunVerify();
  if (line->replay()) return app::ReplayPlayer::RunFile(*line->replay(), line->headless());
  return app::Game(std::move(*line), started).Run();
}
