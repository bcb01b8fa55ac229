include(${CMAKE_CURRENT_LIST_DIR}/BrevanePch.cmake)

# The folder of the program's private shared libraries, and the way to it from the programs' folder.
set(BREVANE_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/brevanepbx")
file(RELATIVE_PATH BREVANE_INSTALL_RPATH_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${BREVANE_INSTALL_PRIVATE_LIBDIR}")

# brevane_install_shared(<target>): a library built shared is installed with the program's private libraries (one
# taken from another build, BREVANE_TALVIO_PREBUILT, is not this build's to install).
function(brevane_install_shared target)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(type STREQUAL "SHARED_LIBRARY" AND NOT imported)
    install(TARGETS ${target} LIBRARY DESTINATION ${BREVANE_INSTALL_PRIVATE_LIBDIR})
  endif()
endfunction()

# brevane_library(<folder> [DEPS <targets>...])
# Only the libraries that wrap the SIP core list talvio among their DEPS.
# Builds every C++ source of the folder into the library brevane_<folder> (static, or shared with
# BREVANE_SHARED_LIBRARIES).
# Sources are found by glob so that adding a file needs no edit here.
function(brevane_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.hpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(target brevane_${folder})
  if(NOT sources)
    # Nothing built here yet: an empty library keeps the link lines stable.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} ${BREVANE_LIBRARY_TYPE} ${sources})
  brevane_install_shared(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PUBLIC
    QT_NO_KEYWORDS_FOR_FOREACH
    APPLICATION_NAME="BrevanePBX" APPLICATION_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${target} PUBLIC
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Qml Qt6::Quick Qt6::QuickControls2
    Qt6::Network Qt6::Concurrent ${ARG_DEPS})
  # Unity batches: the Qt and SIP-core headers are parsed once per batch instead of once per source.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  brevane_unity_moc(${target} "${sources}")
  # The common Qt headers are precompiled once, by the first library, and reused by the others.
  brevane_shared_precompiled_header(${target} ${PROJECT_SOURCE_DIR}/cmake/BrevanePch.hpp libraries)
endfunction()

# brevane_unity_moc(<target> <sources>)
# Runs moc only on a target whose sources declare a meta-object, and compiles the generated code inside the target's
# last unity batch (with its precompiled header) instead of in a unit of its own, which would parse every header of
# the library a second time. Call it after UNITY_BUILD is set on the target.
function(brevane_unity_moc target sources)
  set(meta OFF)
  foreach(source ${sources})
    file(STRINGS "${source}" found REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_NAMESPACE_EXPORT|Q_PLUGIN_METADATA)"
         LIMIT_COUNT 1)
    if(found)
      set(meta ON)
      break()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${meta})
  if(NOT meta)
    # A meta-object declared later in one of these files configures the build again, which turns moc on.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(moc_unit "${binary_dir}/${target}_autogen/mocs_compilation.cpp")
  # The unit automoc writes is not compiled alone; the target's own source below includes it.
  set_source_files_properties("${moc_unit}" PROPERTIES HEADER_FILE_ONLY ON)
  set(moc_include "${binary_dir}/${target}_moc.cpp")
  file(CONFIGURE OUTPUT "${moc_include}" CONTENT "// The meta-object code of ${target}, compiled in its last unity \
batch.\n#include \"${target}_autogen/mocs_compilation.cpp\"\n")
  target_sources(${target} PRIVATE "${moc_include}")
endfunction()

# brevane_harden(<target>...): Debian's hardening for what the package installs of the target: a stack protector,
# fortified C library calls (which want an optimised compile: at least -O1 where the build leaves the program's code
# unoptimised) and, for a program, read-only relocations bound at start. A sanitizer build has its own checks.
function(brevane_harden)
  if(BREVANE_SANITIZE)
    return()
  endif()
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -fstack-protector-strong $<$<NOT:$<BOOL:${BREVANE_OPTIMIZE}>>:-O1>
                                             -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
      target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
    endif()
  endforeach()
endfunction()
