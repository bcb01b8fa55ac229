# The update programs, BrevaneUpdater and BrevaneUpdateService, are built by gcc with Debian's hardening flags in a
# project of their own (cmake/update-programs, in <build>/update-programs): clang leaves the C library's calls of C++
# code unfortified with Debian's C library. The package installs them and the tests run them; the targets below name
# them. A sanitizer build makes them itself, with the sanitizers (BREVANE_UPDATE_PROGRAMS_HERE).
include(ExternalProject)
set(update_programs_dir "${PROJECT_BINARY_DIR}/update-programs")
set(update_programs_bin "${update_programs_dir}/${CMAKE_INSTALL_LIBEXECDIR}/brevanepbx")
ExternalProject_Add(brevane_update_programs
  SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/update-programs"
  BINARY_DIR "${update_programs_dir}"
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=g++ "-DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}"
             -DCMAKE_BUILD_TYPE= "-DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}"
             "-DCMAKE_INSTALL_LIBEXECDIR=${CMAKE_INSTALL_LIBEXECDIR}" "-DBREVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
             "-DBREVANE_UPDATE_PUBLISHER_KEY_INSTALLED=${BREVANE_UPDATE_PUBLISHER_KEY_INSTALLED}"
             "-DBREVANE_UPDATE_PLATFORM=${BREVANE_UPDATE_PLATFORM}"
  # Its own build decides what changed in the source folders.
  BUILD_ALWAYS ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build "${update_programs_dir}" --target BrevaneUpdater BrevaneUpdateService
  BUILD_BYPRODUCTS "${update_programs_bin}/BrevaneUpdater" "${update_programs_bin}/BrevaneUpdateService"
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
foreach(program BrevaneUpdater BrevaneUpdateService)
  add_executable(${program} IMPORTED GLOBAL)
  set_target_properties(${program} PROPERTIES IMPORTED_LOCATION "${update_programs_bin}/${program}")
  add_dependencies(${program} brevane_update_programs)
endforeach()
# The service's files form a component of their own (updateservice/CMakeLists.txt). Stripped as installed targets are
# where the installation asks for it (the package does).
foreach(program BrevaneUpdater BrevaneUpdateService)
  if(program STREQUAL "BrevaneUpdateService")
    set(component UpdateService)
  else()
    set(component Unspecified)
  endif()
  install(PROGRAMS "${update_programs_bin}/${program}" DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/brevanepbx
          COMPONENT ${component})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/brevanepbx/${program}\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component})
endforeach()
