# The pictures in docs/images, which the metainfo shows as screenshots and the README shows,
# are the ones the build draws from the data set now: drawn again into WORK, they are the same
# bytes. When they differ: cmake --build build --target previews, and commit docs/images.
# Expects PIC, KESTRUM, DATASET, DATA, KEYS, PREVIEWS (the script), DOCS and WORK.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -DPIC=${PIC} -DKESTRUM=${KESTRUM} -DDATASET=${DATASET}
                        -DDATA=${DATA} -DKEYS=${KEYS} -DOUT=${WORK} -P ${PREVIEWS}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "drawing the previews failed")
endif()
file(GLOB drawn RELATIVE ${WORK} ${WORK}/*.png)
file(GLOB published RELATIVE ${DOCS} ${DOCS}/*.png)
if(NOT drawn STREQUAL published)
  message(FATAL_ERROR "docs/images holds ${published}, the build draws ${drawn}")
endif()
foreach(picture play.png da1.png over.png)
  if(NOT picture IN_LIST drawn)
    message(FATAL_ERROR "the screenshot ${picture} named in the metainfo is not drawn")
  endif()
endforeach()
set(stale)
foreach(picture ${drawn})
  file(SHA256 ${WORK}/${picture} now)
  file(SHA256 ${DOCS}/${picture} before)
  if(NOT now STREQUAL before)
    list(APPEND stale ${picture})
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(stale)
  message(FATAL_ERROR "out of date in docs/images: ${stale}")
endif()
