#pragma once

#include <string_view>

namespace app {

// What this program was built as, written by the build (cmake/BuildInfo.cmake) into a source file of
// its own: the version, the commit of the source tree ("unknown" outside a git checkout), and the
// SHA-256 of the content pack the same build made, which an installed pack must match.
struct BuildInfo {
  static std::string_view Version();
  static std::string_view Commit();
  // Whether the tree had changes not yet committed.
  static bool Modified();
  static std::string_view PackSha256();
  // The one name of this build everywhere it is reported (analytics events, the backend's requests,
  // --version): the version and the commit's first twelve digits, "0.1.0+1a2b3c4d5e6f", with
  // ".modified" after a tree that had changes. At most 32 characters, as analytics takes.
  static std::string_view BuildId();
};

}  // namespace app
