#pragma once

#include <string>

namespace engine {

// The readable name of a C++ type from its mangled name, without the namespaces of the outermost
// name ("LevelManager", "Transform"); template arguments keep theirs.
std::string ReadableTypeName(const char* mangled);

}  // namespace engine
