#include "game/ThisGame/level/StoryMode.hpp"

void StoryMode::Describe(
    engine::TypeBuilder<StoryMode, Harrowdale::Common::Singleton::Singleton<StoryMode>>&) {}
