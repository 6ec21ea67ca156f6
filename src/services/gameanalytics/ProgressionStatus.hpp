#pragma once

#include <array>

#include "engine/reflect/FieldCodec.hpp"

namespace gameanalytics {

// The analytics service's progression statuses; the value travels to the service as its name.
enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

}  // namespace gameanalytics

template <>
struct engine::EnumNames<gameanalytics::ProgressionStatus> {
  static constexpr std::array<engine::EnumName, 3> values{{{1, "Start"}, {2, "Complete"}, {3, "Fail"}}};
};
