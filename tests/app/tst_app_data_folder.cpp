// The program's data folder is its user's alone: the program, registered at a kamailio on 127.0.0.1 with its logs
// on, places a call with ZRTP to a second SIP core there, which answers; once the keys are agreed and the call has
// ended, the program quits. Every folder it then holds is 0700 and no file gives the group or others any right: the
// database of calls and conversations, the ZRTP cache with the secret retained from the call, the logs, and what the
// folder held before the start (a folder and files readable by everyone, tightened at the start).
#include "AppProcess.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"

#include "talvio/talvio.hh"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>
#include <sys/stat.h>

class TestAppDataFolder : public QObject {
    Q_OBJECT

    static bool waitForText(QProcess *process, QByteArray &output, const QByteArray &text) {
        return QTest::qWaitFor(
                       [&]() {
                           output += process->readAll();
                           return output.contains(text) || process->state() == QProcess::NotRunning;
                       },
                       30000) &&
               output.contains(text);
    }

    static mode_t modeOf(const QString &path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
    }

    static bool writeFile(const QString &path, const QByteArray &content, QFileDevice::Permissions permissions) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
               file.setPermissions(permissions);
    }

private Q_SLOTS:
    void onlyItsUserReadsIt() {
        kamailio::Registrar registrar;
        QString error;
        QVERIFY2(registrar.start(error), qPrintable(error));
        QTemporaryDir peerFolder;
        coretest::PeerCore peer;
        QVERIFY(peer.start(peerFolder));
        auto bob = registrar.addAccount(peer.core(), QStringLiteral("bob"));
        QVERIFY(bob);
        QTRY_VERIFY(bob->getState() == talvio::RegistrationState::Ok);

        AppSandbox sandbox;
        // The folder as an earlier version left it, in a home that others may enter: readable by everyone.
        const QString data = sandbox.path("data") + QStringLiteral("/BrevanePBX");
        const auto everyone =
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto everyoneEnters = everyone | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QVERIFY(QDir().mkpath(data + QStringLiteral("/files")));
        QVERIFY(QFile::setPermissions(sandbox.path("home"), everyoneEnters));
        QVERIFY(QFile::setPermissions(data, everyoneEnters));
        QVERIFY(QFile::setPermissions(data + QStringLiteral("/files"), everyoneEnters));
        QVERIFY(writeFile(data + QStringLiteral("/files/received.txt"), "received before\n", everyone));
        QVERIFY(writeFile(data + QStringLiteral("/notes.txt"), "kept\n", everyone));

        QVERIFY(QDir().mkpath(sandbox.path("config") + QStringLiteral("/BrevanePBX")));
        QFile config(sandbox.path("config") + QStringLiteral("/BrevanePBX/talviorc"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(
                QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n"
                               "media_encryption=zrtp\n"
                               "[ui]\nlogs_enabled=1\n"
                               "[proxy_0]\nreg_identity=%1\nreg_expires=60\nreg_sendregister=1\n"
                               "[auth_info_0]\nusername=alice\npasswd=%2\ndomain=127.0.0.1\n")
                        .arg(registrar.aor(QStringLiteral("alice")), QString::fromLatin1(kamailio::Registrar::Password))
                        .toUtf8());
        config.close();
        QScopedPointer<QProcess> program(sandbox.process({}));
        program->start();
        QVERIFY(program->waitForStarted());
        QByteArray output;
        QVERIFY2(waitForText(program.get(), output, "registration state Ok"), output.constData());

        // The call, asked as a link is (a second start hands it over), answered by the peer.
        QScopedPointer<QProcess> link(sandbox.process({registrar.aor(QStringLiteral("bob"))}));
        link->start();
        QVERIFY(link->waitForFinished(30000));
        auto call = peer.incoming();
        QVERIFY2(call, (output += program->readAll()).constData());
        auto params = peer.core()->createCallParams(call);
        params->setMediaEncryption(talvio::MediaEncryption::Zrtp);
        QCOMPARE(call->acceptWithParams(params), 0);
        QTRY_VERIFY(call->getState() == talvio::Call::State::StreamsRunning);
        QTRY_VERIFY(call->getCurrentParams()->getMediaEncryption() == talvio::MediaEncryption::Zrtp);
        // The secret retained from the call is in the program's cache.
        const QString cache = data + QStringLiteral("/zidcache");
        QTRY_VERIFY2(QFileInfo(cache).size() > 0, qPrintable(cache));
        QCOMPARE(call->terminate(), 0);
        QTRY_VERIFY(call->getState() == talvio::Call::State::Released);
        program->terminate();
        QVERIFY(program->waitForFinished(30000));
        output += program->readAll();
        QCOMPARE(program->exitCode(), 0);
        peer.stop();

        QStringList written;
        QDirIterator entries(data, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        QVERIFY2((modeOf(data) & 07777) == 0700, qPrintable(QString::number(modeOf(data), 8)));
        while (entries.hasNext()) {
            const QString path = entries.next();
            const mode_t mode = modeOf(path);
            written << QDir(data).relativeFilePath(path);
            if (S_ISDIR(mode))
                QVERIFY2((mode & 07777) == 0700, qPrintable(path + " " + QString::number(mode & 07777, 8)));
            else
                QVERIFY2((mode & 077) == 0, qPrintable(path + " " + QString::number(mode & 07777, 8)));
        }
        for (const QString &expected : {"talvio.db", "zidcache", "notes.txt", "files/received.txt"})
            QVERIFY2(written.contains(expected), qPrintable(written.join(' ')));
        QVERIFY2(!written.filter(QRegularExpression("^logs/.+")).isEmpty(), qPrintable(written.join(' ')));
    }
};

QTEST_GUILESS_MAIN(TestAppDataFolder)
#include "tst_app_data_folder.moc"
