/*
 * Drives the verifier pool through its capacity limit and its shutdown, with a shell script as the
 * verifying program. The script blocks until a gate file exists, so the test first fills the pool,
 * then opens the gate and counts the verdicts that the callbacks deliver.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/backend/VerifierPool.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"

namespace {

using backend::ReplayVerifier;

TEST(VerifierPool, AFullQueueRefusesAtOnceAndEveryQueuedReplayGetsItsVerdict) {
  std::string why;
  if (!ReplayVerifier::SandboxAvailable(why)) GTEST_SKIP() << why;
  TempDir folder;
  const std::filesystem::path gate = folder.path() / "gate";
  const std::filesystem::path program = folder.path() / "verify";
  // Each verification waits for the gate, so that the test decides when the worker is busy.
  WriteFile(program, "#!/bin/sh\nwhile [ ! -e '" + gate.string() +
                         "' ]; do sleep 0.02; done\necho '{\"verified\":true,\"score\":5}'\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  ReplayVerifier::Options options;
  options.program = program;
  options.readable = {folder.path()};
  // Callbacks may run on the pool's thread while the test reads the count, hence atomic. It is
  // declared outside the pool's block so that it outlives the pool.
  std::atomic<int> verified = 0;
  {
    backend::VerifierPool pool(ReplayVerifier(options), 1, 1);
    auto done = [&](const ReplayVerifier::Verdict& verdict) {
      if (verdict.outcome == ReplayVerifier::Verdict::Outcome::Verified && verdict.score == 5) ++verified;
    };
    ASSERT_TRUE(pool.Submit("first", done));
    // Without this wait "second" could arrive while "first" still holds the single waiting place,
    // and be refused.
    while (pool.queued() != 0)  // the worker took it
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(pool.Submit("second", done));
    EXPECT_FALSE(pool.Submit("third", done)) << "one running and one waiting is all there is room for";
    WriteFile(gate, "");
    while (verified != 2)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(pool.Submit("fourth", done)) << "room again";
    while (pool.queued() != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(verified, 3) << "the pool's end waits for the verification under way";
}

}  // namespace
