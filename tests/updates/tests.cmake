# The updater and the update service: their shared code tested directly, and both programs run by the tests as the
# test's own user, with the service's socket, staging folder and dpkg root in the test's folder.
set(update_programs
  "BREVANE_UPDATER=$<TARGET_FILE:BrevaneUpdater>"
  "BREVANE_UPDATE_SERVICE=$<TARGET_FILE:BrevaneUpdateService>")
add_dependencies(${TEST_TARGET} BrevaneUpdater BrevaneUpdateService)
brevane_add_test(tst_update_common SOURCES ${TEST_DIR}/tst_update_common.cpp ${TEST_DIR}/UpdateTestSupport.hpp
  LIBS brevane_updatecommon)
brevane_add_test(tst_update_service SOURCES ${TEST_DIR}/tst_update_service.cpp
  LIBS brevane_updater brevane_updateservice brevane_updatecommon brevane_notification_test_server Qt6::Qml TIMEOUT 300 ENV ${update_programs}
  "BREVANE_BUILD_DIR=${PROJECT_BINARY_DIR}")
