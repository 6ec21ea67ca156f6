# A module is a folder under src/ built into one static library from every source file directly in
# it and its internal/ folder (other sub-folders are modules of their own, unless RECURSE takes them
# in), so that adding a class never means editing a build file. `skirmish_module(engine/scene USES engine/reflect)` makes the target skirmish_engine_scene.
# A module with no sources of its own (the engine as a whole) is an interface library over those it
# uses.
#
#   USES     modules whose headers this one includes (public: who uses this one may include theirs);
#            the include check fails on one that no file of this module includes a header of (for a
#            module that bundles others, a header of one of those)
#   BUNDLES  modules offered as one with this one to those above it, which its own files need not
#            include (the engine as a whole)
#   PUBLIC   outside libraries that a header of this module includes
#   PRIVATE  outside libraries that only its source files include
function(skirmish_target_of module out)
  string(REPLACE "/" "_" name "skirmish_${module}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

set_property(GLOBAL PROPERTY SKIRMISH_MODULES "")

function(skirmish_module module)
  cmake_parse_arguments(ARG "RECURSE" "" "USES;BUNDLES;PUBLIC;PRIVATE" ${ARGN})
  skirmish_target_of(${module} target)
  set(uses "")
  foreach(used ${ARG_USES} ${ARG_BUNDLES})
    skirmish_target_of(${used} used_target)
    list(APPEND uses ${used_target})
  endforeach()

  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${module}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${module}/*.hpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${module}/*.cpp
                                        ${PROJECT_SOURCE_DIR}/src/${module}/internal/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${module}/*.hpp
                                        ${PROJECT_SOURCE_DIR}/src/${module}/internal/*.hpp)
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${uses} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    skirmish_warnings(${target})
    skirmish_unity(${target})
    skirmish_precompiled(${target})
    skirmish_compile_alone(${target} HEADERS ${headers})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${uses} ${ARG_PUBLIC})
  endif()

  set_property(GLOBAL APPEND PROPERTY SKIRMISH_MODULES ${module})
  set_property(GLOBAL PROPERTY SKIRMISH_USES_${target} ${ARG_USES})
  set_property(GLOBAL PROPERTY SKIRMISH_BUNDLES_${target} ${ARG_BUNDLES})
endfunction()

# Puts a folder whose targets are made by hand (a program with its library) into the module order, so
# that the include check holds it to the modules it names.
function(skirmish_declare_layer module)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  skirmish_target_of(${module} target)
  set_property(GLOBAL APPEND PROPERTY SKIRMISH_MODULES ${module})
  set_property(GLOBAL PROPERTY SKIRMISH_USES_${target} ${ARG_USES})
endfunction()

# Compiles a target's sources in a few large units: each header is read and each inline function
# compiled once per unit instead of once per file, which is most of a clean build's cost.
# Since a unit hides what one file takes from another, each of the target's sources is also compiled
# on its own by the compile_alone check.
function(skirmish_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                             UNITY_BUILD_BATCH_SIZE ${SKIRMISH_UNITY_BATCH})
  get_target_property(sources ${target} SOURCES)
  # A source kept out of the units (SKIP_UNITY_BUILD_INCLUSION, set before this call) is compiled on its
  # own by the build itself.
  set(in_units "")
  foreach(source ${sources})
    get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT alone)
      list(APPEND in_units ${source})
    endif()
  endforeach()
  skirmish_compile_alone(${target} SOURCES ${in_units})
endfunction()

# Every module with the modules it may include (itself, those it uses or bundles and theirs), one a
# line, for the include check; and in `uses_file` every module with the modules it declares that it
# uses and those it bundles ("module | uses | bundles").
function(skirmish_write_layer_table file uses_file)
  get_property(modules GLOBAL PROPERTY SKIRMISH_MODULES)
  set(text "")
  set(uses_text "")
  foreach(module ${modules})
    set(reachable ${module})
    set(queue ${module})
    while(queue)
      list(POP_FRONT queue current)
      skirmish_target_of(${current} current_target)
      get_property(uses GLOBAL PROPERTY SKIRMISH_USES_${current_target})
      get_property(bundles GLOBAL PROPERTY SKIRMISH_BUNDLES_${current_target})
      foreach(used ${uses} ${bundles})
        if(NOT used IN_LIST reachable)
          list(APPEND reachable ${used})
          list(APPEND queue ${used})
        endif()
      endforeach()
    endwhile()
    list(JOIN reachable " " line)
    string(APPEND text "${line}\n")
    skirmish_target_of(${module} target)
    get_property(uses GLOBAL PROPERTY SKIRMISH_USES_${target})
    get_property(bundles GLOBAL PROPERTY SKIRMISH_BUNDLES_${target})
    list(JOIN uses " " uses)
    list(JOIN bundles " " bundles)
    string(APPEND uses_text "${module} | ${uses} | ${bundles}\n")
  endforeach()
  file(WRITE ${file} "${text}")
  file(WRITE ${uses_file} "${uses_text}")
endfunction()
