# Every outside library the project uses, found the way the Debian packages expect.
# Modules name the targets found here in CMakeLists.txt.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Bullet REQUIRED)
if(SKIRMISH_WINDOW)
  find_package(SDL2 REQUIRED)
endif()
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost 1.81 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(PostgreSQL REQUIRED)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
if(SKIRMISH_WINDOW)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()

# PhysFS from pkg-config; Debian's libphysfs-dev cannot be installed for a second architecture beside
# the first, so a cross build takes its (architecture-independent) header and the target's runtime
# library itself.
add_library(skirmish_physfs INTERFACE)
pkg_check_modules(PHYSFS IMPORTED_TARGET physfs)
if(PHYSFS_FOUND)
  target_link_libraries(skirmish_physfs INTERFACE PkgConfig::PHYSFS)
else()
  find_path(SKIRMISH_PHYSFS_INCLUDE physfs.h)
  find_library(SKIRMISH_PHYSFS_LIBRARY NAMES physfs libphysfs.so.1)
  if(NOT SKIRMISH_PHYSFS_INCLUDE OR NOT SKIRMISH_PHYSFS_LIBRARY)
    message(FATAL_ERROR "PhysFS is missing: install libphysfs-dev (or, for a cross build, libphysfs1 of the target)")
  endif()
  target_include_directories(skirmish_physfs SYSTEM INTERFACE ${SKIRMISH_PHYSFS_INCLUDE})
  target_link_libraries(skirmish_physfs INTERFACE ${SKIRMISH_PHYSFS_LIBRARY})
endif()

# The HTTP transport loads libcurl when it first sends (CurlTransport), not with the program: its
# headers only at build time.
add_library(skirmish_curl_headers INTERFACE)
target_include_directories(skirmish_curl_headers SYSTEM INTERFACE
                           $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)

# Bullet's module gives plain variables; wrap them so they read like the others.
add_library(skirmish_bullet INTERFACE)
target_include_directories(skirmish_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(skirmish_bullet INTERFACE ${BULLET_LIBRARIES})

# Dear ImGui's backend headers live in a sub-folder of its include folder.
if(SKIRMISH_WINDOW)
  add_library(skirmish_imgui INTERFACE)
  target_link_libraries(skirmish_imgui INTERFACE PkgConfig::IMGUI)
  target_include_directories(skirmish_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIRS}/backends)
endif()
