# Runs the install rules of the data folder into PREFIX and checks that the emoji set's licences and the drawings'
# attribution are among the installed files, and the resource library in the program's private library folder
# (PRIVATE_LIBDIR, where the program's run path looks). The installed copy is removed again.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" -DCMAKE_INSTALL_PREFIX=${PREFIX} -P "${BUILD_DIR}/data/cmake_install.cmake"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The install rules of the data folder failed: ${result}")
endif()
set(folder "${PREFIX}/share/doc/brevanepbx/emoji")
foreach(name emoji-data-LICENSE.txt emoji-drawings-LICENSE.txt emoji-drawings-NOTICE.txt)
  if(NOT EXISTS "${folder}/${name}")
    message(FATAL_ERROR "${name} is not installed in ${folder}")
  endif()
endforeach()
file(READ "${folder}/emoji-drawings-NOTICE.txt" notice)
if(NOT notice MATCHES "Twitter, Inc and other contributors, licensed under CC-BY 4.0" OR
   NOT notice MATCHES "package @twemoji/svg@")
  message(FATAL_ERROR "The installed notice lacks the drawings' attribution: ${notice}")
endif()
if(NOT EXISTS "${PREFIX}/${PRIVATE_LIBDIR}/libbrevane_data.so")
  message(FATAL_ERROR "The resource library is not installed in ${PREFIX}/${PRIVATE_LIBDIR}")
endif()
message(STATUS "Emoji licences installed in ${folder}, the resource library in ${PREFIX}/${PRIVATE_LIBDIR}")
file(REMOVE_RECURSE "${PREFIX}")
