# Start-up periphery of the application shell: constants, resources, translations, fonts and
# the main window placement, from the shell's periphery library (without the whole application).

brevane_add_test(tst_app_placement
  SOURCES ${TEST_DIR}/tst_placement.cpp
  LIBS brevane_app_base)
target_compile_definitions(${TEST_TARGET} PRIVATE
  PLACEMENT_SCREENS_FILE="${TEST_DIR}/fixtures/screens.json")

brevane_add_test(tst_app_translations
  SOURCES ${TEST_DIR}/tst_translations.cpp
  LIBS brevane_app_base)
set(periphery_fixture_ts ${TEST_DIR}/languages/fixture_en.ts ${TEST_DIR}/languages/fixture_de.ts)
qt_add_lrelease(${TEST_TARGET} TS_FILES ${periphery_fixture_ts}
  QM_FILES_OUTPUT_VARIABLE periphery_fixture_qm NO_GLOBAL_TARGET)
foreach(qm ${periphery_fixture_qm})
  get_filename_component(qm_name "${qm}" NAME)
  set_source_files_properties("${qm}" PROPERTIES QT_RESOURCE_ALIAS "languages/${qm_name}")
endforeach()
set_source_files_properties(${TEST_DIR}/fixtures/Fixture.qml PROPERTIES QT_RESOURCE_ALIAS "view/Fixture.qml")
set_source_files_properties(${TEST_DIR}/fixtures/+windows/WindowsOnly.qml PROPERTIES
  QT_RESOURCE_ALIAS "view/+windows/WindowsOnly.qml")
qt_add_resources(${TEST_TARGET} "periphery_fixtures" PREFIX "/test"
  FILES ${periphery_fixture_qm} ${TEST_DIR}/fixtures/Fixture.qml ${TEST_DIR}/fixtures/+windows/WindowsOnly.qml)

brevane_add_test(tst_app_constants
  SOURCES ${TEST_DIR}/tst_constants.cpp
  LIBS brevane_app_base)
find_package(Qt6 REQUIRED COMPONENTS ShaderTools)
target_compile_definitions(${TEST_TARGET} PRIVATE QSB_TOOL="$<TARGET_FILE:Qt6::qsb>")

# The catalogues: German and French against English, the sources' ids against English, the
# built .qm files against their catalogues.
brevane_add_test(tst_app_catalogues
  SOURCES ${TEST_DIR}/tst_catalogues.cpp
  LIBS brevane_app_base)
target_compile_definitions(${TEST_TARGET} PRIVATE
  CATALOGUE_DIR="${PROJECT_SOURCE_DIR}/data/languages"
  KEPT_IN_ENGLISH_FILE="${TEST_DIR}/languages/untranslated.txt"
  SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
  HELPER_FIXTURES_DIR="${TEST_DIR}/fixtures/helpers"
  LUPDATE_TOOL="$<TARGET_FILE:Qt6::lupdate>")

# The chat sound and the ringtones are installed in the SIP core's sound folder.
add_test(NAME tst_sounds_installed
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/sounds-install
          -P ${TEST_DIR}/CheckSoundInstall.cmake)

# The emoji set's licences, the drawings' attribution and the resource library are installed with the program.
add_test(NAME tst_emoji_licences_installed
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/emoji-install
          -DPRIVATE_LIBDIR=${BREVANE_INSTALL_PRIVATE_LIBDIR} -P ${TEST_DIR}/CheckEmojiInstall.cmake)
