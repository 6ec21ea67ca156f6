#pragma once

#include <optional>
#include <string_view>

namespace backend {

// How a statistic combines a submitted value with the stored one.
enum class Aggregation { Last, Min, Max, Sum };

std::optional<Aggregation> AggregationNamed(std::string_view name);

}  // namespace backend
