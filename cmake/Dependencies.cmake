# Every outside library the project uses, found the way the Debian packages expect.
# Layers link the interface targets below and nothing else.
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
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# Bullet's module gives plain variables; wrap them so they read like the others.
add_library(skirmish_bullet INTERFACE)
target_include_directories(skirmish_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(skirmish_bullet INTERFACE ${BULLET_LIBRARIES})

# Dear ImGui's backend headers live in a sub-folder of its include folder.
add_library(skirmish_imgui INTERFACE)
target_link_libraries(skirmish_imgui INTERFACE PkgConfig::IMGUI)
target_include_directories(skirmish_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIRS}/backends)

add_library(skirmish_deps_engine INTERFACE)
target_link_libraries(skirmish_deps_engine INTERFACE glm::glm nlohmann_json::nlohmann_json SQLite::SQLite3
                                                     skirmish_bullet PkgConfig::STB OpenSSL::Crypto Threads::Threads)
add_library(skirmish::deps_engine ALIAS skirmish_deps_engine)

add_library(skirmish_deps_services INTERFACE)
target_link_libraries(skirmish_deps_services INTERFACE CURL::libcurl OpenSSL::SSL ZLIB::ZLIB
                                                       PkgConfig::HTTPLIB)
add_library(skirmish::deps_services ALIAS skirmish_deps_services)

add_library(skirmish_deps_app INTERFACE)
target_link_libraries(skirmish_deps_app INTERFACE SDL2::SDL2 PkgConfig::EPOXY skirmish_imgui)
add_library(skirmish::deps_app ALIAS skirmish_deps_app)
