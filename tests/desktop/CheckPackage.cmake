cmake_minimum_required(VERSION 3.25)
# The Debian package of the build BUILD_DIR (cpack, into a folder of this run's own in STAGES, removed at the end):
# lintian finds no error in it (its warnings are shown), it recommends Qt's Wayland platform, and it carries the
# desktop entry, the metainfo, the icons and the manual page.
string(RANDOM LENGTH 12 run)
set(out "${STAGES}/package-${run}")
macro(fail text)
  file(REMOVE_RECURSE "${out}")
  message(FATAL_ERROR "${text}")
endmacro()
# The package-deb target builds every file of the build folder that the installation takes (a fresh folder builds
# it and nothing else first): each such file that the build makes is in the target's graph.
if(EXISTS "${BUILD_DIR}/build.ninja")
  execute_process(COMMAND ninja -C "${BUILD_DIR}" -t graph package-deb OUTPUT_VARIABLE graph RESULT_VARIABLE r1)
  execute_process(COMMAND ninja -C "${BUILD_DIR}" -t targets all OUTPUT_VARIABLE made RESULT_VARIABLE r2)
  if(NOT r1 EQUAL 0 OR NOT r2 EQUAL 0)
    fail("ninja cannot list the build of ${BUILD_DIR}")
  endif()
  string(REGEX REPLACE ": [^\n]*" "" made "${made}")
  string(REPLACE "\n" ";" made "${made}")
  file(GLOB_RECURSE scripts "${BUILD_DIR}/cmake_install.cmake")
  set(missing "")
  foreach(script ${scripts})
    file(STRINGS "${script}" lines REGEX "\"${BUILD_DIR}/[^\"]+\"")
    foreach(line ${lines})
      string(REGEX MATCHALL "\"${BUILD_DIR}/[^\"]+\"" files "${line}")
      foreach(file ${files})
        string(REGEX REPLACE "^\"${BUILD_DIR}/(.*)\"$" "\\1" file "${file}")
        if(NOT file IN_LIST made)
          continue()
        endif()
        string(FIND "${graph}" "label=\"${file}\"" relative)
        string(FIND "${graph}" "label=\"${BUILD_DIR}/${file}\"" absolute)
        if(absolute EQUAL -1 AND relative EQUAL -1)
          list(APPEND missing "${file}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    fail("package-deb does not build what the package installs: ${missing}")
  endif()
endif()

# Made as the documentation says: the build folder's package-deb target, which builds what the package installs
# first (nothing left to build here) and puts the package where BREVANE_PACKAGE_OUT says.
set(ENV{BREVANE_PACKAGE_OUT} "${out}")
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target package-deb RESULT_VARIABLE result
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
# Its maintainer scripts reach systemd as Debian's do and name the programs they run without their paths, and every
# program and library binds its symbols at start into read-only relocations (the information tags of lintian's
# hardening checks).
set(tags maintainer-script-calls-systemctl command-with-path-in-maintainer-script hardening-no-bindnow
         hardening-no-relro)
list(JOIN tags "," tags)
execute_process(COMMAND lintian --no-cfg --display-info --tags "${tags}" "${package}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "(^|\n)running with root privileges[^\n]*" "" output "${output}")
string(STRIP "${output}" output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  fail("lintian's hardening and systemd tags in ${package}:\n${output}")
endif()
# The update programs, the root service among them, call the C library's checked functions (fortified sources).
execute_process(COMMAND lintian --no-cfg --display-info --tags hardening-no-fortify-functions "${package}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "/libexec/brevanepbx/")
  fail("lintian finds unfortified update programs in ${package}:\n${output}")
endif()

# Qt's Wayland platform, without which a Wayland desktop shows the program only through XWayland, comes with it (a
# recommendation: the program runs on X11 without it).
execute_process(COMMAND dpkg-deb -f "${package}" Depends Recommends OUTPUT_VARIABLE relations RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT relations MATCHES "(^|[ ,])qt6-wayland([ ,(\n]|$)")
  fail("The package neither depends on nor recommends qt6-wayland:\n${relations}")
endif()
# A font with Chinese, Japanese and Korean letters, which the program's own fonts lack (such names would be boxes).
if(NOT relations MATCHES "(^|[ ,])fonts-noto-cjk([ ,(\n]|$)")
  fail("The package neither depends on nor recommends a CJK font (fonts-noto-cjk):\n${relations}")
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
# The SIP stack's patches, which its licence asks the package to carry with the rebuilt library.
file(GLOB patches "${SOURCE_DIR}/talvio/sip-stack/*.patch")
foreach(patch ${patches})
  get_filename_component(name "${patch}" NAME)
  list(APPEND expected "${share}/doc/brevanepbx/sip-stack/${name}")
endforeach()
foreach(file ${expected})
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    fail("The package does not install ${file}")
  endif()
endforeach()

# The copyright file names the rebuilt SIP stack's library, its holders, its licence and where its changes are.
execute_process(COMMAND dpkg-deb --fsys-tarfile "${package}" COMMAND tar -xO ./usr/share/doc/brevanepbx/copyright
                OUTPUT_VARIABLE copyright RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("The package has no copyright file")
endif()
string(REGEX MATCH "\nFiles: [^\n]*libsofia-sip-ua\\.so[^\n]*\n(([^\n]+\n)+)" stanza "${copyright}")
if(NOT stanza OR NOT stanza MATCHES "Nokia Corporation" OR NOT stanza MATCHES "\nLicense: LGPL-2\\.1\\+\n"
   OR NOT stanza MATCHES "/usr/share/common-licenses/LGPL-2\\.1" OR NOT stanza MATCHES "doc/brevanepbx/sip-stack"
   OR NOT stanza MATCHES "apt-get source sofia-sip=[0-9]")
  fail("The copyright file has no full stanza of the SIP stack's library:\n${copyright}")
endif()
foreach(patch ${patches})
  get_filename_component(name "${patch}" NAME)
  string(FIND "${stanza}" "${name}" at)
  if(at EQUAL -1)
    fail("The copyright file does not name the SIP stack's patch ${name}")
  endif()
endforeach()

# Each file that the SIP stack's build compiled into its library under a licence of its own (Debian's copyright file
# of the source names them: su_addrinfo.c, BSD-3-clause) has its stanza and licence in the package's copyright file.
file(GLOB stack_sources LIST_DIRECTORIES true "${SIP_STACK_DIR}/source/sofia-sip-*")
list(FILTER stack_sources INCLUDE REGEX "/sofia-sip-[^/]*$")
if(NOT stack_sources OR NOT IS_DIRECTORY "${stack_sources}/objs")
  fail("The SIP stack's source and build are not in ${SIP_STACK_DIR}/source (scripts/sip-stack leaves them there)")
endif()
file(WRITE "${out}/copyright" "${copyright}")
execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/tests/desktop/sip_stack_licences.py"
                        "${stack_sources}/debian/copyright" "${stack_sources}/objs" "${out}/copyright"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(STATUS "The SIP stack's files of other licences:\n${output}")
if(NOT result EQUAL 0)
  fail("The copyright file lacks licences of the SIP stack's library:\n${output}")
endif()

file(REMOVE_RECURSE "${out}")
