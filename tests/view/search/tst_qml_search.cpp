// The documents that read the SIP core (the creation forms' contact search, the accounts and call snippets, the
// conversation view's composer): a SIP core run by CoreModel on its own thread, without account, with a few contacts
// in its local address book, and the documents loaded as in tst_qml; its calls go to a peer core, its conversations
// are made by RealCores.hpp.
#include "../RealCores.hpp"
#include "../ViewTestSupport.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// Its one document.
#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_SEARCH_FILE

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerAccountTypes();
        ViewTestSupport::registerLoginStandIn();
        if (!mCores.start(false)) qFatal("The SIP core did not start");
        QSignalSpy announced(mCores.model().get(), &CoreModel::friendListCreated);
        mCores.run([this]() {
            auto core = mCores.core();
            auto list = ToolModel::getAppFriendList();
            const char *contacts[][2] = {{"Alice Martin", "sip:alice@127.0.0.1"},
                                         {"Bob Stone", "sip:bob@127.0.0.1"},
                                         {"Carla Alvarez", "sip:carla@127.0.0.1"}};
            for (const auto &contact : contacts) {
                auto f = core->createFriend();
                f->setName(contact[0]);
                f->setAddress(talvio::Address::parse(contact[1]));
                list->addFriend(f);
            }
        });
        // The core announces a new friend list with its friends a moment later, and search lists take announced
        // friends in: the tests start once that is over, so that every search sees the contacts alike.
        while (announced.wait(1500)) {
        }
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("realCores"), &mCores);
    }
    void cleanupTestCase() { mCores.stop(); }

private:
    RealCores mCores;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_search, Setup)

#include "tst_qml_search.moc"
