brevane_add_test(tst_bridge_safeconnection SOURCES ${TEST_DIR}/tst_safeconnection.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_listproxy SOURCES ${TEST_DIR}/tst_listproxy.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_enums SOURCES ${TEST_DIR}/tst_enums.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_qtlogger SOURCES ${TEST_DIR}/tst_qtlogger.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_paths SOURCES ${TEST_DIR}/tst_paths.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_crashreporter SOURCES ${TEST_DIR}/tst_crashreporter.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_variantobject
  SOURCES ${TEST_DIR}/tst_variantobject.cpp
  LIBS brevane_bridge brevane_sipcore brevane_settings brevane_utils brevane_bridge brevane_sipcore talvio)
brevane_add_test(tst_bridge_enum_conversions SOURCES ${TEST_DIR}/tst_enum_conversions.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_dispatch_synchronously SOURCES ${TEST_DIR}/tst_dispatch_synchronously.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_app_exit SOURCES ${TEST_DIR}/tst_app_exit.cpp LIBS brevane_bridge OWN_PROGRAM TIMEOUT 20)
brevane_add_test(tst_bridge_queued_signal_spy SOURCES ${TEST_DIR}/tst_queued_signal_spy.cpp LIBS brevane_bridge)
brevane_add_test(tst_bridge_thread_connections SOURCES ${TEST_DIR}/tst_thread_connections.cpp LIBS brevane_bridge)
