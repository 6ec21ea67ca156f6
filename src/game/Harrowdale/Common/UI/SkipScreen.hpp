#pragma once

#include <array>

#include "engine/reflect/FieldCodec.hpp"

namespace Harrowdale::Common::UI {

// Which of the first scene's two screens are left out.
enum class SkipScreen : int32_t {
  None = 0,           // the splash, then the loading screen
  SplashScreen = 1,   // the loading screen only
  LoadingScreen = 2,  // the splash only, which stays up while the menu loads
  Both = 3,           // neither
};

}  // namespace Harrowdale::Common::UI

template <>
struct engine::EnumNames<Harrowdale::Common::UI::SkipScreen> {
  static constexpr std::array<engine::EnumName, 4> values{
      {{0, "None"}, {1, "SplashScreen"}, {2, "LoadingScreen"}, {3, "Both"}}};
};
