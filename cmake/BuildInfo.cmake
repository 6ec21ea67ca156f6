# Writes the source file that tells the game what it was built as (app/skirmish/BuildInfo.hpp): the
# version, the commit of the source tree and the SHA-256 of the content pack. Run by the build on every
# build (the commit changes without any file of the build changing); the file is rewritten only when
# its text changes, so that nothing is compiled again otherwise.
#
#   cmake -DSOURCE_DIR=... -DVERSION=0.1.0 -DPACK_SHA256_FILE=.../skirmish.pak.sha256 -DOUTPUT=... -P BuildInfo.cmake
set(commit "unknown")
set(modified "false")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse HEAD
                  OUTPUT_VARIABLE head RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND head MATCHES "^[0-9a-f]+$")
    set(commit ${head})
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND NOT changes STREQUAL "")
      set(modified "true")
    endif()
  endif()
endif()
file(READ ${PACK_SHA256_FILE} pack_sha256)
string(STRIP "${pack_sha256}" pack_sha256)

string(SUBSTRING ${commit} 0 12 short)
set(build_id "${VERSION}+${short}")
if(modified)
  string(APPEND build_id ".modified")
endif()

set(text "// Written by cmake/BuildInfo.cmake.
#include \"app/skirmish/BuildInfo.hpp\"

namespace app {

std::string_view BuildInfo::Version() { return \"${VERSION}\"; }
std::string_view BuildInfo::Commit() { return \"${commit}\"; }
bool BuildInfo::Modified() { return ${modified}; }
std::string_view BuildInfo::PackSha256() { return \"${pack_sha256}\"; }
std::string_view BuildInfo::BuildId() { return \"${build_id}\"; }

}  // namespace app
")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
