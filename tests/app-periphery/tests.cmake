# Start-up periphery of the application shell: constants, resources, translations, fonts and
# the main window placement. The sources under test are compiled in directly so that these tests
# do not wait for the whole application library.
set(app_periphery_root ${PROJECT_SOURCE_DIR}/app)

brevane_add_test(tst_app_placement
  SOURCES ${TEST_DIR}/tst_placement.cpp
          ${app_periphery_root}/MainWindowPlacement.cpp ${app_periphery_root}/MainWindowPlacement.hpp
  LIBS Qt6::Gui)
target_compile_definitions(${TEST_TARGET} PRIVATE
  PLACEMENT_SCREENS_FILE="${TEST_DIR}/fixtures/screens.json")

brevane_add_test(tst_app_translations
  SOURCES ${TEST_DIR}/tst_translations.cpp
          ${app_periphery_root}/DefaultTranslatorCore.cpp ${app_periphery_root}/DefaultTranslatorCore.hpp
          ${app_periphery_root}/AppResources.cpp ${app_periphery_root}/AppResources.hpp
          ${app_periphery_root}/Constants.cpp ${app_periphery_root}/Constants.hpp
          ${app_periphery_root}/EnumsToString.cpp ${app_periphery_root}/EnumsToString.hpp
  LIBS Qt6::Gui Qt6::Qml brevane_data brevane_bridge)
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
          ${app_periphery_root}/Constants.cpp ${app_periphery_root}/Constants.hpp
          ${app_periphery_root}/AppResources.cpp ${app_periphery_root}/AppResources.hpp
  LIBS Qt6::Gui brevane_data)
find_package(Qt6 REQUIRED COMPONENTS ShaderTools)
target_compile_definitions(${TEST_TARGET} PRIVATE QSB_TOOL="$<TARGET_FILE:Qt6::qsb>")

# The catalogues: German and French against English, the sources' ids against English, the
# built .qm files against their catalogues.
brevane_add_test(tst_app_catalogues
  SOURCES ${TEST_DIR}/tst_catalogues.cpp
          ${app_periphery_root}/DefaultTranslatorCore.cpp ${app_periphery_root}/DefaultTranslatorCore.hpp
          ${app_periphery_root}/AppResources.cpp ${app_periphery_root}/AppResources.hpp
          ${app_periphery_root}/Constants.cpp ${app_periphery_root}/Constants.hpp
  LIBS Qt6::Gui brevane_data brevane_bridge)
target_compile_definitions(${TEST_TARGET} PRIVATE
  CATALOGUE_DIR="${PROJECT_SOURCE_DIR}/data/languages"
  KEPT_IN_ENGLISH_FILE="${TEST_DIR}/languages/untranslated.txt"
  SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
  LUPDATE_TOOL="$<TARGET_FILE:Qt6::lupdate>")
