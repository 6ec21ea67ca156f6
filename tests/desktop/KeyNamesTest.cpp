// The key names bindings may use are the names the desktop back end reports for those keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/KeyNames.hpp"

namespace {

TEST(KeyNamesTest, EveryNameIsTheOneTheWindowLibraryGivesThatKey) {
  for (std::string_view name : engine::KeyNames::Keys()) {
    const std::string text(name);
    const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    EXPECT_NE(key, SDLK_UNKNOWN) << text;
    EXPECT_EQ(std::string(SDL_GetKeyName(key)), text);
  }
  EXPECT_EQ(std::string(SDL_GetKeyName(SDLK_PAGEDOWN)), "PageDown");
  EXPECT_FALSE(engine::KeyNames::IsKey("Page Down"));
}

}  // namespace
