# The content pack, skirmish.pak: the content folder as one zip archive, which an installed game reads
# its content from (the build tree reads the folder itself), with its SHA-256 in skirmish.pak.sha256.
find_program(SKIRMISH_ZIP zip REQUIRED)
set(SKIRMISH_PACK ${CMAKE_BINARY_DIR}/skirmish.pak)
file(GLOB_RECURSE skirmish_content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
add_custom_command(
  OUTPUT ${SKIRMISH_PACK} ${SKIRMISH_PACK}.sha256
  COMMAND ${CMAKE_COMMAND} -DCONTENT=${PROJECT_SOURCE_DIR}/content -DPACK=${SKIRMISH_PACK}
          -DSTAGE=${CMAKE_BINARY_DIR}/pack-stage -DZIP=${SKIRMISH_ZIP} -P ${PROJECT_SOURCE_DIR}/cmake/MakePack.cmake
  DEPENDS ${skirmish_content_files} ${PROJECT_SOURCE_DIR}/cmake/MakePack.cmake
  COMMENT "Packing the content into skirmish.pak"
  VERBATIM)
add_custom_target(skirmish_pack ALL DEPENDS ${SKIRMISH_PACK})
