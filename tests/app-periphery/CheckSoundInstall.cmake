# Runs the install rules of the data folder into PREFIX and checks that the sounds are installed where the program
# looks for them: the SIP core's sound folder share/sounds/talvio (the chat sound) and its rings/ (the ringtones),
# each a WAV file. The installed copy, in a folder of this run under PREFIX, is removed again.
string(RANDOM LENGTH 12 run)
set(PREFIX "${PREFIX}/${run}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" -DCMAKE_INSTALL_PREFIX=${PREFIX} -P "${BUILD_DIR}/data/cmake_install.cmake"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The install rules of the data folder failed: ${result}")
endif()
foreach(sound incoming_chat.wav rings/classic.wav rings/chime.wav)
  set(file "${PREFIX}/share/sounds/talvio/${sound}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${sound} is not installed in ${PREFIX}/share/sounds/talvio")
  endif()
  file(READ "${file}" header LIMIT 12 HEX)
  if(NOT header MATCHES "^52494646........57415645$")
    message(FATAL_ERROR "${file} is not a WAV file (${header})")
  endif()
endforeach()
message(STATUS "The sounds are installed in ${PREFIX}/share/sounds/talvio")
file(REMOVE_RECURSE "${PREFIX}")
