/*
 * Joins the parts of a nested field's path into one text for reports.
 */
#include "engine/reflect/LoadContext.hpp"

#include "engine/reflect/FieldCodec.hpp"

namespace engine {

LoadContext::~LoadContext() = default;

std::string LoadContext::FieldPath() const {
  std::string path;
  for (const std::string& part : path_) {
    // "drops", "[2]", "label" become drops[2].label.
    if (!path.empty() && part.front() != '[') path += '.';
    path += detail::Shortened(part);
  }
  return path;
}

}  // namespace engine
