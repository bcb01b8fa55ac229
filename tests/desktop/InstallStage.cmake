# Installs the build into STAGE as the Debian package lays it out (`cmake --install` with DESTDIR; the prefix of the
# build), for the tests of the installed program, its desktop entry, icons and metainfo.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${STAGE}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install of ${BUILD_DIR} into ${STAGE} failed: ${result}")
endif()
