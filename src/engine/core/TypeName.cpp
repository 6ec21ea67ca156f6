/*
 * Demangles a type name and drops the outermost name's namespaces; one that fails to demangle is
 * kept as given.
 */
#include "engine/core/TypeName.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

std::string ReadableTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string full = (status == 0 && demangled != nullptr) ? demangled : mangled;
  std::free(demangled);
  // The search runs backwards from the first '<': "a::B<c::D>" gives "B<c::D>".
  const size_t templateStart = full.find('<');
  const size_t lastScope = full.rfind("::", templateStart);
  if (lastScope == std::string::npos) return full;
  return full.substr(lastScope + 2);
}

}  // namespace engine
