// The analytics client's answers: a REST client with keys sends its init call and then batch after
// batch of queued events over a transport that answers from the input (see ScriptedAnswers), the first
// answer the init call's. Whatever the answers, no event is lost that did not get an answer: a batch
// without one stays queued.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/scene/World.hpp"
#include "services/gameanalytics/RestClient.hpp"
#include "services/net/Http.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"
#include "support/ScriptedAnswers.hpp"

namespace {

constexpr int kEventsPerRound = 3;
constexpr int kMostRounds = 40;

void Settle(engine::World& world) {
  if (!fuzz::SettleAnswers(world)) {
    std::fprintf(stderr, "a request never got its outcome\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto answers =
      std::make_shared<fuzz::ScriptedAnswers>(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FuzzWorld world;
  world->ReplaceSubsystem<net::Http>(*world, std::make_unique<fuzz::ScriptedTransport>(answers));
  gameanalytics::RestClient::Options options;
  options.url = "http://collector.fuzz.invalid";
  options.gameKey = "gamekey0123456789abcdef0123456789";
  options.secretKey = "secret0123456789abcdef0123456789abcdef01";
  options.userId = "fuzz-user";
  options.clock = [] { return int64_t{1700000000}; };
  {
    gameanalytics::RestClient client(*world, options);
    client.Initialize();
    // The queue opens, and the init call goes, at the client's first use after the frame that made it;
    // the script's first answer is the init call's, so that use comes before the first round.
    client.queued();
    Settle(*world);
    for (int round = 0; round < kMostRounds && answers->left() > 0; ++round) {
      for (int i = 0; i < kEventsPerRound; ++i)
        client.AddDesignEvent("Fuzz:Round" + std::to_string(round));
      const int64_t before = client.queued();
      const size_t asked = answers->asked().size();
      const bool unanswered = answers->left() > 0 && !answers->PeekAnswered();
      client.Flush();
      Settle(*world);
      const bool sent = answers->asked().size() > asked;
      if (sent && unanswered && client.queued() != before) {
        std::fprintf(stderr, "a batch without an answer left the queue (%lld events before, %lld after)\n",
                     static_cast<long long>(before), static_cast<long long>(client.queued()));
        std::abort();
      }
    }
  }
  Settle(*world);
  return 0;
}
