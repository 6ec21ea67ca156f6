#pragma once

namespace engine {
class Preferences;
}

// The preference store of the running world, where the game data keeps money, locks and upgrades.
engine::Preferences& PreferenceStore();
