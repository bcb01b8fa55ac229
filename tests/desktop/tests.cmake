# The program on a Linux desktop, installed as the package installs it: its desktop entry, icons and metainfo, the
# links that the desktop hands it.

# The tests below install the build (`cmake --install` with DESTDIR, as the package lays it out), each run into a
# folder of its own, and look at what is installed.
set(BREVANE_DESKTOP_STAGES "${CMAKE_CURRENT_BINARY_DIR}/desktop-stages")
file(MAKE_DIRECTORY "${BREVANE_DESKTOP_STAGES}")

# The entry and the metainfo pass desktop-file-validate and appstreamcli; the entry names the program, its icon and
# its link schemes; the icon is there at every size.
add_test(NAME tst_desktop_files
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSTAGES=${BREVANE_DESKTOP_STAGES}
          -DPREFIX=${CMAKE_INSTALL_PREFIX} -DAPP_ID=${BREVANE_APP_ID} -DVERSION=${PROJECT_VERSION}
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${TEST_DIR}/CheckDesktopFiles.cmake)

# The Debian package (its package-deb target) has no lintian error, no hardening or systemd warning of lintian, and
# installs the entry, the metainfo, the icons, the manual page and the SIP stack's patches named by its copyright.
find_program(BREVANE_PYTHON3 python3 REQUIRED)
add_test(NAME tst_desktop_package
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSTAGES=${BREVANE_DESKTOP_STAGES}
          -DPREFIX=${CMAKE_INSTALL_PREFIX} -DAPP_ID=${BREVANE_APP_ID} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DSIP_STACK_DIR=${BREVANE_SIP_STACK_DIR} -DPYTHON=${BREVANE_PYTHON3} -P ${TEST_DIR}/CheckPackage.cmake)
# Each test that makes the build folder's package builds in that folder: one at a time. On two busy processors the
# check takes about four minutes and the installations below six.
set_tests_properties(tst_desktop_package PROPERTIES TIMEOUT 600 RESOURCE_LOCK brevane_package_deb)

# The package installed through the real dpkg into a copy of this machine's system (an overlay of its root, in
# memory) where systemd runs as in a container, in namespaces and a control group of the test's own: the update
# service enabled and started only as Debian's helpers allow (policy-rc.d, an administrator's disable kept across an
# upgrade), running in its unit's sandbox, installing an update that the updater hands it, and gone with the package.
# Root only (skipped otherwise, failed under CI).
add_test(NAME tst_package_system
  COMMAND bash ${TEST_DIR}/package-system.sh ${PROJECT_BINARY_DIR} ${BREVANE_DESKTOP_STAGES})
set_tests_properties(tst_package_system PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 RESOURCE_LOCK brevane_package_deb)

# The links the desktop hands the program: the installed entry in an XDG data home of the test's, xdg-mime and
# xdg-open, the installed program on an X server of its own (with openbox managing its windows) placing the call to baresip
# (through a kamailio on 127.0.0.1), its windows whole on the screen, or, in desk-phone mode, asking the
# click-to-dial interface of a server of the test; and the installed program's log upload, with the configuration it
# left, to an https server of the test verified by the system's authorities (root: a mount namespace of its own).
brevane_add_test(tst_desktop_links
  SOURCES ${TEST_DIR}/tst_desktop_links.cpp
  LIBS talvio OpenSSL::SSL
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1280x800x24"
  TIMEOUT 180)
target_compile_definitions(${TEST_TARGET} PRIVATE APP_ID="${BREVANE_APP_ID}" BREVANE_BUILD_DIR="${PROJECT_BINARY_DIR}"
                                                  BREVANE_CMAKE="${CMAKE_COMMAND}" BREVANE_INSTALL_PREFIX="${CMAKE_INSTALL_PREFIX}")

# The program in a headless Wayland session (wayland/session.sh: sway, its bar's tray, mako, PipeWire, WirePlumber,
# the desktop portal with the wlroots screen-cast portal) on a D-Bus session of the test's own, run as an
# unprivileged user the test makes when run by root: the main window drawn (the compositor's pictures go to
# wayland-screenshots/ of this build folder), the tray icon, a call from baresip told by a notification whose Accept
# answers it, and the screen shared in the call through the portal, received by baresip.
set(BREVANE_TEST_SCREENCAST_PORTAL "/usr/local/libexec/brevanepbx-tests/xdg-desktop-portal-wlr" CACHE FILEPATH
    "The wlroots screen-cast portal of the Wayland test (scripts/setup builds it, patched)")
brevane_add_test(tst_wayland_session
  SOURCES ${TEST_DIR}/tst_wayland_session.cpp ${TEST_DIR}/WaylandSession.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 480)
target_compile_definitions(tst_wayland_session PRIVATE
  APP_ID="${BREVANE_APP_ID}"
  BREVANE_WAYLAND_SESSION_SCRIPT="${TEST_DIR}/wayland/session.sh"
  BREVANE_WAYLAND_CHOOSER="${TEST_DIR}/wayland/chooser.sh"
  BREVANE_TEST_SCREENCAST_PORTAL="${BREVANE_TEST_SCREENCAST_PORTAL}"
  BREVANE_WAYLAND_PICTURES="${CMAKE_CURRENT_BINARY_DIR}/wayland-screenshots")

# Every QML module that the program's documents import, directly or through Qt's own modules (the choosers' documents
# of QtQuick.Dialogs import Qt.labs.folderlistmodel), is installed, named in the package's Depends and installed by
# scripts/setup; the modules and their packages are listed in the test's output.
add_test(NAME tst_qml_modules
  COMMAND ${BREVANE_PYTHON3} ${TEST_DIR}/qml_modules.py ${PROJECT_SOURCE_DIR}
          --cpack-config ${PROJECT_BINARY_DIR}/CPackConfig.cmake --setup ${PROJECT_SOURCE_DIR}/scripts/setup)
