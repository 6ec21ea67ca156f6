#pragma once

#include <array>

#include "engine/reflect/FieldCodec.hpp"

// The kind of full-screen ad a placement asks for.
enum class AdType : int32_t {
  Static = 0,  // an interstitial
  Video = 1,
};

template <>
struct engine::EnumNames<AdType> {
  static constexpr std::array<engine::EnumName, 2> values{{{0, "Static"}, {1, "Video"}}};
};
