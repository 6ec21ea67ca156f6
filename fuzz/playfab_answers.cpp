// The game backend client's answers, as the game meets them: the scene of the online services (the
// manager logging in and sending the name, both boards, the name screen) runs over the real client,
// whose transport answers from the input (see ScriptedAnswers) in the order the requests come; a score
// is submitted and a name entered once the login is answered. Whatever the answers, the game goes on
// and every request gets its outcome.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/content/Scenes.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/InputField.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "services/net/Http.hpp"
#include "services/playfab/Backend.hpp"
#include "support/FuzzContent.hpp"
#include "support/FuzzWorld.hpp"
#include "support/ScriptedAnswers.hpp"

namespace {

constexpr int kMostRounds = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto answers =
      std::make_shared<fuzz::ScriptedAnswers>(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FuzzWorld world;
  engine::Settings& settings = world->Get<engine::Settings>();
  settings.Set(playfab::Backend::kUrlSetting, std::string("http://backend.fuzz.invalid"));
  settings.Set(playfab::Backend::kTitleIdSetting, std::string("FUZZTITLE"));
  world->ReplaceSubsystem<net::Http>(*world, std::make_unique<fuzz::ScriptedTransport>(answers));
  world->ReplaceSubsystem<playfab::Backend>(*world);
  if (world->Get<engine::Scenes>().LoadSceneNow("OnlineCheck") == nullptr) std::abort();

  // The login's answer leads to more requests, and a script may answer each of them.
  for (int round = 0; round < kMostRounds; ++round) {
    fuzz::RunFrames(*world, 2);
    if (!fuzz::SettleAnswers(*world)) {
      std::fprintf(stderr, "a request never got its outcome\n");
      std::abort();
    }
    if (round == 0 && PlayFabManager::isLoggedIn) {
      PlayFabManager::Instance().SubmitScoreRequest(12);
      if (auto* field = engine::FindFirst<engine::InputField>()) field->EndEdit("Fuzzed_Name");
    }
  }
  return 0;
}
