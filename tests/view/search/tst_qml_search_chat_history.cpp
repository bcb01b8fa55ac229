// The conversation view's history over a real SIP core (ChatHistoryViews.qml): its pages, the unread jump, the
// reply jump, finding words far back, the bubbles' footer and previews.
// The setup is SearchSetup.hpp's.
#include "SearchSetup.hpp"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// Its one document.
#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_SEARCH_FILE

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_search_chat_history, SearchSetup)
