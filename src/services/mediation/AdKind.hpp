#pragma once

#include <array>
#include <string_view>

#include "engine/reflect/FieldCodec.hpp"

namespace mediation {

// The kinds of full-screen ad the mediation service shows; each has its own display listener.
enum class AdKind { Interstitial, Video, Rewarded };

inline constexpr std::array kAdKinds{AdKind::Interstitial, AdKind::Video, AdKind::Rewarded};

}  // namespace mediation

template <>
struct engine::EnumNames<mediation::AdKind> {
  static constexpr std::array<engine::EnumName, 3> values{
      {{0, "interstitial"}, {1, "video"}, {2, "rewarded"}}};
};
