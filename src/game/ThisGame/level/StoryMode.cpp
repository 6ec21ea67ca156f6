#include "game/ThisGame/level/StoryMode.hpp"

void StoryMode::Describe(engine::TypeBuilder<StoryMode>& t) {
  t.Base<Harrowdale::Common::Singleton::Singleton<StoryMode>>();
}
