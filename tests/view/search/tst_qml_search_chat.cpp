// The conversation view's documents over a real SIP core (ChatViews.qml): its composer and forwarding panel.
// The setup is SearchSetup.hpp's.
#include "SearchSetup.hpp"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// Its one document.
#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_SEARCH_FILE

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_search_chat, SearchSetup)
