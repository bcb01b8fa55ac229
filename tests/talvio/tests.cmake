brevane_add_test(talvio_config SOURCES ${TEST_DIR}/tst_talvio_config.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_address SOURCES ${TEST_DIR}/tst_talvio_address.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_core SOURCES ${TEST_DIR}/tst_talvio_core.cpp LIBS talvio TIMEOUT 60)
brevane_add_test(talvio_logging SOURCES ${TEST_DIR}/tst_talvio_logging.cpp LIBS talvio TIMEOUT 30)
