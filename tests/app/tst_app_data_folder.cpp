// The program's data folder is its user's alone: the program, registered at a kamailio on 127.0.0.1 with its logs
// on, places a call with ZRTP to a second SIP core there, which answers; once the keys are agreed and the call has
// ended, the program quits. Every folder it then holds is 0700 and no file gives the group or others any right: the
// database of calls and conversations, the ZRTP cache with the secret retained from the call, the logs, and what the
// folder held before the start (a folder and files readable by everyone, tightened at the start).
#include "AppProcess.hpp"
#include "PbxCallScene.hpp"

#include "talvio/talvio.hh"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>
#include <sys/stat.h>

class TestAppDataFolder : public QObject {
    Q_OBJECT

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
        apptest::PbxCallScene pbx;
        QString error;
        QVERIFY2(pbx.start(error), qPrintable(error));
        auto &registrar = pbx.registrar;
        auto &peer = pbx.peer;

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

        QVERIFY(pbx.writeConfiguration(sandbox.path("config"), QStringLiteral("media_encryption=zrtp\n"), {},
                                       QStringLiteral("[ui]\nlogs_enabled=1\n")));
        QScopedPointer<QProcess> program(sandbox.process({}));
        program->start();
        QVERIFY(program->waitForStarted());
        QByteArray output;
        QVERIFY2(pbx.waitForText(program.get(), output, "registration state Ok"), output.constData());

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
