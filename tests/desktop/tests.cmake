# The program on a Linux desktop, installed as the package installs it: its desktop entry, icons and metainfo, the
# links that the desktop hands it.

# The installation the tests below look at, in the build folder.
set(BREVANE_DESKTOP_STAGE "${CMAKE_CURRENT_BINARY_DIR}/desktop-stage")
add_test(NAME desktop_install
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSTAGE=${BREVANE_DESKTOP_STAGE}
          -P ${TEST_DIR}/InstallStage.cmake)
set_tests_properties(desktop_install PROPERTIES FIXTURES_SETUP desktop_stage)

# The entry and the metainfo pass desktop-file-validate and appstreamcli; the entry names the program, its icon and
# its link schemes; the icon is there at every size.
add_test(NAME tst_desktop_files
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${BREVANE_DESKTOP_STAGE} -DPREFIX=${CMAKE_INSTALL_PREFIX} -DAPP_ID=${BREVANE_APP_ID}
          -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${TEST_DIR}/CheckDesktopFiles.cmake)
set_tests_properties(tst_desktop_files PROPERTIES FIXTURES_REQUIRED desktop_stage)
