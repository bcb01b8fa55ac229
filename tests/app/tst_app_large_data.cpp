// A user's years of data in the program: the application object of this process starts on the large data set
// (tests/common/LargeDataSet.hpp: 10,000 contacts of a CardDAV book on a radicale of the test, or in the program's
// local book with BREVANE_DATA_SET_BOOK=local, 20,000 calls and 40,000 messages in the SIP core's database),
// registered at a kamailio of the test on 127.0.0.1 that answers its presence subscriptions 404. The SIP core answers
// the MESSAGEs of a peer from the registration on, while the program starts on that data; the contacts list and the
// call history are built and the program's memory then stays within a generous ceiling; no refused presence
// subscription is asked again within its back-off.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "calls/CallHistoryList.hpp"
#include "common/LargeDataSet.hpp"

#include "talvio/talvio.hh"

#include <QCollator>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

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
// The span from the first presence subscription over which none is asked again, in seconds, and the most of them that
// a fifth of a second may carry: the SIP core sends the friends' presence SUBSCRIBEs only while its last 2 s hold
// fewer than 6 requests, and one more for a registrar that logs a few of them late on a busy machine (8 at once, as
// many as may be unanswered, without the pace).
constexpr double RefusedSpanS = 35;
constexpr size_t MostSubscribesIn200Ms = 7;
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

    // The names of the contacts list's first rows, as it lists them.
    static QStringList contactNames(int rows) {
        QStringList names;
        auto window = app()->getMainWindow();
        auto list = window ? scene::visibleItem(window->contentItem(), QStringLiteral("contactsList")) : nullptr;
        auto model = list ? list->property("model").value<QObject *>() : nullptr;
        for (int i = 0; model && i < rows; ++i) {
            QVariant row;
            QMetaObject::invokeMethod(model, "getAt", Q_RETURN_ARG(QVariant, row), Q_ARG(int, i));
            auto gui = row.value<QObject *>();
            auto core = gui ? gui->property("core").value<QObject *>() : nullptr;
            names << (core ? core->property("fullName").toString() : QString());
        }
        return names;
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

    // The test runs as a user of a language runs the program (its ctest entry: LANG=de_DE.UTF-8), and the contacts
    // are listed in that language's order (the SIP core's search sorts by it and keeps the first ones), not by the
    // bytes of their names: the list's first rows are the book's first names in that order, as Qt's collator of that
    // language gives it, and in German they are the Latin names (the book has Korean, Chinese, Japanese, Greek,
    // Cyrillic, Arabic, Hebrew and Devanagari ones too).
    void contactsInTheLanguagesOrder() {
        const char *collate = std::setlocale(LC_COLLATE, nullptr);
        const QString locale = QString::fromLatin1(collate ? collate : "C");
        const QString language = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        QVERIFY2(
                language != QLatin1String("C") && language != QLatin1String("POSIX"),
                qPrintable(
                        QStringLiteral("the names are sorted by the locale %1, not by a user's language").arg(locale)));
        const QCollator collator{QLocale(language)};
        QStringList book;
        for (const auto &contact : data.contacts)
            book << contact.name;
        // Names the collation ties keep the order of their bytes.
        std::sort(book.begin(), book.end(), [&collator](const QString &a, const QString &b) {
            const int order = collator.compare(a, b);
            return order != 0 ? order < 0 : a.toUtf8() < b.toUtf8();
        });
        constexpr int Rows = 8;
        // Once the list has every contact of the book (it is filled as the SIP core hands them over).
        QTRY_COMPARE(contactNames(Rows), book.mid(0, Rows));
        if (language.startsWith(QLatin1String("de")))
            for (const QString &name : contactNames(Rows))
                QVERIFY2(name.at(0).script() == QChar::Script_Latin, qPrintable(name));
    }

    // The registrar answers every presence subscription 404: over a span longer than the retry of a failed request
    // (30 s), none is asked again, where every contact was asked again every 30 s; and they go out a few at a time,
    // not one per contact at once.
    void refusedSubscriptionsNotAskedAgain() {
        QTRY_VERIFY2(data.subscribes() > 0, "no presence subscription");
        const double first = data.registrar.subscribes().front().second;
        const auto now = [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; };
        while (now() < first + RefusedSpanS)
            QTest::qWait(250);
        const auto subscribes = data.registrar.subscribes();
        QHash<QString, int> perContact;
        size_t most = 0;
        for (size_t i = 0, j = 0; i < subscribes.size(); ++i) {
            ++perContact[subscribes[i].first];
            while (subscribes[i].second - subscribes[j].second > 0.2)
                ++j;
            most = std::max(most, i - j + 1);
        }
        QStringList again;
        for (auto it = perContact.cbegin(); it != perContact.cend(); ++it)
            if (it.value() > 1) again << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
        qInfo() << subscribes.size() << "SUBSCRIBEs to" << perContact.size() << "contacts in" << now() - first << "s,"
                << most << "within 200 ms";
        QVERIFY2(again.isEmpty(), qPrintable(QStringLiteral("%1 contacts asked again: ").arg(again.size()) +
                                             again.mid(0, 5).join(QStringLiteral(", "))));
        QVERIFY2(most <= MostSubscribesIn200Ms, qPrintable(QStringLiteral("%1 SUBSCRIBEs within 200 ms").arg(most)));
    }
};

// The application object is made as the program's main makes it, in folders of its own; the data set (the large one
// unless BREVANE_DATA_SET and BREVANE_DATA_SET_OPTIONS name another, talvio_dataset's --set and options; its contacts
// in the local book with BREVANE_DATA_SET_BOOK=local) and the registrar are made before its SIP core starts on them.
int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_large_data");
    AppLargeDataTest test;
    QString error;
    // Another set, or other figures, for a run of the program that asks for them (its ctest entry's environment).
    const QString set = qEnvironmentVariable("BREVANE_DATA_SET", QStringLiteral("large"));
    const QStringList more =
            qEnvironmentVariable("BREVANE_DATA_SET_OPTIONS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (qEnvironmentVariable("BREVANE_DATA_SET_BOOK") == QLatin1String("local"))
        test.data.book = largedata::DataSet::Book::Local;
    if (!test.data.make(sandbox.path("config") + QStringLiteral("/BrevanePBX"),
                        sandbox.path("data") + QStringLiteral("/BrevanePBX"), error, set, more))
        qFatal("%s", qPrintable(error));
    sandbox.startCore({}, true);
    return sandbox.run(test, argc, argv);
}

#include "tst_app_large_data.moc"
