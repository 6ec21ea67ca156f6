# Precompiled headers: the standard library, glm and the JSON library (and, for the tests, GoogleTest
# and GoogleMock) are parsed once per configuration into one header that every unit of the libraries
# and test programs loads, instead of once per unit. Two holder targets build them; the others reuse
# theirs, so the flags they compile with are the same everywhere (the warnings, the sanitizers). The
# compile_alone check compiles without them, so a missing include still shows there.
set(skirmish_common_headers
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <filesystem>
    <functional> <limits> <map> <memory> <mutex> <optional> <set> <span> <string> <string_view> <thread>
    <type_traits> <unordered_map> <utility> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <nlohmann/json.hpp>)

# Math.hpp asks glm for quiet headers before it includes them; the precompiled glm must agree.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/precompiled/QuietGlm.hpp CONTENT "#define GLM_FORCE_SILENT_WARNINGS\n")

function(skirmish_precompiled_holder name)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/precompiled/${name}.cpp CONTENT "// Holds the precompiled headers.\n")
  add_library(${name} STATIC ${CMAKE_BINARY_DIR}/precompiled/${name}.cpp)
  target_precompile_headers(${name} PRIVATE ${CMAKE_BINARY_DIR}/precompiled/QuietGlm.hpp ${ARGN})
  target_link_libraries(${name} PRIVATE glm::glm nlohmann_json::nlohmann_json)
  skirmish_warnings(${name})
  # A package update replaces system headers with files dated when the package was built, older than
  # the precompiled header, so the build would not see them change, and clang refuses a precompiled
  # header whose inputs' dates moved. The package database changes with every installation: the
  # headers are precompiled again after one.
  if(EXISTS /var/lib/dpkg/status)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.cxx APPEND
                 PROPERTY OBJECT_DEPENDS /var/lib/dpkg/status)
  endif()
endfunction()


# skirmish_precompiled(target [TESTS]) makes the target load the shared precompiled headers.
# On by default with clang (the debug and fuzz builds), where reading those headers is a large share
# of a unit's time. Off with g++ (the release build): there the gain was small, and at -O3 g++ reports
# its middle-end warnings (a false stringop-overflow) inside the precompiled standard headers.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(skirmish_precompiled_default ON)
else()
  set(skirmish_precompiled_default OFF)
endif()
option(SKIRMISH_PRECOMPILED "Precompile the standard library's and the outside libraries' headers"
       ${skirmish_precompiled_default})

function(skirmish_precompiled target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(NOT SKIRMISH_PRECOMPILED)
    return()
  endif()
  # The holders are made on first use, after the configuration's compile options are set.
  set(holder skirmish_precompiled)
  if(ARG_TESTS)
    set(holder skirmish_precompiled_tests)
    if(NOT TARGET ${holder})
      skirmish_precompiled_holder(${holder} ${skirmish_common_headers} <gtest/gtest.h> <gmock/gmock.h>)
      target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
    endif()
  elseif(NOT TARGET ${holder})
    skirmish_precompiled_holder(${holder} ${skirmish_common_headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
  add_dependencies(${target} ${holder})
endfunction()
