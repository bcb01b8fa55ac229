// The group pages of a conversation (its information panel's participants, the participant management panel, the
// mention picker of the composer) over a real group: the program's SIP core, kamailio, the test's conference server
// and peer cores on 127.0.0.1 (tests/chat/GroupFixture.hpp). With BREVANE_GROUP_SNAPSHOT_DIR set, the tests save
// pictures of the panels there.
#include "../RealCores.hpp"
#include "../ViewTestSupport.hpp"
#include "bridge/proxy/VariantList.hpp"
#include "chat/GroupFixture.hpp"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_GROUPS_FILE

class Groups : public QObject {
    Q_OBJECT

public:
    groupstest::Environment mEnv;

    // A group of the program's user with the peers, once the conference server created it; null when it did not.
    Q_INVOKABLE ChatGui *createGroup(const QString &subject, const QStringList &peers) {
        QSharedPointer<ChatCore> core;
        mEnv.mSip.run([&]() {
            std::list<std::shared_ptr<talvio::Address>> participants;
            for (const QString &peer : peers)
                participants.push_back(talvio::Address::parse(mEnv.aor(peer).toStdString()));
            if (auto room = ToolModel::createGroupChat(subject, participants)) core = ChatCore::create(room);
        });
        if (!core || !groupstest::Environment::waitFor([&]() {
                return core->getState() == TalvioEnums::ChatRoomState::Created &&
                       core->getParticipants().size() == peers.size() + 1;
            }))
            return nullptr;
        return new ChatGui(core);
    }
    Q_INVOKABLE QString aor(const QString &user) const { return mEnv.aor(user); }
    // Holds the program's SIP-core thread, as a busy SIP core would: what the pages ask of it waits meanwhile.
    Q_INVOKABLE void holdCoreThread(bool hold) { mEnv.mSip.hold(hold); }
    // The program's rooms of that subject that are neither deleted nor being deleted.
    Q_INVOKABLE int liveRooms(const QString &subject) {
        int count = 0;
        mEnv.mSip.run([&]() {
            for (const auto &room : mEnv.mSip.core()->getChatRooms()) {
                const auto state = room->getState();
                if (QString::fromStdString(room->getSubject()) == subject &&
                    state != talvio::ChatRoom::State::Deleted && state != talvio::ChatRoom::State::TerminationPending &&
                    state != talvio::ChatRoom::State::Terminated)
                    ++count;
            }
        });
        return count;
    }
    // What the peer's room of the conversation says, "" (or false) while it has none.
    Q_INVOKABLE bool peerHasRoom(const QString &peer, const QString &at) const {
        auto room = mEnv.roomAt(peer, at);
        return room && room->getState() == talvio::ChatRoom::State::Created;
    }
    Q_INVOKABLE bool peerIsAdmin(const QString &peer, const QString &at) const {
        auto room = mEnv.roomAt(peer, at);
        return room && room->getMe() && room->getMe()->isAdmin();
    }
    Q_INVOKABLE QStringList peerParticipants(const QString &peer, const QString &at) const {
        QStringList out;
        if (auto room = mEnv.roomAt(peer, at))
            for (const auto &participant : room->getParticipants())
                out.append(QString::fromStdString(participant->getAddress()->asStringUriOnly()));
        out.sort();
        return out;
    }
    // The test acts as the application with the window as its main window; null ends it.
    Q_INVOKABLE void actAsApplication(QQuickWindow *window) {
        mContext.mWindow = window;
        ViewTestSupport::actAsApplication(&mContext, window);
    }
    Q_INVOKABLE QString snapshotFolder() const { return qEnvironmentVariable("BREVANE_GROUP_SNAPSHOT_DIR"); }

private:
    WindowContext mContext;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerAccountTypes();
        ViewTestSupport::registerLoginStandIn();
        qmlRegisterType<VariantList>("Talvio", 1, 0, "VariantList");
        QString error;
        if (!mGroups.mEnv.start(error)) qFatal("%s", qPrintable(error));
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("groups"), &mGroups);
    }
    void cleanupTestCase() {
        mGroups.actAsApplication(nullptr);
        mGroups.mEnv.stop();
    }

private:
    Groups mGroups;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_groups, Setup)

#include "tst_qml_groups.moc"
