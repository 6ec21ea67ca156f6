# The include check: every quoted include of a file under ${ROOT}/src, tests, bench and fuzz must name a
# header of the file's own module or of one it builds on (the table in ${LAYERS}, written by the
# build: a module, then every module it may include, one module a line). Headers under an internal/
# folder are for the engine's own modules only. Run as
#   cmake -DROOT=<source tree> -DLAYERS=<build>/layers.txt -P cmake/CheckIncludes.cmake
# Prints one line per include that goes against the table and fails when there is any.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${LAYERS} table)
set(modules "")
foreach(row ${table})
  string(REPLACE " " ";" row "${row}")
  list(POP_FRONT row module)
  list(APPEND modules ${module})
  set(reach_${module} ${module} ${row})
endforeach()

# The module a path below src/ or tests/ belongs to: the longest module folder it lies in, or
# nothing (the programs, the test helpers, anything outside the table) when none holds it.
function(module_of path out)
  set(best "")
  foreach(module ${modules})
    string(LENGTH "${module}" length)
    string(LENGTH "${best}" best_length)
    if((path STREQUAL module OR path MATCHES "^${module}/") AND length GREATER best_length)
      set(best ${module})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(problems 0)
foreach(area src tests bench fuzz)
  file(GLOB_RECURSE files RELATIVE ${ROOT}/${area} ${ROOT}/${area}/*.cpp ${ROOT}/${area}/*.hpp)
  foreach(file ${files})
    # The test helpers serve every test program, so they stay as low as the lowest that uses the world.
    if(area STREQUAL "tests" AND file MATCHES "^support/")
      set(own engine/content)
    elseif(area STREQUAL "bench" OR area STREQUAL "fuzz")
      set(own "")
    else()
      module_of(${file} own)
    endif()
    file(STRINGS ${ROOT}/${area}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      if(header MATCHES "/internal/" AND NOT (area STREQUAL "src" AND file MATCHES "^engine/"))
        message("${area}/${file} includes ${header}: internal headers are for the engine's own modules")
        math(EXPR problems "${problems} + 1")
        continue()
      endif()
      if(own STREQUAL "")
        continue()
      endif()
      module_of(${header} target)
      if(target STREQUAL "" OR target IN_LIST reach_${own})
        continue()
      endif()
      # The clients' tests talk to the bundled backend, their peer on the wire.
      if(area STREQUAL "tests" AND target STREQUAL "app/backend")
        continue()
      endif()
      message("${area}/${file} includes ${header}: ${own} does not build on ${target}")
      math(EXPR problems "${problems} + 1")
    endforeach()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} includes go against the module order (see the README's table)")
endif()
