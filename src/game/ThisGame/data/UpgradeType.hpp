#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/reflect/FieldCodec.hpp"

// The upgradable attributes of a character. The value names are part of the preference keys of the
// upgrade values and of log lines, so they never change.
enum class UpgradeType : int32_t {
  Health = 0,
  Speed = 1,
  Attack = 2,
};

template <>
struct engine::EnumNames<UpgradeType> {
  static constexpr std::array<engine::EnumName, 3> values{{{0, "Health"}, {1, "Speed"}, {2, "Attack"}}};
};

// "Health", "Speed" or "Attack"; the number as text for a value without a name.
inline std::string UpgradeTypeName(UpgradeType type) {
  return engine::NameOf(type);
}
