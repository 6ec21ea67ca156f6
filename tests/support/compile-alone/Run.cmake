# Builds the fixture beside this file in ${WORK}: its unity build must pass, and its compile_alone
# check must refuse the three files that only build inside the unit. Run as
#   cmake -DROOT=<source tree> -DWORK=<folder> -DCXX=<compiler> -P Run.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK} -G Ninja
                        -DSKIRMISH_ROOT=${ROOT} -DCMAKE_CXX_COMPILER=${CXX}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
  message(FATAL_ERROR "the fixture does not configure:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} RESULT_VARIABLE failed OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(failed)
  message(FATAL_ERROR "the fixture's unity build should pass:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target compile_alone -- -k 0
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(refused "")
foreach(file First.hpp First.cpp Second.cpp Third.cpp Leaning.hpp)
  if(out MATCHES "FAILED: compile-alone/${file}")
    list(APPEND refused ${file})
  endif()
endforeach()
if(NOT failed OR NOT refused STREQUAL "Second.cpp;Third.cpp;Leaning.hpp")
  message(FATAL_ERROR "compile_alone should refuse Second.cpp, Third.cpp and Leaning.hpp, refused: ${refused}\n${out}")
endif()
message("compile_alone refused ${refused}")
