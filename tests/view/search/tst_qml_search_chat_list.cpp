// The conversations tab over a real SIP core's conversation list (ChatListViews.qml).
// The setup is SearchSetup.hpp's.
#include "SearchSetup.hpp"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// Its one document.
#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_SEARCH_FILE

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_search_chat_list, SearchSetup)
