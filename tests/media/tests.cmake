# The sound player and the voice recorder through their QML handles, over a real SIP core whose microphone is a
# sound file: recording, playing back, forced stops, errors, lifetimes.
brevane_add_test(tst_media_cores
  SOURCES ${TEST_DIR}/tst_media_cores.cpp
  LIBS brevane_media brevane_settings brevane_sipcore brevane_utils talvio TIMEOUT 120)

# The sound player and the voice recorder when the SIP core gives neither.
brevane_add_test(tst_media_without_core
  SOURCES ${TEST_DIR}/tst_media_without_core.cpp
  LIBS brevane_media brevane_settings brevane_sipcore brevane_utils talvio)
