# The user guide: docs/user-guide.md made into HTML at build time by python3-markdown (Debian's python3-markdown),
# with its pictures beside it. It goes to share/doc/brevanepbx/user-guide/ of the build folder and of the installed
# program, which is where App::openUserGuide looks, from the program's folder (bin/ or tests/).
find_program(BREVANE_GUIDE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT BREVANE_GUIDE_PYTHON)
  find_program(BREVANE_GUIDE_PYTHON python3 REQUIRED)
endif()
execute_process(COMMAND "${BREVANE_GUIDE_PYTHON}" -c "import markdown"
                RESULT_VARIABLE brevane_guide_markdown OUTPUT_QUIET ERROR_QUIET)
if(NOT brevane_guide_markdown EQUAL 0)
  message(FATAL_ERROR "The user guide needs python3-markdown for ${BREVANE_GUIDE_PYTHON} (scripts/setup installs it)")
endif()

set(BREVANE_GUIDE_DIR share/doc/brevanepbx/user-guide)
set(guide_source "${PROJECT_SOURCE_DIR}/docs/user-guide.md")
set(guide_out "${PROJECT_BINARY_DIR}/${BREVANE_GUIDE_DIR}")
file(GLOB guide_images CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/images/*.png")
set(guide_image_outputs "")
foreach(image ${guide_images})
  get_filename_component(name "${image}" NAME)
  list(APPEND guide_image_outputs "${guide_out}/images/${name}")
endforeach()
add_custom_command(
  OUTPUT "${guide_out}/user-guide.html" ${guide_image_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${guide_out}/images"
  COMMAND "${BREVANE_GUIDE_PYTHON}" "${PROJECT_SOURCE_DIR}/cmake/user-guide-html.py"
          "${guide_source}" "${guide_out}/user-guide.html"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${guide_images} "${guide_out}/images/"
  DEPENDS "${guide_source}" "${PROJECT_SOURCE_DIR}/cmake/user-guide-html.py" ${guide_images}
  COMMENT "Making the user guide"
  VERBATIM)
add_custom_target(brevane_user_guide ALL DEPENDS "${guide_out}/user-guide.html" ${guide_image_outputs})
add_dependencies(BrevanePBX brevane_user_guide)
install(FILES "${guide_out}/user-guide.html" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brevanepbx/user-guide)
install(FILES ${guide_image_outputs} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brevanepbx/user-guide/images)

# The text of the GNU GPL version 3 (Debian's copy, of base-files), beside the guide: the help page's legal notice
# opens it from the build folder as from the installation.
set(BREVANE_GPL_TEXT "/usr/share/common-licenses/GPL-3" CACHE FILEPATH "The text of the GNU GPL version 3")
if(NOT EXISTS "${BREVANE_GPL_TEXT}")
  message(FATAL_ERROR "The GNU GPL version 3 text is not at ${BREVANE_GPL_TEXT} (Debian's base-files)")
endif()
set(gpl_out "${PROJECT_BINARY_DIR}/share/doc/brevanepbx/GPL-3")
add_custom_command(OUTPUT "${gpl_out}" COMMAND ${CMAKE_COMMAND} -E copy "${BREVANE_GPL_TEXT}" "${gpl_out}"
                   DEPENDS "${BREVANE_GPL_TEXT}" VERBATIM)
add_custom_target(brevane_licence_text ALL DEPENDS "${gpl_out}")
add_dependencies(BrevanePBX brevane_licence_text)
install(FILES "${gpl_out}" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brevanepbx)
