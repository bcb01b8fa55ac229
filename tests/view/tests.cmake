# QML documents, run with Qt Quick Test: each control family in a tst_<Family>.qml
# file. The image provider of the program serves the icons; the settings and the
# application object are small stand-ins declared in the runner. Calls, contacts,
# accounts and conversations are the program's own cores over a SIP core that the
# runner starts (RealCores.hpp). One test of each document, tst_qml_<Family>.
brevane_add_test(tst_qml
  EACH_DOCUMENT_IN ${TEST_DIR}
  SOURCES ${TEST_DIR}/tst_qml.cpp
  LIBS brevane_view_real_cores brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view
       brevane_viewplugin brevane_utils brevane_conference brevane_contacts brevane_media brevane_calls brevane_chat
       brevane_crm brevane_accounts brevane_sipcore brevane_settings brevane_bridge brevane_data talvio
  TIMEOUT 300)
target_compile_definitions(tst_qml PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}")

# The controls test window, loaded like the program loads its documents; a warning fails it.
brevane_add_test(tst_controls_window
  SOURCES ${TEST_DIR}/tst_controls_window.cpp
  LIBS brevane_view_test_support Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils brevane_conference brevane_contacts brevane_media brevane_calls brevane_accounts brevane_bridge brevane_data)
target_compile_definitions(tst_controls_window PRIVATE BREVANE_CONTROLS_DIR="${TEST_DIR}/Test")
# Once more on a virtual X server with OpenGL, where the effects run their shaders.
add_test(NAME tst_controls_window_opengl
  COMMAND ${BREVANE_X_SERVER_RUN} -s "-screen 0 1512x1007x24" $<TARGET_FILE:tst_controls_window>)
set_tests_properties(tst_controls_window_opengl PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;QSG_RHI_BACKEND=opengl;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

# The documents that read the SIP core, over a SIP core on its own thread with local contacts, in four programs with
# the same setup that run side by side: the contacts, accounts and calls documents (the creation forms' contact
# search, the accounts and call snippets, the account card, the contact pages, the team page), the conversation
# view's composer and forwarding panel, the conversations tab, and the conversation view's history (each of the last
# two took half of a busy machine's 5-minute limit). The setup's meta-object code is compiled once, here.
# (No unit of its own beside the meta-object code's, which includes the header.)
add_library(brevane_view_search_setup STATIC ${TEST_DIR}/search/SearchSetup.hpp)
target_include_directories(brevane_view_search_setup PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(brevane_view_search_setup PUBLIC brevane_view_real_cores brevane_view_test_support Qt6::Test
  Qt6::Quick Qt6::QuickControls2 brevane_view brevane_utils brevane_contacts brevane_sipcore brevane_bridge talvio)
set_target_properties(brevane_view_search_setup PROPERTIES AUTOMOC ON)
target_compile_options(brevane_view_search_setup PRIVATE -O0)
brevane_shared_precompiled_header(brevane_view_search_setup ${PROJECT_SOURCE_DIR}/tests/view/ViewPch.hpp
                                  standalone_view)
foreach(search_program IN ITEMS tst_qml_search:CoreViews tst_qml_search_book:BookViews tst_qml_search_chat:ChatViews
                               tst_qml_search_chat_list:ChatListViews tst_qml_search_chat_history:ChatHistoryViews)
  string(REPLACE ":" ";" search_program ${search_program})
  list(GET search_program 0 search_target)
  list(GET search_program 1 search_document)
  set(search_args)
  if(search_target STREQUAL "tst_qml_search_chat_list")
    # A user's thousands of conversations, each logged as it is made: past Qt Test's 2,000 messages, after which it
    # prints no more and fails on its own warning.
    set(search_args -maxwarnings 0)
  endif()
  brevane_add_test(${search_target}
    SOURCES ${TEST_DIR}/search/${search_target}.cpp
    LIBS brevane_view_search_setup brevane_view_real_cores brevane_view_test_support Qt6::QuickTest Qt6::Quick
         Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils brevane_conference
         brevane_contacts brevane_sipcore brevane_settings brevane_bridge brevane_data talvio
    ARGS ${search_args}
    TIMEOUT 300)
  # The same definitions as tst_qml, so that both share the precompiled header; the runner names its one document
  # (tst_qml runs a tst_*.qml below its folder, or all of them).
  target_compile_definitions(${search_target} PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}"
                             BREVANE_QML_SEARCH_FILE="${TEST_DIR}/search/${search_document}.qml")
  # The accounts snippet lists the account list of the SIP core; the call snippet shows its calls.
  target_link_libraries(${search_target} PRIVATE brevane_accounts brevane_calls brevane_chat brevane_crm brevane_media)
endforeach()
# A real call between the program's SIP core and a peer core on 127.0.0.1, driven through the calls window. About 30
# calls one after the other, timed by the program's own timers (a silent peer's end, a transfer's wait): a minute on a
# quiet machine, nearly two beside a busy loop per processor. Its limit leaves room for that and for a wait that
# fails at its own ceiling (30 s), so that the failure is told rather than cut short by ctest.
brevane_add_test(tst_calls_window_call
  SOURCES ${TEST_DIR}/tst_calls_window_call.cpp
  LIBS brevane_view_real_cores brevane_view_test_support Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils brevane_conference brevane_contacts brevane_media brevane_calls brevane_crm brevane_accounts brevane_platform brevane_sipcore brevane_settings brevane_bridge brevane_data talvio
       PkgConfig::SOFIA
  TIMEOUT 300)
# (A peer's call is held there through the SIP core's own call state: its streams stopped, nothing else said.)
target_include_directories(tst_calls_window_call PRIVATE ${PROJECT_SOURCE_DIR}/talvio/src)
# Its attended transfer to the user's other phones, which fails once the consulted call ends (a third of its time: 44 s
# of 141 beside a busy loop on each of two processors), in an entry of its own.
brevane_test_apart(tst_calls_window_call tst_calls_window_attended_transfer
  FUNCTIONS attendedTransferToOtherPhonesFailsAfterTheConsultedCallEnds)
# Its video call once more on a virtual X server with OpenGL, as the program draws video (the video surfaces' frame
# buffers are drawn only there): the calls window grows and its surfaces draw the pictures; the side panel of a
# video call in windows of a small screen's sizes, which the offscreen run's screen is too small for; a still
# conference, drawn with the tiles' glows of OpenGL's effects; and the transfer panel of a window at its narrowest, at
# the scale of a user's screen (the offscreen run's is two thirds of it).
add_test(NAME tst_calls_window_call_opengl
  COMMAND ${BREVANE_X_SERVER_RUN} -s "-screen 0 1512x1007x24" $<TARGET_FILE:tst_calls_window_call> videoCallWindow
          sidePanelInASmallWindow stillConferenceDrawsNoFrame audioCardLaidOutWhole transferPanelWholeInANarrowWindow)
set_tests_properties(tst_calls_window_call_opengl PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;QSG_RHI_BACKEND=opengl;LC_ALL=C.UTF-8;LANGUAGE=;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
# The audio card laid out whole in the calls window on the same screen at a scale of 150 % (and at 100 % in the run
# above), in English, French and German; not in the offscreen run, whose screen is smaller than a user's.
brevane_test_apart(tst_calls_window_call tst_calls_window_card_scaled FUNCTIONS audioCardLaidOutWhole TIMEOUT 120
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1512x1007x24"
  ENV QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5)
# The side panel of a video call on a screen lower than the window's usual minimum (offscreen, one 1280x600 screen).
add_test(NAME tst_calls_window_short_screen
  COMMAND $<TARGET_FILE:tst_calls_window_call> sidePanelInASmallWindow)
set_tests_properties(tst_calls_window_short_screen PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/fixtures/short-screen.json;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
# The same video call on an X server that goes away while the video draws: the program ends by itself, cleanly.
add_test(NAME tst_calls_window_display_lost
  COMMAND bash ${TEST_DIR}/display-lost.sh $<TARGET_FILE:tst_calls_window_call>)
set_tests_properties(tst_calls_window_display_lost PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;QSG_RHI_BACKEND=opengl;LC_ALL=C.UTF-8;LANGUAGE=;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
# Signing in through the SIP login page against kamailio on 127.0.0.1, with the program's SIP core on its own thread.
brevane_add_test(tst_qml_signin
  SOURCES ${TEST_DIR}/assistant/tst_qml_signin.cpp
  LIBS brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils brevane_conference
       brevane_contacts brevane_accounts brevane_sipcore brevane_settings brevane_bridge brevane_data talvio
  TIMEOUT 120)
target_compile_definitions(tst_qml_signin PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}"
                                                  BREVANE_QML_SIGNIN_FILE="${TEST_DIR}/assistant/SignIn.qml")
# The pages that the build constants hide (SIP sign-in, account creation), with the constants switched on, through the
# program's main window: the sign-in goes to kamailio on 127.0.0.1 with the program's SIP core on its own thread.
brevane_add_test(tst_qml_hidden
  SOURCES ${TEST_DIR}/assistant/tst_qml_hidden.cpp
  LIBS brevane_view_real_cores brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view
       brevane_viewplugin brevane_utils brevane_conference brevane_contacts brevane_media brevane_calls brevane_chat
       brevane_crm brevane_accounts brevane_sipcore brevane_settings brevane_bridge brevane_data talvio
  TIMEOUT 300)
target_compile_definitions(tst_qml_hidden PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}"
                                                  BREVANE_QML_HIDDEN_FILE="${TEST_DIR}/assistant/HiddenPages.qml")
# The calls tab over a SIP core whose default account has call logs: listing and deleting the history.
brevane_add_test(tst_qml_calls
  SOURCES ${TEST_DIR}/calls/tst_qml_calls.cpp
  LIBS brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils brevane_conference
       brevane_contacts brevane_calls brevane_accounts brevane_sipcore brevane_settings brevane_bridge brevane_data
       talvio SQLite::SQLite3
  TIMEOUT 120)
target_compile_definitions(tst_qml_calls PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}"
                                                 BREVANE_QML_CALLS_FILE="${TEST_DIR}/calls/CallsViews.qml")
# The user's path through the program's own windows, with the application object of the program: remote
# provisioning from a server on 127.0.0.1, registration at kamailio, a call from the dialler to a second SIP core
# followed in the calls window, a conversation with that core in the conversations tab and a group refused.
brevane_add_test(tst_e2e_user_path
  SOURCES ${TEST_DIR}/e2e/tst_e2e_user_path.cpp ${TEST_DIR}/SceneLookup.hpp
  LIBS brevane_app Qt6::QuickTest
  TIMEOUT 360)
# The stand-ins that the view tests keep offer nothing the classes they stand in for lack.
brevane_add_test(tst_standins
  SOURCES ${TEST_DIR}/tst_standins.cpp
  LIBS brevane_view_test_support Qt6::Quick Qt6::QuickControls2 brevane_app)
# Every document of the module compiles with the program's registrations (the build does not compile them ahead of
# time).
brevane_add_test(tst_qml_documents
  SOURCES ${TEST_DIR}/tst_qml_documents.cpp
  LIBS brevane_view_test_support Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils
       brevane_conference brevane_contacts brevane_media brevane_calls brevane_chat brevane_accounts brevane_settings
       brevane_sipcore brevane_bridge brevane_data talvio
  TIMEOUT 120)
# The PBX pages and the calls tab's PBX history over the program's PBX models, which talk to the PBX of the test
# over HTTPS (tests/common/FakePbx.hpp), with the program's SIP core on its own thread.
brevane_add_test(tst_qml_pbx
  SOURCES ${TEST_DIR}/pbx/tst_qml_pbx.cpp
  LIBS brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils brevane_conference
       brevane_contacts brevane_calls brevane_accounts brevane_pbx brevane_sipcore brevane_settings brevane_bridge brevane_data
       talvio OpenSSL::SSL OpenSSL::Crypto
  TIMEOUT 180)
target_compile_definitions(tst_qml_pbx PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}"
                                               BREVANE_QML_PBX_FILE="${TEST_DIR}/pbx/PbxViews.qml")
# The settings pages over the program's settings object, account cores and SIP core on its own thread, with
# kamailio on 127.0.0.1 as the registrar of a registered account.
brevane_add_test(tst_qml_settings
  SOURCES ${TEST_DIR}/settings/tst_qml_settings.cpp
  LIBS brevane_view_real_cores brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view
       brevane_viewplugin brevane_utils brevane_conference brevane_contacts brevane_media brevane_calls brevane_chat
       brevane_crm brevane_accounts brevane_sipcore brevane_settings brevane_bridge brevane_data talvio OpenSSL::SSL
       OpenSSL::Crypto
  TIMEOUT 300)
target_compile_definitions(tst_qml_settings PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}"
                                                    BREVANE_QML_SETTINGS_FILE="${TEST_DIR}/settings/SettingsViews.qml")
# The choosers once more with a QML module that Qt's own choosers need missing (the import path of the run holds a
# Qt.labs.folderlistmodel that imports a module that is not installed; Qt's chooser then ends the process when it is
# opened): each chooser says so, and the program goes on.
add_test(NAME tst_qml_settings_missing_module
  COMMAND $<TARGET_FILE:tst_qml_settings> Choosers::test_ringtone Choosers::test_downloadFolder
          Choosers::test_accountPicture Choosers::test_contactPicture Choosers::test_attachment)
set_tests_properties(tst_qml_settings_missing_module PROPERTIES TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};QML_IMPORT_PATH=${TEST_DIR}/fixtures/missing-qml-module;BREVANE_TEST_CHOOSERS_MISSING_MODULE=Brevane.Test.ModuleThatIsNotInstalled")
# The LDAP editor with a secret store of the test's own (gnome-keyring on a private D-Bus session), which the run
# above has none of.
add_test(NAME tst_qml_settings_secret_store
  COMMAND $<TARGET_FILE:tst_qml_settings> LdapSettings::test_typedAndErasedPasswordKept)
set_tests_properties(tst_qml_settings_secret_store PROPERTIES TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};BREVANE_TEST_SECRET_STORE=1")
# The group pages of a conversation over a real group: kamailio, the test's conference server (TestFocus.hpp) and
# peer cores on 127.0.0.1 with the program's SIP core on its own thread.
brevane_add_test(tst_qml_groups
  SOURCES ${TEST_DIR}/groups/tst_qml_groups.cpp
  LIBS brevane_view_real_cores brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view
       brevane_viewplugin brevane_utils brevane_conference brevane_contacts brevane_media brevane_calls brevane_chat
       brevane_crm brevane_accounts brevane_sipcore brevane_settings brevane_bridge brevane_data talvio
       PkgConfig::SOFIA
  TIMEOUT 240)
target_compile_definitions(tst_qml_groups PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}"
                                                  BREVANE_QML_GROUPS_FILE="${TEST_DIR}/groups/GroupViews.qml")
target_include_directories(tst_qml_groups PRIVATE ${PROJECT_SOURCE_DIR}/talvio/src)
# The user's path makes a group through the test's conference server (TestFocus.hpp, on the SIP stack); its
# provisioning server speaks https (FakePbx.hpp).
target_link_libraries(tst_e2e_user_path PRIVATE PkgConfig::SOFIA OpenSSL::SSL OpenSSL::Crypto)
target_include_directories(tst_e2e_user_path PRIVATE ${PROJECT_SOURCE_DIR}/talvio/src)
# The meetings tab over the program's SIP core registered at kamailio, its meetings booked at the conference server
# of the SIP core's tests (TestFocus.hpp) with a second SIP core invited.
brevane_add_test(tst_qml_meetings
  SOURCES ${TEST_DIR}/meetings/tst_qml_meetings.cpp
  LIBS brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils brevane_conference
       brevane_contacts brevane_calls brevane_accounts brevane_sipcore brevane_settings brevane_bridge brevane_data
       talvio PkgConfig::SOFIA
  TIMEOUT 180)
target_compile_definitions(tst_qml_meetings PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}"
                                                    BREVANE_QML_MEETINGS_FILE="${TEST_DIR}/meetings/MeetingsViews.qml")
target_include_directories(tst_qml_meetings PRIVATE ${PROJECT_SOURCE_DIR}/talvio/src)
