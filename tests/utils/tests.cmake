# Utilities: window helpers, dialogs and focus helpers.
brevane_add_test(tst_utils
  SOURCES ${TEST_DIR}/tst_utils.cpp
  LIBS brevane_utils brevane_calls Qt6::Quick Qt6::Qml)

# Image providers, served from test resources under :/data.
brevane_add_test(tst_utils_providers
  SOURCES ${TEST_DIR}/tst_utils_providers.cpp ${TEST_DIR}/data/tst_images.qrc
  LIBS brevane_utils Qt6::Quick Qt6::Svg)
set_target_properties(${TEST_TARGET} PROPERTIES AUTORCC ON)

# Link and mention recognition, duration texts.
brevane_add_test(tst_utils_text
  SOURCES ${TEST_DIR}/tst_utils_text.cpp
  LIBS brevane_utils)

# The shader path of the QML MultiEffect element needs a real graphics API:
# its Qt Quick test runs once more on a virtual X server with OpenGL (Mesa).
add_test(NAME tst_MultiEffect_opengl
  COMMAND ${BREVANE_X_SERVER_RUN} $<TARGET_FILE:tst_qml> -input ${PROJECT_SOURCE_DIR}/tests/view/tst_MultiEffect.qml)
set_tests_properties(tst_MultiEffect_opengl PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;QSG_RHI_BACKEND=opengl;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

# Desk-phone click-to-dial against local HTTP servers.
brevane_add_test(tst_utils_cti
  SOURCES ${TEST_DIR}/tst_utils_cti.cpp
  LIBS brevane_calls brevane_utils talvio)

# Date, time and elapsed-time texts, initials, country names, text helpers (English, French and German catalogues).
brevane_add_test(tst_utils_format
  SOURCES ${TEST_DIR}/tst_utils_format.cpp
  LIBS brevane_utils brevane_data)

# Message text to rich text.
brevane_add_test(tst_utils_richtext
  SOURCES ${TEST_DIR}/tst_utils_richtext.cpp
  LIBS brevane_chat brevane_utils)

# Files, MIME types, clipboard, vCards, mail addresses, cursor and presence visuals (test style documents). A program
# of its own: its style documents stand at the real ones' place, which a library of the folder's program (the view's
# documents, in the application's library) would take first.
brevane_add_test(tst_utils_files
  SOURCES ${TEST_DIR}/tst_utils_files.cpp ${TEST_DIR}/data/tst_style.qrc
  LIBS brevane_utils Qt6::Quick Qt6::Svg
  OWN_PROGRAM)

# ZRTP decoy tokens, checksums, codec entry, address helpers.
brevane_add_test(tst_utils_security
  SOURCES ${TEST_DIR}/tst_utils_security.cpp
  LIBS brevane_calls brevane_utils)

# Display-awake switch on a private session bus, and without any bus.
brevane_add_test(tst_desktoptools
  SOURCES ${TEST_DIR}/tst_desktoptools.cpp
  LIBS brevane_utils Qt6::DBus)
add_test(NAME tst_desktoptools_nobus COMMAND ${TEST_TARGET} tst_desktoptools)
set_tests_properties(tst_desktoptools_nobus PROPERTIES TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BREVANE_TEST_NO_BUS=1")
# Window sharing in an X11 session: the same test on a virtual X server.
add_test(NAME tst_desktoptools_x11
  COMMAND ${BREVANE_X_SERVER_RUN} $<TARGET_FILE:${TEST_TARGET}> tst_desktoptools)
set_tests_properties(tst_desktoptools_x11 PROPERTIES TIMEOUT 60
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;BREVANE_TEST_NO_BUS=1")

# Call keyboard shortcuts.
# Calls, group calls and conversations placed by ToolModel on a real SIP core, with a kamailio registrar and a
# second core on 127.0.0.1.
set(TOOLMODEL_CALLS_LIBS brevane_utils brevane_calls brevane_chat brevane_sipcore brevane_settings brevane_bridge
    brevane_utils brevane_calls brevane_chat brevane_sipcore brevane_settings talvio)
brevane_add_test(tst_toolmodel_calls
  SOURCES ${TEST_DIR}/tst_toolmodel_calls.cpp
  LIBS ${TOOLMODEL_CALLS_LIBS} TIMEOUT 180)

# Downloadable codec: download from a local HTTP server, digest check, bzip2 decompression, release file, updates.
brevane_add_test(tst_downloadable_codec
  SOURCES ${TEST_DIR}/tst_downloadable_codec.cpp
  LIBS brevane_media brevane_utils brevane_provisioning TIMEOUT 60)

# Values computed on the SIP-core thread of the application object and delivered on the GUI thread; the contact
# cache in front of the core's friend lookup.
brevane_add_test(tst_utils_async
  SOURCES ${TEST_DIR}/tst_utils_async.cpp
  LIBS brevane_app brevane_utils brevane_contacts brevane_sipcore talvio TIMEOUT 120)

# Voice messages and the chat of a call history entry through the Utils actions, on a real SIP core recording from
# a sound file, with a kamailio registrar and a second core on 127.0.0.1.
brevane_add_test(tst_chat_actions
  SOURCES ${TEST_DIR}/tst_chat_actions.cpp
  LIBS brevane_app ${TOOLMODEL_CALLS_LIBS} brevane_media TIMEOUT 180)

# The cache of contacts by address.
brevane_add_test(tst_friends_manager
  SOURCES ${TEST_DIR}/tst_friends_manager.cpp
  LIBS brevane_utils brevane_sipcore talvio)

# The codec list for QML: filtering by family and download state over a real SIP core.
brevane_add_test(tst_payload_type_proxy
  SOURCES ${TEST_DIR}/tst_payload_type_proxy.cpp
  LIBS brevane_media brevane_sipcore brevane_settings brevane_utils talvio)
# The stand-in of a downloaded codec library (tests/sipcore), which the codec list's test loads.
target_compile_definitions(${TEST_TARGET} PRIVATE CODEC_LIBRARY_PATH="$<TARGET_FILE:tst_codec_library>")
add_dependencies(${TEST_TARGET} tst_codec_library)
