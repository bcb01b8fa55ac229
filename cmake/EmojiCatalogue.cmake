# The emoji catalogue of the emoji picker (:/data/emoji/emoji.json) and one drawing per emoji
# (:/data/emoji/emojiSvgs/<code>.svg), made at configure time from two openly licensed npm packages
# fetched into the build folder (never committed): the emoji data (names, keywords, groups, skin
# tones) and an SVG emoji set. Their licences go with them (:/data/emoji/licenses/). Text emoji
# the catalogue lacks are drawn by the colour emoji font.
set(BREVANE_EMOJI_DATA_PACKAGE "emojibase-data@15.3.2" CACHE STRING "npm package of the emoji data")
set(BREVANE_EMOJI_SVG_PACKAGE "@twemoji/svg@15.0.0" CACHE STRING "npm package of the emoji drawings")
set(emoji_root "${PROJECT_BINARY_DIR}/emoji-packages")
set(emoji_out "${PROJECT_BINARY_DIR}/emoji-catalogue")
set(emoji_stamp "${emoji_out}/catalogue.stamp")
set(emoji_versions "${BREVANE_EMOJI_DATA_PACKAGE} ${BREVANE_EMOJI_SVG_PACKAGE}")
set(emoji_done FALSE)
if(EXISTS "${emoji_stamp}")
  file(READ "${emoji_stamp}" emoji_stamp_text)
  if(emoji_stamp_text STREQUAL emoji_versions)
    set(emoji_done TRUE)
  endif()
endif()
if(NOT emoji_done)
  find_program(NPM_PROGRAM npm REQUIRED)
  find_program(NODE_PROGRAM NAMES node nodejs REQUIRED)
  file(REMOVE_RECURSE "${emoji_root}" "${emoji_out}")
  file(MAKE_DIRECTORY "${emoji_root}/data" "${emoji_root}/svg" "${emoji_out}/licenses")
  foreach(kind data svg)
    if(kind STREQUAL "data")
      set(package "${BREVANE_EMOJI_DATA_PACKAGE}")
    else()
      set(package "${BREVANE_EMOJI_SVG_PACKAGE}")
    endif()
    execute_process(COMMAND "${NPM_PROGRAM}" pack "${package}" --pack-destination "${emoji_root}/${kind}"
                    WORKING_DIRECTORY "${emoji_root}/${kind}" OUTPUT_VARIABLE tarball ERROR_VARIABLE npm_error
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE npm_result)
    if(NOT npm_result EQUAL 0)
      message(FATAL_ERROR "Could not fetch the emoji package ${package} with npm")
    endif()
    string(REGEX REPLACE ".*\n" "" tarball "${tarball}")
    file(ARCHIVE_EXTRACT INPUT "${emoji_root}/${kind}/${tarball}" DESTINATION "${emoji_root}/${kind}")
  endforeach()
  execute_process(COMMAND "${NODE_PROGRAM}" "${PROJECT_SOURCE_DIR}/cmake/EmojiCatalogue.mjs"
                          "${emoji_root}/data/package/en/data.json" "${emoji_root}/svg/package" "${emoji_out}"
                  RESULT_VARIABLE node_result OUTPUT_VARIABLE node_output ERROR_VARIABLE node_error)
  if(NOT node_result EQUAL 0)
    message(FATAL_ERROR "Could not build the emoji catalogue: ${node_error}")
  endif()
  message(STATUS "${node_output}")
  configure_file("${emoji_root}/data/package/LICENSE" "${emoji_out}/licenses/emoji-data-LICENSE.txt" COPYONLY)
  configure_file("${emoji_root}/svg/package/license" "${emoji_out}/licenses/emoji-drawings-LICENSE.txt" COPYONLY)
  file(WRITE "${emoji_stamp}" "${emoji_versions}")
endif()
# The attribution that the drawings' CC-BY licence asks for; written on every configure (kept when unchanged).
string(CONCAT emoji_notice
       "Emoji graphics: Twemoji, Copyright 2019 Twitter, Inc and other contributors, licensed under CC-BY 4.0 "
       "(https://creativecommons.org/licenses/by/4.0/). They come as optimised SVG files from the package "
       "${BREVANE_EMOJI_SVG_PACKAGE}, whose own licence is \"emoji-drawings-LICENSE\" beside this file, and are used "
       "as it carries them, stored under their code points. The emoji data (names, keywords, groups) come from "
       "${BREVANE_EMOJI_DATA_PACKAGE}, under the licence \"emoji-data-LICENSE\" beside this file.\n")
set(emoji_notice_file "${emoji_out}/licenses/emoji-drawings-NOTICE.txt")
set(emoji_notice_old "")
if(EXISTS "${emoji_notice_file}")
  file(READ "${emoji_notice_file}" emoji_notice_old)
endif()
if(NOT emoji_notice_old STREQUAL emoji_notice)
  file(WRITE "${emoji_notice_file}" "${emoji_notice}")
endif()

file(GLOB emoji_svgs "${emoji_out}/emojiSvgs/*.svg")
set(emoji_entries "    <file alias=\"data/emoji/emoji.json\">${emoji_out}/emoji.json</file>\n")
foreach(svg ${emoji_svgs})
  get_filename_component(svg_name "${svg}" NAME)
  string(APPEND emoji_entries "    <file alias=\"data/emoji/emojiSvgs/${svg_name}\">${svg}</file>\n")
endforeach()
file(GLOB emoji_licenses "${emoji_out}/licenses/*.txt")
# Installed with the program beside its other documentation.
install(FILES ${emoji_licenses} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brevanepbx/emoji)
foreach(license ${emoji_licenses})
  get_filename_component(license_name "${license}" NAME)
  string(APPEND emoji_entries "    <file alias=\"data/emoji/licenses/${license_name}\">${license}</file>\n")
endforeach()
set(emoji_qrc "${CMAKE_CURRENT_BINARY_DIR}/brevane_emoji.qrc")
file(CONFIGURE OUTPUT "${emoji_qrc}" CONTENT "<RCC>\n  <qresource prefix=\"/\">\n${emoji_entries}  </qresource>\n</RCC>\n")
qt_add_big_resources(emoji_objects "${emoji_qrc}")
target_sources(brevane_data PRIVATE ${emoji_objects})
