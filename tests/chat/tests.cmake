# Chat models, cores, lists and proxies over the program's SIP core (run by CoreModel on its own thread) and peer
# cores on 127.0.0.1.
set(CHAT_TEST_LIBS brevane_chat brevane_accounts brevane_conference brevane_sipcore brevane_settings brevane_utils
    brevane_bridge brevane_data talvio SQLite::SQLite3)
brevane_add_test(tst_chat_cores
  SOURCES ${TEST_DIR}/tst_chat_cores.cpp
  LIBS ${CHAT_TEST_LIBS}
  TIMEOUT 180)
brevane_add_test(tst_chat_history
  SOURCES ${TEST_DIR}/tst_chat_history.cpp
  LIBS ${CHAT_TEST_LIBS}
  TIMEOUT 180)
brevane_add_test(tst_chat_lists
  SOURCES ${TEST_DIR}/tst_chat_lists.cpp
  LIBS ${CHAT_TEST_LIBS}
  TIMEOUT 180)
brevane_add_test(tst_chat_contents
  SOURCES ${TEST_DIR}/tst_chat_contents.cpp
  LIBS ${CHAT_TEST_LIBS})

# The benchmark of the conversation classes (run by hand, not a test): opening a conversation of 100,000 messages
# to its first page, and searching it, through the history list as the conversation view does.
add_executable(brevane_chat_bench ${TEST_DIR}/chat_bench.cpp)
target_link_libraries(brevane_chat_bench PRIVATE Qt6::Test ${CHAT_TEST_LIBS})
target_include_directories(brevane_chat_bench PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(brevane_chat_bench PROPERTIES AUTOMOC OFF)

# Group conversations through the test's conference server (TestFocus.hpp, written with the SIP stack and the SIP
# core's own parts) behind kamailio.
brevane_add_test(tst_chat_groups
  SOURCES ${TEST_DIR}/tst_chat_groups.cpp
  LIBS ${CHAT_TEST_LIBS} PkgConfig::SOFIA
  TIMEOUT 180)
if(DEFINED TEST_TARGET)
  target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/talvio/src)
elseif(TARGET tst_chat_groups)
  target_include_directories(tst_chat_groups PRIVATE ${PROJECT_SOURCE_DIR}/talvio/src)
endif()
