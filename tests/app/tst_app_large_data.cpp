// A user's years of data in the program: the application object of this process starts on the large data set
// (tests/common/LargeDataSet.hpp: 10,000 contacts of a CardDAV book on a radicale of the test, 20,000 calls and
// 40,000 messages in the SIP core's database), registered at a kamailio of the test on 127.0.0.1 that answers its
// presence subscriptions 404. The SIP core answers the MESSAGEs of a peer from the registration on, while the program
// starts on that data; the contacts list and the call history are built and the program's memory then stays within a
// generous ceiling.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "calls/CallHistoryList.hpp"
#include "common/LargeDataSet.hpp"

#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

namespace {
// Resident memory of this process (the program's own), in MiB.
double residentMib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Generous: the program on the empty set takes a few hundred MiB; with the large set it must stay in the same range,
// far from the gigabytes that a list or a look-up made per pair of rows takes.
constexpr double ResidentCeilingMib = 1536;
// The span the memory is watched over once the lists are built.
constexpr int WatchedMs = 10000;
// MESSAGEs sent from the registration on, one a second, and the ceiling of each one's answer.
constexpr int MessagesSent = 20;
constexpr int AnswerCeilingMs = 10000;
} // namespace

class AppLargeDataTest : public QObject {
    Q_OBJECT

public:
    largedata::DataSet data;

private:
    static App *app() { return App::getInstance(); }

    // Rows of the contacts list of the main window (the page it opens on).
    static int contactRows() {
        auto window = app()->getMainWindow();
        if (!window) return 0;
        auto list = scene::visibleItem(window->contentItem(), QStringLiteral("contactsList"));
        return list ? list->property("count").toInt() : 0;
    }

    static int historyRows() {
        auto history = app()->getCallHistoryList();
        return history ? history->rowCount() : 0;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!data.contacts.isEmpty(), "no data set");
        qInfo().noquote() << data.summary << "in" << data.madeInMs << "ms";
        QTRY_VERIFY(app()->getMainWindow());
    }

    // From the registration on, while the program starts on its data, the SIP core answers each MESSAGE (one a
    // second, from a peer on a thread of its own through the registrar) as it does without data: within a ceiling
    // far above the fraction of a second it takes, far below the minutes of a core busy with every pair of rows.
    void messagesAnsweredFromRegistration() {
        QTRY_VERIFY2(data.registered(), "the program did not register");
        largedata::MessageProbe probe(data.registrar.port, data.accountAddress());
        QVERIFY(probe.start(MessagesSent, 1000));
        (void)QTest::qWaitFor([&]() { return probe.done(); }, MessagesSent * 1000 + AnswerCeilingMs + 5000);
        QStringList late;
        for (const auto &answer : probe.answers()) {
            if (answer.ms < 0)
                late << QStringLiteral("none");
            else if (answer.ms > AnswerCeilingMs || answer.status < 200 || answer.status >= 300)
                late << QStringLiteral("%1 after %2 ms").arg(answer.status).arg(answer.ms);
        }
        QVERIFY2(late.isEmpty(),
                 qPrintable(QStringLiteral("MESSAGEs not answered 2xx in time: ") + late.join(QStringLiteral(", "))));
    }

    // The contacts list and the call history built, the program's memory stays under the ceiling for a while.
    void memoryOnceListsBuilt() {
        QTRY_VERIFY2(contactRows() > 0, "the contacts list shows no contact");
        QTRY_VERIFY2(historyRows() > 0, "the call history shows no call");
        double peak = residentMib();
        QElapsedTimer watched;
        watched.start();
        while (watched.elapsed() < WatchedMs && peak < ResidentCeilingMib) {
            QTest::qWait(250);
            peak = std::max(peak, residentMib());
        }
        qInfo() << "resident memory, lists built:" << peak << "MiB at most over" << watched.elapsed() << "ms";
        QVERIFY2(peak < ResidentCeilingMib, qPrintable(QStringLiteral("%1 MiB resident").arg(peak)));
    }
};

// The application object is made as the program's main makes it, in folders of its own; the data set (the large one
// unless BREVANE_DATA_SET and BREVANE_DATA_SET_OPTIONS name another, talvio_dataset's --set and options) and the
// registrar are made before its SIP core starts on them.
int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_large_data");
    AppLargeDataTest test;
    QString error;
    // Another set, or other figures, for a run of the program that asks for them (its ctest entry's environment).
    const QString set = qEnvironmentVariable("BREVANE_DATA_SET", QStringLiteral("large"));
    const QStringList more =
            qEnvironmentVariable("BREVANE_DATA_SET_OPTIONS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!test.data.make(sandbox.path("config") + QStringLiteral("/BrevanePBX"),
                        sandbox.path("data") + QStringLiteral("/BrevanePBX"), error, set, more))
        qFatal("%s", qPrintable(error));
    sandbox.startCore({}, true);
    return sandbox.run(test, argc, argv);
}

#include "tst_app_large_data.moc"
