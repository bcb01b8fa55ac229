# The data sets of the large-data benchmark (scripts/bench-data) and of the tests with a user's amount of data:
# talvio_dataset writes a CardDAV book for radicale and the program's profile (the SIP core's database with the
# book's friends, a call history and conversations) in seconds. It uses the library's public interface alone, so that
# a build that takes the library from another build (BREVANE_TALVIO_PREBUILT) makes it too: the tests need it.
add_executable(talvio_dataset ${CMAKE_CURRENT_LIST_DIR}/talvio_dataset.cc)
target_link_libraries(talvio_dataset PRIVATE talvio SQLite::SQLite3 OpenSSL::Crypto)
set_target_properties(talvio_dataset PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
