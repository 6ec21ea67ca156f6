# Every outside library the project uses, found the way the Debian packages expect.
# Modules name the targets found here in CMakeLists.txt.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost 1.81 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(PHYSFS REQUIRED IMPORTED_TARGET physfs)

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
add_library(skirmish_imgui INTERFACE)
target_link_libraries(skirmish_imgui INTERFACE PkgConfig::IMGUI)
target_include_directories(skirmish_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIRS}/backends)
