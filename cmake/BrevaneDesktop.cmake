# The program's place on a Linux desktop: its desktop entry (menus, docks, and the handler of the link schemes that
# the command line takes), its icon in the hicolor theme and its AppStream metainfo (software centres), installed by
# `cmake --install` and by the Debian package. The desktop file's name is the program's application id, which the
# program sets as its desktop file name (the Wayland app id of its windows); its X11 windows carry its application
# name as their class, which StartupWMClass names.
set(BREVANE_APP_ID org.brevanepbx.BrevanePBX)
set(BREVANE_APPLICATION_NAME BrevanePBX)
# Where the publisher serves the program's pages; the metainfo's screenshots are the user guide's pictures, served
# under <website>/user-guide/images/.
set(BREVANE_WEBSITE_URL "https://brevane.invalid" CACHE STRING "The program's web site (AppStream homepage and screenshots)")
# The day this version was released (the metainfo's release).
set(BREVANE_RELEASE_DATE 2026-12-28)

# Program installed where the desktop looks for programs: named alone; elsewhere by its full path.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
  set(BREVANE_DESKTOP_EXEC BrevanePBX)
else()
  set(BREVANE_DESKTOP_EXEC "${CMAKE_INSTALL_FULL_BINDIR}/BrevanePBX")
endif()
# Every link scheme that the command line takes (sipcore/CliModel.cpp).
set(brevane_schemes sip sip-brevanepbx sips sips-brevanepbx brevanepbx-sip brevanepbx-sips tel callto
                    brevanepbx-config)
set(BREVANE_DESKTOP_MIME_TYPES "")
foreach(scheme ${brevane_schemes})
  string(APPEND BREVANE_DESKTOP_MIME_TYPES "x-scheme-handler/${scheme};")
endforeach()
# The manual page names the same schemes: sip, tel and brevanepbx-config in its text, the others of a call in a list
# (each in bold, "-" written as roff's hyphen).
set(man_call_schemes ${brevane_schemes})
list(REMOVE_ITEM man_call_schemes sip tel brevanepbx-config)
list(LENGTH man_call_schemes man_scheme_count)
math(EXPR man_scheme_before_last "${man_scheme_count} - 1")
set(BREVANE_MAN_CALL_SCHEMES "")
set(index 0)
foreach(scheme ${man_call_schemes})
  math(EXPR index "${index} + 1")
  string(REPLACE "-" "\\-" roff "${scheme}")
  if(index EQUAL man_scheme_count)
    string(APPEND BREVANE_MAN_CALL_SCHEMES ".BR ${roff} .")
  elseif(index EQUAL man_scheme_before_last)
    string(APPEND BREVANE_MAN_CALL_SCHEMES ".B ${roff}\nand\n")
  else()
    string(APPEND BREVANE_MAN_CALL_SCHEMES ".BR ${roff} ,\n")
  endif()
endforeach()

# The screenshots: the user guide's pictures with their captions, in the guide's order, the calls tab first.
file(STRINGS "${PROJECT_SOURCE_DIR}/docs/user-guide.md" guide_pictures REGEX "^!\\[[^]]+\\]\\(images/[^)]+\\.png\\)")
set(screenshots_default "")
set(screenshots_rest "")
foreach(line ${guide_pictures})
  string(REGEX REPLACE "^!\\[([^]]+)\\]\\(images/([^)]+)\\)$" "\\1" caption "${line}")
  string(REGEX REPLACE "^!\\[([^]]+)\\]\\(images/([^)]+)\\)$" "\\2" picture "${line}")
  string(REPLACE "&" "&amp;" caption "${caption}")
  string(REPLACE "<" "&lt;" caption "${caption}")
  if(picture STREQUAL "calls.png")
    set(screenshots_default "    <screenshot type=\"default\">\n      <caption>${caption}</caption>\n      <image>${BREVANE_WEBSITE_URL}/user-guide/images/${picture}</image>\n    </screenshot>\n")
  else()
    string(APPEND screenshots_rest "    <screenshot>\n      <caption>${caption}</caption>\n      <image>${BREVANE_WEBSITE_URL}/user-guide/images/${picture}</image>\n    </screenshot>\n")
  endif()
endforeach()
if(NOT screenshots_default)
  message(FATAL_ERROR "docs/user-guide.md shows no picture of the calls tab (images/calls.png), the metainfo's first screenshot")
endif()
set(BREVANE_METAINFO_SCREENSHOTS "${screenshots_default}${screenshots_rest}")

set(desktop_out "${PROJECT_BINARY_DIR}/desktop")
configure_file("${PROJECT_SOURCE_DIR}/data/desktop/${BREVANE_APP_ID}.desktop.in"
               "${desktop_out}/${BREVANE_APP_ID}.desktop" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/data/desktop/${BREVANE_APP_ID}.metainfo.xml.in"
               "${desktop_out}/${BREVANE_APP_ID}.metainfo.xml" @ONLY)

# The icon: the brand drawing as the scalable icon, and drawn at the theme's usual sizes for the desktops that take
# pictures only (rsvg-convert, package librsvg2-bin).
set(brand_icon "${PROJECT_SOURCE_DIR}/data/image/brand-icon.svg")
find_program(BREVANE_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_pictures "")
foreach(size 16 22 24 32 48 64 128 256 512)
  set(picture "${desktop_out}/icons/hicolor/${size}x${size}/apps/${BREVANE_APP_ID}.png")
  add_custom_command(OUTPUT "${picture}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${desktop_out}/icons/hicolor/${size}x${size}/apps"
    COMMAND "${BREVANE_RSVG_CONVERT}" --width ${size} --height ${size} --keep-aspect-ratio --output "${picture}"
            "${brand_icon}"
    DEPENDS "${brand_icon}"
    VERBATIM)
  list(APPEND icon_pictures "${picture}")
  install(FILES "${picture}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(brevane_desktop_icons ALL DEPENDS ${icon_pictures})

install(FILES "${desktop_out}/${BREVANE_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${desktop_out}/${BREVANE_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${brand_icon}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${BREVANE_APP_ID}.svg)

# The manual page, compressed as Debian has them.
configure_file("${PROJECT_SOURCE_DIR}/data/desktop/BrevanePBX.1.in" "${desktop_out}/man/BrevanePBX.1" @ONLY)
add_custom_command(OUTPUT "${desktop_out}/man/BrevanePBX.1.gz"
  COMMAND gzip -9nkf "${desktop_out}/man/BrevanePBX.1"
  DEPENDS "${desktop_out}/man/BrevanePBX.1"
  VERBATIM)
add_custom_target(brevane_manual ALL DEPENDS "${desktop_out}/man/BrevanePBX.1.gz")
install(FILES "${desktop_out}/man/BrevanePBX.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
