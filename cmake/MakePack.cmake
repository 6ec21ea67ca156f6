# Makes the content pack: a zip archive of the content folder that the same content always makes byte
# for byte (files in order, one fixed time, no extra attributes), and its SHA-256 beside it
# (PACK.sha256), which the build gives the program.
#
#   cmake -DCONTENT=.../content -DPACK=.../skirmish.pak -DSTAGE=folder -DZIP=zip -P MakePack.cmake
file(GLOB_RECURSE files RELATIVE ${CONTENT} ${CONTENT}/*)
list(SORT files)
file(REMOVE_RECURSE ${STAGE})
foreach(file ${files})
  get_filename_component(folder ${STAGE}/${file} DIRECTORY)
  file(COPY ${CONTENT}/${file} DESTINATION ${folder})
endforeach()
# zip stores each file's time as local time: the same time in the same zone everywhere.
execute_process(COMMAND touch -d "2000-01-01 00:00:00 UTC" ${files} WORKING_DIRECTORY ${STAGE}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the content files cannot be given one time")
endif()
file(REMOVE ${PACK}.tmp)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -X -D -q -9 ${PACK}.tmp ${files}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip could not make the content pack")
endif()
file(RENAME ${PACK}.tmp ${PACK})
file(SHA256 ${PACK} digest)
file(WRITE ${PACK}.sha256 "${digest}\n")
file(REMOVE_RECURSE ${STAGE})
