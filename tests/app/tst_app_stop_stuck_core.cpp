// The program's stop while its SIP-core thread is held inside an announcement: the application object of this process,
// as the program's main makes it, registered at a kamailio on 127.0.0.1, receives a message from a second SIP core
// registered there, and its chat sound is a
// named pipe that nobody writes, so that the SIP-core thread waits inside the notifier while it opens the sound. The
// application is then stopped as the program stops: the core's stop times out, the script engine goes, and only then
// does the test open the pipe's other end, and the announcement goes on. The process must end cleanly: the
// announcement never reaches a notifier that went with the engine.
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "common/TestWaits.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

class AppStopStuckCoreTest : public QObject {
    Q_OBJECT

    QString mSound;
    QTemporaryDir mDir;
    coretest::PeerCore mPeer;
    kamailio::Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;
    bool mStopped = false;

    static App *app() { return App::getInstance(); }

    // A thread of this process waits in the opening of a named pipe for its writer (the kernel's name of the wait).
    static bool threadWaitsForAWriter() {
        for (const QString &task :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile wait(QStringLiteral("/proc/self/task/%1/wchan").arg(task));
            if (wait.open(QIODevice::ReadOnly) && wait.readAll() == "wait_for_partner") return true;
        }
        return false;
    }

public:
    explicit AppStopStuckCoreTest(QString sound) : mSound(std::move(sound)) {}
    // Whether the test stopped the application itself.
    bool stopped() const { return mStopped; }

private Q_SLOTS:
    void stopWhileTheCoreAnnouncesAMessage() {
        QTRY_VERIFY(app()->getMainWindow());
        QTRY_VERIFY(app()->getCoreStarted());
        QVERIFY(mPeer.start(mDir));
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(),
                [this]() {
                    mAccount = mRegistrar.addAccount(CoreModel::getInstance()->getCore(), QStringLiteral("alice"));
                },
                Qt::BlockingQueuedConnection);
        QVERIFY(mAccount);
        auto bob = mRegistrar.addAccount(mPeer.core(), QStringLiteral("bob"));
        QVERIFY(bob);
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        QTRY_VERIFY(bob->getState() == talvio::RegistrationState::Ok);
        auto params = mPeer.core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        auto room = mPeer.core()->createChatRoom(
                params, {talvio::Address::parse(mRegistrar.aor(QStringLiteral("alice")).toStdString())});
        QVERIFY(room);
        room->createMessageFromUtf8("are you there?")->send();

        // The notifier opens the chat sound on the SIP-core thread, and the opening of the pipe waits for a writer.
        QTRY_VERIFY2(threadWaitsForAWriter(), "the SIP-core thread did not open the chat sound");
        // The sound opens once the script engine, with what went with it, is gone.
        bool released = false;
        QVERIFY(app()->getEngine());
        connect(app()->getEngine(), &QObject::destroyed, qApp, [&]() {
            QTimer::singleShot(0, qApp, [&]() {
                const int writer = ::open(QFile::encodeName(mSound).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                released = writer >= 0;
                if (writer >= 0) ::close(writer);
            });
        });
        mStopped = true;
        app()->clean();
        QVERIFY(released);
        mPeer.stop();
        mRegistrar.stop();
    }
};

int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_stop_stuck_core");
    const QString sound = sandbox.path("tmp") + QStringLiteral("/chat-sound.wav");
    if (::mkfifo(QFile::encodeName(sound).constData(), 0600) != 0) qFatal("The named pipe cannot be made");
    sandbox.startCore("[ui]\nchat_sound_notification_file=" + QFile::encodeName(sound) + "\n");
    AppStopStuckCoreTest test(sound);
    const int result = QTest::qExec(&test, argc, argv);
    if (!test.stopped()) sandbox.app->clean();
    sandbox.app.reset();
    return result;
}

#include "tst_app_stop_stuck_core.moc"
