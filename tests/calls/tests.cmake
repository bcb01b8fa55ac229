brevane_add_test(tst_call_history_proxy SOURCES ${TEST_DIR}/tst_call_history_proxy.cpp
  LIBS brevane_calls brevane_conference brevane_app)

# Application-wide key combinations acting on the current call.
brevane_add_test(tst_keyboardshortcuts
  SOURCES ${TEST_DIR}/tst_keyboardshortcuts.cpp
  LIBS brevane_calls brevane_utils)

# The call model and call core against real calls between two SIP cores on 127.0.0.1.
brevane_add_test(tst_call_core
  SOURCES ${TEST_DIR}/tst_call_core.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 120)
brevane_add_test(tst_call_list
  SOURCES ${TEST_DIR}/tst_call_list.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 120)
