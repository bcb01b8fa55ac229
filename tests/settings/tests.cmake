# Settings model and settings core.
brevane_add_test(tst_settingsmodel
  SOURCES ${TEST_DIR}/tst_settingsmodel.cpp
  LIBS brevane_settings brevane_sipcore brevane_utils brevane_bridge brevane_settings brevane_sipcore talvio)
brevane_add_test(tst_settingsmodelsettings
  SOURCES ${TEST_DIR}/tst_settingsmodelsettings.cpp
  LIBS brevane_settings brevane_sipcore brevane_utils brevane_bridge brevane_settings brevane_sipcore talvio)
brevane_add_test(tst_settingscore
  SOURCES ${TEST_DIR}/tst_settingscore.cpp
  LIBS brevane_settings brevane_sipcore brevane_utils brevane_bridge brevane_settings brevane_sipcore talvio
  TIMEOUT 120)
brevane_add_test(tst_payloadtypemodel
  SOURCES ${TEST_DIR}/tst_payloadtypemodel.cpp
  LIBS brevane_settings brevane_sipcore brevane_utils brevane_bridge brevane_settings brevane_sipcore talvio)
brevane_add_test(tst_media_models
  SOURCES ${TEST_DIR}/tst_media_models.cpp
  LIBS brevane_settings brevane_sipcore brevane_utils brevane_bridge brevane_settings brevane_sipcore talvio
  TIMEOUT 60)
brevane_add_test(tst_settings_logupload
  SOURCES ${TEST_DIR}/tst_settings_logupload.cpp
  LIBS brevane_settings brevane_sipcore brevane_utils brevane_bridge brevane_settings brevane_sipcore talvio
  TIMEOUT 60)
# The echo canceller's calibration over a sound server of the test whose microphone hears its speaker.
brevane_add_test(tst_echo_calibration
  SOURCES ${TEST_DIR}/tst_echo_calibration.cpp
  LIBS brevane_settings brevane_sipcore brevane_utils brevane_bridge brevane_settings brevane_sipcore talvio
  TIMEOUT 120)
# Saving the settings during a call to baresip on 127.0.0.1: the call's sound goes on both ways.
brevane_add_test(tst_settings_in_call
  SOURCES ${TEST_DIR}/tst_settings_in_call.cpp
  LIBS brevane_settings brevane_sipcore brevane_utils brevane_bridge brevane_settings brevane_sipcore talvio
  TIMEOUT 120)
