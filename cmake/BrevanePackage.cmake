# Installation and the Debian package (`cpack -G DEB` in the build folder, after building with the prefix /usr). The
# package is also the program's update package: the update server offers it, signed by the publisher, and the update
# service installs it with dpkg.
install(TARGETS BrevanePBX RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(BREVANE_UPDATE_PUBLISHER_KEY)
  install(FILES "${BREVANE_UPDATE_PUBLISHER_KEY}" DESTINATION ${CMAKE_INSTALL_DATADIR}/brevanepbx
          RENAME update-publisher.pem)
endif()

# The maintainer scripts register the update service (--install) and remove it when the package is removed.
set(BREVANE_SERVICE_PROGRAM "${CMAKE_INSTALL_FULL_LIBEXECDIR}/brevanepbx/BrevaneUpdateService")
set(BREVANE_INSTALL_ROOT "${CMAKE_INSTALL_PREFIX}")
foreach(script postinst prerm postrm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/package/${script}.in ${PROJECT_BINARY_DIR}/package/${script} @ONLY)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevanepbx)
set(CPACK_PACKAGE_VENDOR "Brevane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brevane PBX desktop softphone")
set(CPACK_PACKAGE_CONTACT "Brevane PBX packaging <packaging@brevane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The update service asks polkit (pkcheck) whether a client may update: without it no user but root is served. pkexec
# serves the first update where no update service is running yet.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "polkitd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/package/postinst ${PROJECT_BINARY_DIR}/package/prerm ${PROJECT_BINARY_DIR}/package/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
