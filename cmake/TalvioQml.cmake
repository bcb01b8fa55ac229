# The QML module Talvio 1.0: every document under view/, embedded as source.
# Paths stay relative to the source root so that documents are found at
# qrc:/qt/qml/Talvio/view/...
# The documents are not compiled ahead of time (NO_CACHEGEN): the program sets
# QML_DISABLE_DISK_CACHE at start, and with it set Qt 6.4's type loader never
# looks for compiled units (QQmlTypeLoader::getType and getScript ask
# diskCacheEnabled() before findCachedCompilationUnit), so the engine compiles
# every document from its source whatever the build holds. The view test
# tst_qml_documents compiles every document instead, so that a broken one
# still fails.
file(GLOB_RECURSE talvio_qml_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     "${PROJECT_SOURCE_DIR}/view/*.qml" "${PROJECT_SOURCE_DIR}/view/*.js")
file(GLOB_RECURSE talvio_qml_singletons CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     "${PROJECT_SOURCE_DIR}/view/Style/*.qml")
foreach(singleton ${talvio_qml_singletons})
  set_source_files_properties(${singleton} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
endforeach()
qt_add_library(brevane_view STATIC)
qt_add_qml_module(brevane_view
  URI Talvio
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/Talvio
  QML_FILES ${talvio_qml_files}
  NO_CACHEGEN
  NO_PLUGIN_OPTIONAL)
target_link_libraries(brevane_view PRIVATE Qt6::Quick Qt6::QuickControls2)

# Icons of the catalogue (view/Style/AppIcons.qml): drawings of the openly
# licensed icon family of the npm package below, fetched into the build folder
# at configure time (never committed), with the package's licence beside them;
# the program's own drawings live in data/image/. Every picture is served from
# :/data/image/<file>.
set(BREVANE_ICON_PACKAGE "@phosphor-icons/core@2.1.1" CACHE STRING "npm package of the icon drawings")
set(icon_root "${PROJECT_BINARY_DIR}/icon-package")
if(NOT EXISTS "${icon_root}/package/LICENSE")
  find_program(NPM_PROGRAM npm REQUIRED)
  file(MAKE_DIRECTORY "${icon_root}")
  # npm lists every file of the package it packs (thousands of lines): its output goes to a log, which a failure
  # shows the end of.
  set(npm_log "${icon_root}/npm-pack.log")
  message(STATUS "Fetching the icon package ${BREVANE_ICON_PACKAGE} (npm's output in ${npm_log})")
  execute_process(COMMAND "${NPM_PROGRAM}" pack "${BREVANE_ICON_PACKAGE}" --pack-destination "${icon_root}"
                  WORKING_DIRECTORY "${icon_root}" OUTPUT_VARIABLE icon_tarball ERROR_FILE "${npm_log}"
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE npm_result)
  if(NOT npm_result EQUAL 0)
    file(READ "${npm_log}" npm_output)
    string(LENGTH "${npm_output}" npm_length)
    if(npm_length GREATER 4000)
      math(EXPR npm_from "${npm_length} - 4000")
      string(SUBSTRING "${npm_output}" ${npm_from} -1 npm_output)
    endif()
    message(FATAL_ERROR "Could not fetch the icon package ${BREVANE_ICON_PACKAGE} with npm (${npm_log}):\n"
                        "${npm_output}")
  endif()
  string(REGEX REPLACE ".*\n" "" icon_tarball "${icon_tarball}")
  file(ARCHIVE_EXTRACT INPUT "${icon_root}/${icon_tarball}" DESTINATION "${icon_root}")
endif()
# Copies the drawings that a list names ("<property> <file> <origin>" lines, or "<file> <origin>" when
# property_field is FALSE) into out_dir, each served as :/<alias_prefix>/<file>; appends them to the variable out.
function(brevane_add_icon_list list_file out_dir alias_prefix has_property out)
  file(STRINGS "${list_file}" lines REGEX "^[^#]")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  set(files ${${out}})
  foreach(line ${lines})
    string(REPLACE " " ";" fields "${line}")
    if(has_property)
      list(GET fields 1 icon_file)
      list(GET fields 2 icon_origin)
    else()
      list(GET fields 0 icon_file)
      list(GET fields 1 icon_origin)
    endif()
    if(icon_origin STREQUAL "own" OR "${out_dir}/${icon_file}" IN_LIST files)
      continue()
    endif()
    # "<drawing>:<colour>" draws the picture in that colour instead of the text colour.
    set(icon_colour "")
    if(icon_origin MATCHES "^([^:]+):(#[0-9A-Fa-f]+)$")
      set(icon_origin "${CMAKE_MATCH_1}")
      set(icon_colour "${CMAKE_MATCH_2}")
    endif()
    set(drawing "${icon_root}/package/assets/${icon_origin}.svg")
    if(NOT EXISTS "${drawing}")
      message(FATAL_ERROR "The icon package has no drawing ${icon_origin} for ${icon_file}")
    endif()
    if(icon_colour)
      file(READ "${drawing}" svg)
      string(REPLACE "currentColor" "${icon_colour}" svg "${svg}")
      file(CONFIGURE OUTPUT "${out_dir}/${icon_file}" CONTENT "${svg}" @ONLY)
    else()
      configure_file("${drawing}" "${out_dir}/${icon_file}" COPYONLY)
    endif()
    set_source_files_properties("${out_dir}/${icon_file}" PROPERTIES QT_RESOURCE_ALIAS "${alias_prefix}/${icon_file}")
    list(APPEND files "${out_dir}/${icon_file}")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
set(icon_dir "${PROJECT_BINARY_DIR}/icons")
set(icon_files "")
brevane_add_icon_list("${PROJECT_SOURCE_DIR}/view/Style/icons.txt" "${icon_dir}" "data/image" TRUE icon_files)
# The emoji picker's own icons (its category, search and close icons), served by the emoji provider.
brevane_add_icon_list("${PROJECT_SOURCE_DIR}/view/Control/Display/Chat/Emoji/icons.txt" "${PROJECT_BINARY_DIR}/emoji-icons"
                      "data/emoji/icons" FALSE icon_files)
configure_file("${icon_root}/package/LICENSE" "${icon_dir}/LICENSE.icons.txt" COPYONLY)
set_source_files_properties("${icon_dir}/LICENSE.icons.txt" PROPERTIES QT_RESOURCE_ALIAS "data/image/LICENSE.icons.txt")
list(APPEND icon_files "${icon_dir}/LICENSE.icons.txt")
qt_add_resources(brevane_view "brevane_view_icons" PREFIX "/" FILES ${icon_files})
