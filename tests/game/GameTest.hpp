#pragma once

#include "engine/input/DeviceEvent.hpp"
#include "engine/input/InputDevices.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "game/GameTypes.hpp"
#include "game/ThisGame/level/ControlsHint.hpp"
#include "kits/touch/InputState.hpp"
#include "services/gameanalytics/Analytics.hpp"
#include "services/gameanalytics/RecordingClient.hpp"
#include "services/playfab/Backend.hpp"
#include "services/playfab/RecordingClient.hpp"
#include "services/sharesheet/RecordingShareSheet.hpp"
#include "services/sharesheet/Sharing.hpp"
#include "support/ContentTest.hpp"
#include "support/WorldTest.hpp"

// The game's types registered, the analytics and backend clients and the share sheet recording, the
// addresses the game opens recorded instead of opened, and the first run's controls hint seen, over
// a world of the given kind.
template <class Base>
class GameTestOf : public Base {
 protected:
  GameTestOf() { Equip(); }

  // A new run of the game: a new world over the same folders, equipped as the first one.
  void RestartGame() {
    const engine::World::Options options = this->world().options();
    this->RestartWorld(options);
    Equip();
  }

  gameanalytics::RecordingClient& analytics() {
    return dynamic_cast<gameanalytics::RecordingClient&>(
        this->world().template Get<gameanalytics::Analytics>().client());
  }
  sharesheet::RecordingShareSheet& shareSheet() {
    return dynamic_cast<sharesheet::RecordingShareSheet&>(
        this->world().template Get<sharesheet::Sharing>().sheet());
  }
  const std::vector<std::string>& openedAddresses() {
    return this->world().template Get<engine::Platform>().openedAddresses();
  }
  // A key of the keyboard pressed in one frame and let go in the next, through the shipped key
  // bindings, as the platform reports it ("Return", "PageDown", "H").
  void PressKey(const char* name) {
    this->world().template Get<touch::InputState>();  // takes the devices in from the next frame on
    engine::DeviceEvent event;
    event.kind = engine::DeviceEvent::Kind::KeyDown;
    event.name = name;
    this->world().template Get<engine::InputDevices>().Report(event);
    this->Tick();
    event.kind = engine::DeviceEvent::Kind::KeyUp;
    this->world().template Get<engine::InputDevices>().Report(event);
    this->Tick();
  }
  playfab::RecordingClient& backend() {
    return dynamic_cast<playfab::RecordingClient&>(this->world().template Get<playfab::Backend>().client());
  }

 private:
  // The recording clients in place of the services, as every test of the game wants them.
  void Equip() {
    RegisterGameTypes(this->world().template Get<engine::TypeRegistry>());
    this->world().template Get<gameanalytics::Analytics>().Use(
        std::make_unique<gameanalytics::RecordingClient>());
    this->world().template Get<playfab::Backend>().Use(
        std::make_unique<playfab::RecordingClient>(this->world()));
    this->world().template Get<sharesheet::Sharing>().Use(
        std::make_unique<sharesheet::RecordingShareSheet>());
    this->world().template Get<engine::Platform>().SetRecordOpenedAddresses(true);
    // A player who has seen the controls once: the first run's hint would hold every level still.
    this->world().template Get<engine::Preferences>().SetInt(ControlsHint::K_SHOWN, 1);
  }
};

// Over the shipped content.
using GameTest = GameTestOf<WorldTest>;
// Over a content folder the test writes.
using GameContentTest = GameTestOf<ContentTest>;
