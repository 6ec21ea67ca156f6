#pragma once

#include <array>

#include "engine/reflect/FieldCodec.hpp"

// Which level state a cutscene plays in.
enum class CutsceneType : int32_t {
  Intro = 0,
  Boss = 1,
};

template <>
struct engine::EnumNames<CutsceneType> {
  static constexpr std::array<engine::EnumName, 2> values{{{0, "Intro"}, {1, "Boss"}}};
};
