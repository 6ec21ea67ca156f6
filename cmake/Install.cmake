# Installing the game (cmake --install) and packaging it (cpack, a Debian package): the two programs,
# the game's window back end, the content pack, a desktop entry, the icon in several sizes, AppStream
# metadata and a man page for each program, laid out under the prefix as Linux games are. The game
# finds its pack and its window back end relative to its own folder, so an install can be moved as a
# whole.
set(SKIRMISH_APP_ID com.harrowdale.skirmish)
set(SKIRMISH_RELEASE_DATE 2027-01-02)
set(SKIRMISH_PACKAGE_MAINTAINER "Skirmish developers <skirmish@harrowdale.invalid>"
    CACHE STRING "Who the Debian package names as its maintainer")
set(skirmish_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(skirmish_staged ${CMAKE_BINARY_DIR}/packaging)
set(SKIRMISH_PACK_PATH ${CMAKE_INSTALL_FULL_DATADIR}/skirmish/skirmish.pak)

# The icon, drawn by the build at each size a desktop asks for.
set(skirmish_icon_sizes 16 32 48 64 128 256)
add_executable(skirmish_make_icon ${skirmish_packaging}/make-icon.cpp)
target_link_libraries(skirmish_make_icon PRIVATE PkgConfig::STB)
skirmish_warnings(skirmish_make_icon)
set(skirmish_icons "")
foreach(size ${skirmish_icon_sizes})
  list(APPEND skirmish_icons ${skirmish_staged}/icons/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${skirmish_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${skirmish_staged}/icons
  COMMAND skirmish_make_icon ${skirmish_staged}/icons ${skirmish_icon_sizes}
  DEPENDS skirmish_make_icon
  COMMENT "Drawing the icon"
  VERBATIM)

# The man pages and the metadata name the version and where the pack is; man pages are kept gzipped.
configure_file(${skirmish_packaging}/skirmish.6 ${skirmish_staged}/skirmish.6 @ONLY)
configure_file(${skirmish_packaging}/skirmish-backend.1 ${skirmish_staged}/skirmish-backend.1 @ONLY)
configure_file(${skirmish_packaging}/${SKIRMISH_APP_ID}.metainfo.xml
               ${skirmish_staged}/${SKIRMISH_APP_ID}.metainfo.xml @ONLY)
set(skirmish_man_pages ${skirmish_staged}/skirmish.6.gz ${skirmish_staged}/skirmish-backend.1.gz)
add_custom_command(
  OUTPUT ${skirmish_man_pages}
  COMMAND gzip -9 -n -k -f ${skirmish_staged}/skirmish.6 ${skirmish_staged}/skirmish-backend.1
  DEPENDS ${skirmish_staged}/skirmish.6 ${skirmish_staged}/skirmish-backend.1
  COMMENT "Compressing the man pages"
  VERBATIM)
add_custom_target(skirmish_packaging_files ALL DEPENDS ${skirmish_icons} ${skirmish_man_pages})

install(TARGETS skirmish skirmish-backend RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET skirmish_window_module)
  install(TARGETS skirmish_window_module LIBRARY DESTINATION ${SKIRMISH_WINDOW_MODULE_DIR})
endif()
install(FILES ${SKIRMISH_PACK} DESTINATION ${CMAKE_INSTALL_DATADIR}/skirmish)
install(FILES ${skirmish_packaging}/${SKIRMISH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${skirmish_icon_sizes})
  install(FILES ${skirmish_staged}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${SKIRMISH_APP_ID}.png)
endforeach()
install(FILES ${skirmish_staged}/${SKIRMISH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${skirmish_staged}/skirmish.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${skirmish_staged}/skirmish-backend.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. dpkg-shlibdeps reads the dependencies off the libraries that the programs and
# the window back end link (SDL's and OpenGL's come from the module alone); libcurl is loaded only
# when the first request goes, where it cannot see it, so the package that provides the library this
# build found is named outright.
set(skirmish_depends "")
find_program(SKIRMISH_DPKG_QUERY dpkg-query)
find_library(SKIRMISH_CURL_LIBRARY NAMES curl)
if(SKIRMISH_DPKG_QUERY AND SKIRMISH_CURL_LIBRARY)
  get_filename_component(curl_library ${SKIRMISH_CURL_LIBRARY} REALPATH)
  execute_process(COMMAND ${SKIRMISH_DPKG_QUERY} -S ${curl_library} OUTPUT_VARIABLE curl_owner
                  RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed AND curl_owner MATCHES "^([^:,]+)")
    set(skirmish_depends ${CMAKE_MATCH_1})
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skirmish)
set(CPACK_PACKAGE_VENDOR Harrowdale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SKIRMISH_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "third-person shooter against robots, with an endless challenge arena")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick and upgrade characters, fight robots in four story stages that each end with a boss, and
chase a high score on the leaderboard of an endless challenge arena. Leaderboards work offline:
the game brings its own backend (also installed as skirmish-backend, to share one).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${skirmish_depends}")
# The operator dashboard of skirmish-backend draws its charts with Debian's Chart.js (without it, it
# shows its figures alone).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libjs-chart.js")
include(CPack)
