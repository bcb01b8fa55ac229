// The documents that read the SIP core (the creation forms' contact search, the accounts snippet): a SIP core run by
// CoreModel on its own thread with a few contacts in its local address book, and the documents loaded as in tst_qml.
#include "../ViewTestSupport.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "contacts/ContactsTestSupport.hpp"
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
        if (!mDir.isValid() || !mSip.start(mDir)) qFatal("The SIP core did not start");
        QSignalSpy announced(mSip.model().get(), &CoreModel::friendListCreated);
        mSip.run([this]() {
            auto core = mSip.model()->getCore();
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
        // A conversation of the SIP core with bob, as the conversation view gets it.
        QSharedPointer<ChatCore> chatCore;
        mSip.run([this, &chatCore]() {
            auto core = mSip.model()->getCore();
            auto params = core->createConferenceParams(nullptr);
            params->enableChat(true);
            params->enableGroup(false);
            auto room = core->createChatRoom(params, {talvio::Address::parse("sip:bob@127.0.0.1")});
            chatCore = ChatCore::create(room);
        });
        if (!chatCore) qFatal("No conversation with bob");
        mChat = new ChatGui(chatCore);
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        // Made before the engine: the engine does not own it.
        QQmlEngine::setObjectOwnership(mChat, QQmlEngine::CppOwnership);
        engine->rootContext()->setContextProperty(QStringLiteral("bobChat"), mChat);
    }
    void cleanupTestCase() {
        delete mChat;
        if (!mSip.stop()) qWarning("The SIP core thread did not end");
    }

private:
    QTemporaryDir mDir;
    contactstest::SipCoreThread mSip;
    ChatGui *mChat = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_search, Setup)

#include "tst_qml_search.moc"
