/*
 * Maps an exact, case-sensitive name such as "Max" to its Aggregation; an empty or unknown name
 * gives nullopt.
 */
#include "app/backend/Aggregation.hpp"

namespace backend {

std::optional<Aggregation> AggregationNamed(std::string_view name) {
  if (name == "Last") return Aggregation::Last;
  if (name == "Min") return Aggregation::Min;
  if (name == "Max") return Aggregation::Max;
  if (name == "Sum") return Aggregation::Sum;
  return std::nullopt;
}

}  // namespace backend
