# brevane_library(<folder> [DEPS <targets>...])
# Only the libraries that wrap the SIP core list talvio among their DEPS.
# Builds every C++ source of the folder into the static library brevane_<folder>.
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
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PUBLIC
    QT_NO_KEYWORDS_FOR_FOREACH
    APPLICATION_NAME="BrevanePBX" APPLICATION_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${target} PUBLIC
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Qml Qt6::Quick Qt6::QuickControls2
    Qt6::Network Qt6::Concurrent ${ARG_DEPS})
  # Unity batches: the Qt and SIP-core headers are parsed once per batch instead of once per source.
  set_target_properties(${target} PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  # The common Qt headers are precompiled once, by the first library, and reused by the others.
  get_property(pch_owner GLOBAL PROPERTY BREVANE_LIBRARY_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${target} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/BrevanePch.hpp)
    set_property(GLOBAL PROPERTY BREVANE_LIBRARY_PCH_OWNER ${target})
  endif()
endfunction()
