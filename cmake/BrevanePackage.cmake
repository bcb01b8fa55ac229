# Installation and the Debian package (`cmake --build <folder> --target package-deb`, with the prefix /usr). The
# package is also the program's update package: the update server offers it, signed by the publisher, and the update
# service installs it with dpkg.
install(TARGETS BrevanePBX RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(BREVANE_UPDATE_PUBLISHER_KEY)
  install(FILES "${BREVANE_UPDATE_PUBLISHER_KEY}" DESTINATION ${CMAKE_INSTALL_DATADIR}/brevanepbx
          RENAME update-publisher.pem)
endif()

# The maintainer scripts record the installation root for the update service (--install), enable and start its unit
# as dh_installsystemd's scripts do, stop it when the package is removed, and remove its configuration and data when
# the package is purged.
set(BREVANE_SERVICE_PROGRAM "${CMAKE_INSTALL_FULL_LIBEXECDIR}/brevanepbx/BrevaneUpdateService")
set(BREVANE_SERVICE_UNIT brevanepbx-update.service)
set(BREVANE_INSTALL_ROOT "${CMAKE_INSTALL_PREFIX}")
set(BREVANE_DESKTOP_DATADIR "${CMAKE_INSTALL_FULL_DATADIR}")
foreach(script postinst prerm postrm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/package/${script}.in ${PROJECT_BINARY_DIR}/package/${script} @ONLY)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "Brevane packaging <packaging@brevane.invalid>")

# What Debian asks of every package beside the program: its copyright and licences, its changelog.
set(package_out "${PROJECT_BINARY_DIR}/package")
# The SIP stack's library is Debian's sofia-sip rebuilt with the patches of talvio/sip-stack: the copyright file names
# its version and its patches, which the package carries beside it (the LGPL's changes of a library shipped).
set(BREVANE_SIP_STACK_VERSION "unknown")
if(EXISTS "${BREVANE_SIP_STACK_DIR}/install/.version")
  file(STRINGS "${BREVANE_SIP_STACK_DIR}/install/.version" BREVANE_SIP_STACK_VERSION LIMIT_COUNT 1)
endif()
file(GLOB sip_stack_patch_files "${PROJECT_SOURCE_DIR}/talvio/sip-stack/*.patch")
list(SORT sip_stack_patch_files)
set(names "")
foreach(patch ${sip_stack_patch_files})
  get_filename_component(name "${patch}" NAME)
  list(APPEND names "${name}")
endforeach()
list(JOIN names ", " BREVANE_SIP_STACK_PATCH_LIST)
install(FILES ${sip_stack_patch_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brevanepbx/sip-stack)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/copyright.in "${package_out}/copyright" @ONLY)
# The release day (cmake/BrevaneDesktop.cmake) in the form of a Debian changelog's trailer.
execute_process(COMMAND date -u -R -d "${BREVANE_RELEASE_DATE}" OUTPUT_VARIABLE BREVANE_RELEASE_DAY_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/changelog.in "${package_out}/changelog" @ONLY)
add_custom_command(OUTPUT "${package_out}/changelog.gz"
  COMMAND gzip -9nkf "${package_out}/changelog"
  DEPENDS "${package_out}/changelog"
  VERBATIM)
add_custom_target(brevane_package_changelog ALL DEPENDS "${package_out}/changelog.gz")
install(FILES "${package_out}/copyright" "${package_out}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brevanepbx)

set(CPACK_PACKAGE_NAME brevanepbx)
set(CPACK_PACKAGE_VENDOR "Brevane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The program's name where the desktop shows it (the entry's, the windows' titles), in the package's texts too.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brevane desktop softphone")
# The package's long description, in lines that package tools show as they are.
set(CPACK_PACKAGE_DESCRIPTION "Brevane is the desktop softphone of the Brevane hosted phone system:\n\
audio and video calls with encryption, transfers, conferences and screen\n\
sharing; one-to-one and group conversations; contacts from the local address\n\
book, LDAP and CardDAV directories and the company phonebook with the team's\n\
live call state; meetings, voicemail, call recordings and reports of the\n\
phone system, and caller look-up in the company's customer-relationship\n\
software. Links to SIP addresses and phone numbers open a call in it.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${BREVANE_WEBSITE_URL}")
# Installed programs and libraries carry no symbol tables.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The update service asks polkit (pkcheck) whether a client may update: without it no user but root is served. pkexec
# serves the first update where no update service is running yet.
# The QML modules that the program's documents import, and those that Qt's own modules bring in (the file and folder
# choosers' documents import Qt.labs.folderlistmodel): no library links them, so the package names them. The test
# tst_qml_modules finds them from the documents' imports and checks this list and scripts/setup against them.
set(BREVANE_QML_PACKAGES
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtcore
    qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtquick-templates
    qml6-module-qtquick-controls qml6-module-qtquick-dialogs qml6-module-qtquick-shapes
    qml6-module-qt-labs-qmlmodels qml6-module-qt-labs-folderlistmodel)
list(JOIN BREVANE_QML_PACKAGES ", " brevane_qml_depends)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "polkitd, ${brevane_qml_depends}")
# Qt's Wayland platform: without it the program needs XWayland on a Wayland desktop (it runs on X11 without it). The
# program's own fonts have no Chinese, Japanese or Korean letters: without a CJK font on the system such names are
# boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, qt6-wayland, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/package/postinst ${PROJECT_BINARY_DIR}/package/prerm ${PROJECT_BINARY_DIR}/package/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The package is made by the target below, which builds what it installs first: cpack itself builds nothing (not
# every test of a build folder).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)

# `cmake --build <folder> --target package-deb`: builds what the package installs (the programs and their libraries,
# the icons, the manual, the user guide, the sounds, the changelog; no test) and makes the Debian package in
# <folder>/packages (or in $BREVANE_PACKAGE_OUT).
add_custom_target(brevane_installed_files)
add_dependencies(brevane_installed_files BrevanePBX BrevaneUpdater BrevaneUpdateService brevane_package_changelog
                 brevane_user_guide brevane_licence_text brevane_desktop_icons brevane_manual brevane_sounds)
add_custom_target(package-deb
  COMMAND sh -c "exec cpack --config \"$1/CPackConfig.cmake\" -G DEB -B \"\${BREVANE_PACKAGE_OUT:-$1/packages}\"" sh
          "${PROJECT_BINARY_DIR}"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  USES_TERMINAL VERBATIM
  COMMENT "Making the Debian package")
add_dependencies(package-deb brevane_installed_files)
