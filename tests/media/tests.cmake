# The sound player and the voice recorder through their QML handles, over a real SIP core whose microphone is a
# sound file: recording, playing back, forced stops, errors, lifetimes.
brevane_add_test(tst_media_cores
  SOURCES ${TEST_DIR}/tst_media_cores.cpp
  LIBS brevane_media brevane_settings brevane_sipcore brevane_utils talvio TIMEOUT 120)

# The sound player and the voice recorder when the SIP core gives neither.
brevane_add_test(tst_media_without_core
  SOURCES ${TEST_DIR}/tst_media_without_core.cpp
  LIBS brevane_media brevane_settings brevane_sipcore brevane_utils talvio)

# The screens and windows offered for sharing.
brevane_add_test(tst_screen_list
  SOURCES ${TEST_DIR}/tst_screen_list.cpp
  LIBS brevane_media brevane_utils)

# A call's screen-sharing source, over a real SIP core and a call from a second core on 127.0.0.1.
brevane_add_test(tst_video_source_descriptor
  SOURCES ${TEST_DIR}/tst_video_source_descriptor.cpp
  LIBS brevane_media brevane_calls brevane_settings brevane_sipcore brevane_utils talvio TIMEOUT 120)
