// A call going on when the program is killed (SIGKILL) is in the call history at the next start, cut off. The program
// itself (BrevanePBX, in folders of the test's own, registered at a kamailio on 127.0.0.1) calls a second SIP core
// there, which answers; once the program's database holds the call connected, the program is killed. The next start
// (the application object in a child process of the test, on the folders the killed program left) shows it in the
// calls tab as the user sees it: its row, to Bob, outgoing, at its start, "cut off" beside its time, and its details
// "Outgoing call, cut off".
#include "../view/SceneLookup.hpp"
#include "AppProcess.hpp"
#include "AppSandbox.hpp"
#include "PbxCallScene.hpp"
#include "app/App.hpp"

#include "talvio/talvio.hh"

#include <QDateTime>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cstdio>
#include <sqlite3.h>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
constexpr char FolderVariable[] = "BREVANE_CUT_OFF_FOLDER";
constexpr char PeerVariable[] = "BREVANE_CUT_OFF_PEER";
constexpr char PlacedVariable[] = "BREVANE_CUT_OFF_PLACED";
constexpr char ConnectedVariable[] = "BREVANE_CUT_OFF_CONNECTED";
// What the child prints once the calls tab has shown the call as it should.
constexpr char ShownMarker[] = "CUT-OFF-CALL-SHOWN";

QString environment(const char *name) { return qEnvironmentVariable(name); }
} // namespace

// The next start: the calls tab of the application object of this process, on the folders the killed program left.
class NextStart : public QObject {
    Q_OBJECT

    static QQuickWindow *window() { return App::getInstance()->getMainWindow(); }

    // The named tab of the main window's bar opened with a click, as the user opens it.
    static void openTab(const QString &label) {
        auto tabBar = item(window(), "mainTabBar", brevane::test::WaitCeilingMs);
        QVERIFY(tabBar);
        QQuickItem *button = nullptr;
        QTRY_VERIFY2((button = withText(tabBar, label)), qPrintable(label));
        QVERIFY(settled(button, brevane::test::WaitCeilingMs));
        click(window(), button);
        QVERIFY(settled(item(window(), "mainStackView", brevane::test::WaitCeilingMs), brevane::test::WaitCeilingMs));
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY(window());
        QTRY_VERIFY(App::getInstance()->getCoreStarted());
    }

    void callShownCutOff() {
        openTab(QStringLiteral("Calls"));
        if (QTest::currentTestFailed()) return;
        auto list = item(window(), "historyListView", brevane::test::WaitCeilingMs);
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QQuickItem *row = nullptr;
        QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0)) &&
                    row);
        auto entry = row->property("entry").value<QObject *>();
        QVERIFY(entry);
        QVERIFY(entry->property("cutOff").toBool());
        QVERIFY(entry->property("isOutgoing").toBool());
        QCOMPARE(entry->property("remoteAddress").toString(), environment(PeerVariable));
        // Its start: when it was placed, before it was answered.
        const qint64 start = entry->property("date").toDateTime().toSecsSinceEpoch();
        QVERIFY2(start >= environment(PlacedVariable).toLongLong() &&
                         start <= environment(ConnectedVariable).toLongLong(),
                 qPrintable(QString::number(start)));
        QCOMPARE(visibleItem(row, QStringLiteral("historyName"))->property("text").toString(), QStringLiteral("bob"));
        const QString date = visibleItem(row, QStringLiteral("historyDate"))->property("text").toString();
        QVERIFY2(date.endsWith(QLatin1String(", cut off")) && date.size() > 9, qPrintable(date));
        // The newest call's details, shown with the tab.
        auto label = item(window(), "statusLabel", brevane::test::WaitCeilingMs);
        QVERIFY(label);
        QTRY_COMPARE(label->property("text").toString(), QStringLiteral("Outgoing call, cut off"));
        std::printf("%s\n", ShownMarker);
        std::fflush(stdout);
    }
};

class CallCutOffTest : public QObject {
    Q_OBJECT

    // The killed program's folders, which the next start takes.
    AppSandbox mSandbox;

    QString path(const char *sub) const { return mSandbox.path(sub); }
    std::unique_ptr<QProcess> program(const QStringList &arguments) const {
        return std::unique_ptr<QProcess>(mSandbox.process(arguments));
    }
    // The status and "ongoing" mark of each row of the program's call history, as its database holds them now.
    QList<QPair<int, int>> storedRows() const {
        QList<QPair<int, int>> rows;
        sqlite3 *db = nullptr;
        const QByteArray file = (path("data") + QStringLiteral("/BrevanePBX/talvio.db")).toUtf8();
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *q = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT status, ongoing FROM call_logs", -1, &q, nullptr) == SQLITE_OK)
                while (sqlite3_step(q) == SQLITE_ROW)
                    rows << qMakePair(sqlite3_column_int(q, 0), sqlite3_column_int(q, 1));
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        return rows;
    }
    static void printTail(const QByteArray &output) {
        const QList<QByteArray> lines = output.split('\n');
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - 80); i < lines.size(); ++i)
            qWarning().noquote() << "child:" << QString::fromUtf8(lines.at(i));
    }

private Q_SLOTS:
    void shownCutOffAtTheNextStart() {
        QVERIFY(mSandbox.isValid());
        apptest::PbxCallScene pbx;
        QString error;
        QVERIFY2(pbx.start(error), qPrintable(error));
        auto &registrar = pbx.registrar;
        auto &peer = pbx.peer;

        QVERIFY(pbx.writeConfiguration(path("config")));
        auto killed = program({});
        killed->start();
        QVERIFY(killed->waitForStarted());
        QByteArray output;
        QVERIFY2(pbx.waitForText(killed.get(), output, "registration state Ok"), output.right(3000).constData());

        // The call, asked as a link is (a second start hands it over), answered by the peer.
        const qint64 placed = QDateTime::currentSecsSinceEpoch();
        auto link = program({registrar.aor(QStringLiteral("bob"))});
        link->start();
        QVERIFY(link->waitForFinished(brevane::test::WaitCeilingMs));
        auto call = peer.incoming();
        QVERIFY2(call, (output += killed->readAll()).right(3000).constData());
        QCOMPARE(call->accept(), 0);
        QTRY_VERIFY(call->getState() == talvio::Call::State::StreamsRunning);
        const qint64 connected = QDateTime::currentSecsSinceEpoch();
        // Connected in the program's history (status Success, still going on): killed then.
        QTRY_COMPARE(storedRows(), (QList<QPair<int, int>>{{0, 1}}));
        QVERIFY(killed->state() == QProcess::Running);
        killed->kill();
        QVERIFY(killed->waitForFinished(brevane::test::WaitCeilingMs));
        QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
        QCOMPARE(call->terminate(), 0);
        QTRY_VERIFY(call->getState() == talvio::Call::State::Released);

        // The next start.
        std::unique_ptr<QProcess> next(new QProcess);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(FolderVariable), mSandbox.root());
        env.insert(QString::fromLatin1(PeerVariable), registrar.aor(QStringLiteral("bob")));
        env.insert(QString::fromLatin1(PlacedVariable), QString::number(placed));
        env.insert(QString::fromLatin1(ConnectedVariable), QString::number(connected));
        next->setProcessEnvironment(env);
        next->setProgram(QCoreApplication::applicationFilePath());
        next->setProcessChannelMode(QProcess::MergedChannels);
        next->start();
        QVERIFY(next->waitForStarted());
        const bool ended = QTest::qWaitFor([&]() { return next->state() == QProcess::NotRunning; }, 120000);
        if (!ended) next->kill();
        next->waitForFinished();
        const QByteArray shown = next->readAll();
        const bool passed = ended && next->exitStatus() == QProcess::NormalExit && next->exitCode() == 0 &&
                            shown.contains(ShownMarker);
        if (!passed) printTail(shown);
        QVERIFY(passed);
        // The start took the row as cut off, for good.
        QCOMPARE(storedRows(), (QList<QPair<int, int>>{{0, 2}}));
        peer.stop();
    }
};

int main(int argc, char *argv[]) {
    const QString folder = environment(FolderVariable);
    if (folder.isEmpty()) {
        QCoreApplication application(argc, argv);
        CallCutOffTest test;
        return QTest::qExec(&test, argc, argv);
    }
    apptest::AppSandbox sandbox(argc, argv, "tst_app_call_cut_off", folder, false);
    sandbox.startCore({}, true);
    NextStart next;
    return sandbox.run(next, 1, argv);
}

#include "tst_app_call_cut_off.moc"
