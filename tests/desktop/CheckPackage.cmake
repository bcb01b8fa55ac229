# The Debian package of the build BUILD_DIR (cpack, into a folder of this run's own in STAGES, removed at the end):
# lintian finds no error in it (its warnings are shown), and it carries the desktop entry, the metainfo, the icons
# and the manual page.
string(RANDOM LENGTH 12 run)
set(out "${STAGES}/package-${run}")
macro(fail text)
  file(REMOVE_RECURSE "${out}")
  message(FATAL_ERROR "${text}")
endmacro()
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${out}" RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB package "${out}/*.deb")
if(NOT result EQUAL 0 OR NOT package)
  fail("cpack made no package of ${BUILD_DIR}:\n${output}")
endif()

# The tags lintian shows by default (errors and warnings); the check is on errors. --no-cfg: no configuration of the
# machine's user changes what it reports.
execute_process(COMMAND lintian --no-cfg --fail-on error "${package}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message(STATUS "lintian:\n${output}")
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)E: ")
  fail("lintian finds errors in ${package}:\n${output}")
endif()

execute_process(COMMAND dpkg-deb --contents "${package}" OUTPUT_VARIABLE contents RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("dpkg-deb cannot list ${package}")
endif()
set(share ".${PREFIX}/share")
set(expected "${share}/applications/${APP_ID}.desktop" "${share}/metainfo/${APP_ID}.metainfo.xml"
             "${share}/icons/hicolor/scalable/apps/${APP_ID}.svg" "${share}/man/man1/BrevanePBX.1.gz")
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected "${share}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
endforeach()
foreach(file ${expected})
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    fail("The package does not install ${file}")
  endif()
endforeach()

file(REMOVE_RECURSE "${out}")
