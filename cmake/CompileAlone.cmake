# Every source and header compiles on its own. The unity build compiles a target's sources a dozen at
# a time, so a file that leans on what an earlier file of its unit included (or declared) still
# builds there, and breaks as soon as the units are cut differently or someone compiles it alone.
# The `compile_alone` target holds every file to it: each source of a unity target, and each header
# through a one-line source that includes only it, is compiled with -fsyntax-only and the flags of
# the target it belongs to. Each check is a step of its own (a stamp file with the includes it read),
# so ninja runs them in parallel and only again for files whose includes changed.
#
# Most of a check's time would go into reading the standard library, glm, the JSON library and
# GoogleTest again. Those come from the largest precompiled tier of them that the file reaches anyway
# (cmake/compile-alone.sh): a file that only had one of them through another file of its unit reaches
# no tier with it, so it is checked without and still fails.
#
# The check may use another compiler than the build (the debug build is clang's; g++, which builds the
# release, checks each file there), so that both compilers see every file.
set(SKIRMISH_COMPILE_ALONE_CXX "${CMAKE_CXX_COMPILER}" CACHE STRING "The compiler of the compile_alone check")
add_custom_target(compile_alone)
set_property(GLOBAL PROPERTY SKIRMISH_FILES_CHECKED "")

# The tiers, nested, the largest first: a check uses the first whose headers the file all reaches.
set(skirmish_alone_base <string> <vector> <ostream> <tuple> <system_error>)
set(skirmish_alone_mid ${skirmish_alone_base} <memory> <utility> <array> <cmath> <map> <limits>)
set(skirmish_alone_big ${skirmish_alone_mid} <glm/glm.hpp> <glm/gtc/quaternion.hpp> <optional> <functional>
    <unordered_map>)
set(skirmish_alone_json ${skirmish_alone_big} <nlohmann/json.hpp>)
set(skirmish_alone_tests ${skirmish_alone_mid} <gtest/gtest.h>)
set(skirmish_alone_tests_big ${skirmish_alone_big} <gtest/gtest.h>)
set(skirmish_alone_tests_json ${skirmish_alone_json} <gtest/gtest.h>)
set(skirmish_alone_tests_gmock ${skirmish_alone_json} <gtest/gtest.h> <gmock/gmock.h>)
set(skirmish_alone_tiers tests_gmock tests_json tests_big tests json big mid base)
set(skirmish_alone_dir ${CMAKE_BINARY_DIR}/compile-alone/tiers)
set(skirmish_alone_script ${CMAKE_CURRENT_LIST_DIR}/compile-alone.sh)

# Precompiles the tiers once, with the options every target compiles with (the warnings and the
# sanitizers: `target`'s) and GoogleTest's definition for the test tiers.
function(skirmish_compile_alone_tiers target)
  set(outputs "")
  foreach(tier ${skirmish_alone_tiers})
    set(flags ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>")
    if(tier MATCHES "^tests")
      list(APPEND flags -DGTEST_HAS_PTHREAD=1)
    endif()
    add_custom_command(
      OUTPUT ${skirmish_alone_dir}/${tier}.hpp.gch ${skirmish_alone_dir}/${tier}.needs
      COMMAND ${skirmish_alone_script} tier ${skirmish_alone_dir} ${tier} ${skirmish_alone_${tier}}
              -- ${SKIRMISH_COMPILE_ALONE_CXX} ${flags}
      DEPENDS ${skirmish_alone_script}
      COMMENT "Precompiling the ${tier} tier of the compile_alone check"
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND outputs ${skirmish_alone_dir}/${tier}.hpp.gch)
  endforeach()
  add_custom_target(compile_alone_tiers DEPENDS ${outputs})
endfunction()

# skirmish_compile_alone(target [SOURCES files...] [HEADERS files...] [INCLUDES dirs...]) checks the
# files with the flags `target` compiles with; INCLUDES adds include folders of the files' own.
function(skirmish_compile_alone target)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;INCLUDES" ${ARGN})
  # The compiler's own folders stay out, as in the build (an -isystem /usr/include breaks the order in
  # which the C++ library's headers wrap the C library's).
  list(JOIN CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "|" implicit)
  string(REGEX REPLACE "([.+*?^$()])" "\\\\\\1" implicit "${implicit}")
  set(dirs "$<FILTER:$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>>,EXCLUDE,^(${implicit})$>")
  # Our own folders as -I; the outside libraries' as -isystem, so that their warnings stay theirs.
  set(own_dirs "$<FILTER:${dirs},INCLUDE,^${PROJECT_SOURCE_DIR}/>")
  set(outside_dirs "$<FILTER:${dirs},EXCLUDE,^${PROJECT_SOURCE_DIR}/>")
  # (Some libraries' definitions are conditions that come out empty.)
  set(definitions "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,INCLUDE,.>")
  set(flags ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>"
            "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},$<SEMICOLON>-D>>"
            "$<$<BOOL:${ARG_INCLUDES}>:-I$<JOIN:${ARG_INCLUDES},$<SEMICOLON>-I>>"
            "$<$<BOOL:${own_dirs}>:-I$<JOIN:${own_dirs},$<SEMICOLON>-I>>"
            "$<$<BOOL:${outside_dirs}>:-isystem$<SEMICOLON>$<JOIN:${outside_dirs},$<SEMICOLON>-isystem$<SEMICOLON>>>")

  if(NOT TARGET compile_alone_tiers)
    skirmish_compile_alone_tiers(${target})
  endif()
  set(stamps "")
  get_property(checked GLOBAL PROPERTY SKIRMISH_FILES_CHECKED)
  foreach(file ${ARG_SOURCES} ${ARG_HEADERS})
    # A file several targets share (the tests' entry point) is checked with the first one's flags.
    if(file IN_LIST checked)
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY SKIRMISH_FILES_CHECKED ${file})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    set(stamp ${CMAKE_BINARY_DIR}/compile-alone/${name}.ok)
    if(file IN_LIST ARG_HEADERS)
      set(unit ${CMAKE_BINARY_DIR}/compile-alone/${name}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${file}\"\n")
    else()
      set(unit ${file})
    endif()
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${skirmish_alone_script} check ${stamp} ${unit} ${skirmish_alone_dir}
              ${skirmish_alone_tiers} -- ${SKIRMISH_COMPILE_ALONE_CXX} ${flags}
      DEPENDS ${file} ${skirmish_alone_script}
      DEPFILE ${stamp}.d
      COMMENT "Compiling ${name} on its own"
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  if(stamps)
    # A target may be named by several calls (its sources, then headers kept elsewhere).
    set(check ${target}_compile_alone)
    while(TARGET ${check})
      string(APPEND check "_")
    endwhile()
    add_custom_target(${check} DEPENDS ${stamps})
    add_dependencies(${check} compile_alone_tiers)
    add_dependencies(compile_alone ${check})
  endif()
endfunction()

# Fails the configuration when a header of ours is in no check (a folder no target claims).
function(skirmish_expect_every_header_checked)
  get_property(checked GLOBAL PROPERTY SKIRMISH_FILES_CHECKED)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.hpp ${PROJECT_SOURCE_DIR}/tests/*.hpp
       ${PROJECT_SOURCE_DIR}/fuzz/*.hpp ${PROJECT_SOURCE_DIR}/bench/*.hpp)
  set(missing "")
  foreach(header ${headers})
    # The fixtures of the checks (the folders under tests/support/) are not meant to build.
    # A build without the window has no back end to check.
    if(NOT SKIRMISH_WINDOW AND header MATCHES "^${PROJECT_SOURCE_DIR}/src/(platform/sdl|app/window)/")
      continue()
    endif()
    if(NOT header IN_LIST checked AND NOT header MATCHES "/tests/support/[^/]+/")
      list(APPEND missing ${header})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "These headers are in no compile-alone check (give their folder a target):\n  ${text}")
  endif()
endfunction()
