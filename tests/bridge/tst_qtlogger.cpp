/*
 * Checks how log lines are formatted, which stream they reach and how they pass between Qt,
 * QtLogger, LoggerModel and the SIP core's logging service. Console output is read by swapping the
 * file descriptors of stdout and stderr for temporary files, and signals are watched with spies.
 * The QtLogger instance and the logging service outlive a single test, so tests reset the switches
 * and log collection they change. LoggerModel is created locally and called directly, without the
 * application around it.
 */
#include "bridge/logger/LoggerModel.hpp"
#include "bridge/logger/QtLogger.hpp"
#include "talvio/factory.hh"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

namespace {
// Records what the SIP core's logging service reports.
class RecordingListener : public talvio::LoggingServiceListener {
public:
    struct Record {
        std::string domain;
        talvio::LogLevel level;
        std::string message;
    };
    void onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &, const std::string &domain,
                             talvio::LogLevel level, const std::string &message) override {
        records.push_back({domain, level, message});
    }
    // Kept in the order of the calls; the test reads it after the listener has been removed from
    // the service.
    std::vector<Record> records;
};

// Captures what is written to a C stream (through its file descriptor) while alive.
class StreamCapture {
public:
    explicit StreamCapture(FILE *stream) : mStream(stream) {
        // Text still buffered from before belongs to the real stream; unflushed, it would end up
        // in the capture.
        std::fflush(mStream);
        mFile.open();
        mFd = fileno(mStream);
        // This duplicate is the only way back to the original target once dup2 has replaced the
        // descriptor.
        mSaved = ::dup(mFd);
        ::dup2(mFile.handle(), mFd);
    }
    // Restores the stream even when a failing check leaves the test before finish() is called.
    ~StreamCapture() { finish(); }
    // Ends the capture and returns its text. mSaved doubles as the "still capturing" flag, so a
    // further call, such as the one from the destructor, leaves the descriptors alone and returns
    // the kept text.
    QString finish() {
        if (mSaved >= 0) {
            // Has to come before the descriptor is switched back, or buffered text would go to the
            // real stream and be missing from the result.
            std::fflush(mStream);
            ::dup2(mSaved, mFd);
            ::close(mSaved);
            mSaved = -1;
            // The duplicated descriptor shares its file offset with mFile, so after writing the
            // position is at the end and reading would find nothing.
            mFile.seek(0);
            mText = QString::fromLocal8Bit(mFile.readAll());
        }
        return mText;
    }

private:
    FILE *mStream;
    QTemporaryFile mFile;
    int mFd = -1;
    int mSaved = -1;
    QString mText;
};

// The milliseconds follow a colon, not a dot, as in "09:05:07:042".
const QString Stamp = QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}");

// Calls the handler directly with an empty context, so the tests do not depend on which message
// handler is installed in Qt.
void send(QtMsgType type, const QString &text) { QtLogger::handleMessage(type, QMessageLogContext(), text); }
} // namespace

class TestQtLogger : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so verbose mode left on by
    // one does not reach the next.
    void init() { QtLogger::enableVerbose(false); }

    void lineFormat_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("debug") << 1 << "DEBUG"
                               << "hello";
        QTest::newRow("trace") << 2 << "TRACE"
                               << "hello";
        // The percent signs and "%1" show that the text is neither used as a format string nor
        // searched for placeholders.
        QTest::newRow("message") << 4 << "MESSAGE"
                                 << "a % b %1 %2";
        QTest::newRow("warning") << 8 << "WARNING"
                                 << "w";
        QTest::newRow("error") << 16 << "ERROR"
                               << "e";
        QTest::newRow("fatal") << 32 << "FATAL"
                               << "f";
        // 3 combines the bits of 1 and 2 and has no name of its own. The name stays empty while
        // its surrounding spaces remain, so the line ends in "[sip]  odd" with two spaces.
        QTest::newRow("not a single bit") << 3 << ""
                                          << "odd";
        QTest::newRow("empty message") << 4 << "MESSAGE"
                                       << "";
    }
    void lineFormat() {
        QFETCH(int, level);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Levels from 8 (warning) upwards go to stderr, lower ones to stdout, the unnamed 3 among
        // them.
        const bool toStderr = level >= 8;
        StreamCapture out(stdout);
        StreamCapture err(stderr);
        QString text;
        QtLogger::printLine(text, "sip", talvio::LogLevel(level), message.toStdString());
        // Both captures end before the first comparison, because a failure report of Qt Test
        // itself goes to stdout by default and would be swallowed.
        const QString printedOut = out.finish();
        const QString printedErr = err.finish();
        QCOMPARE(text, message);
        const QString printed = toStderr ? printedErr : printedOut;
        QVERIFY((toStderr ? printedOut : printedErr).isEmpty());
        // Name and message are escaped so that their characters match literally; the anchors rule
        // out anything printed around the one line.
        const QRegularExpression line("^ " + Stamp + " \\[sip\\] " + QRegularExpression::escape(name) + " " +
                                      QRegularExpression::escape(message) + "\n$");
        QVERIFY2(line.match(printed).hasMatch(), qPrintable(printed));
    }

    void messagesPrintedWhileNobodyListens() {
        // Before LoggerModel exists every message reaches the console, verbose or not.
        StreamCapture err(stderr);
        send(QtWarningMsg, "early warning");
        const QString printed = err.finish();
        QVERIFY2(QRegularExpression("^ " + Stamp + " \\[app\\] WARNING early warning\n$").match(printed).hasMatch(),
                 qPrintable(printed));
    }

    // The expected columns hold the level name looked for on each stream, and an empty one means
    // that stream stays silent. Info is printed as MESSAGE and critical as ERROR; without verbose
    // even a critical message prints nothing here.
    void levelFilteringOnceListened_data() {
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expectedOut");
        QTest::addColumn<QString>("expectedErr");
        QTest::newRow("quiet debug") << false << int(QtDebugMsg) << ""
                                     << "";
        QTest::newRow("quiet critical") << false << int(QtCriticalMsg) << ""
                                        << "";
        QTest::newRow("verbose info") << true << int(QtInfoMsg) << "MESSAGE"
                                      << "";
        QTest::newRow("verbose debug") << true << int(QtDebugMsg) << "DEBUG"
                                       << "";
        QTest::newRow("verbose warning") << true << int(QtWarningMsg) << ""
                                         << "WARNING";
        QTest::newRow("verbose critical") << true << int(QtCriticalMsg) << ""
                                          << "ERROR";
    }
    void levelFilteringOnceListened() {
        QFETCH(bool, verbose);
        QFETCH(int, type);
        QFETCH(QString, expectedOut);
        QFETCH(QString, expectedErr);
        // The spy is the listener of this test, which is why the quiet rows expect silence, unlike
        // messagesPrintedWhileNobodyListens.
        QSignalSpy received(QtLogger::getInstance(), &QtLogger::qtLogReceived);
        QtLogger::enableVerbose(verbose);
        StreamCapture out(stdout);
        StreamCapture err(stderr);
        send(QtMsgType(type), "text 50%");
        const QString printedOut = out.finish();
        const QString printedErr = err.finish();
        QtLogger::enableVerbose(false);
        // The message always goes on to the log files, unchanged.
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).value<QtMsgType>(), QtMsgType(type));
        QCOMPARE(received.at(0).at(1).toString(), QString("text 50%"));
        // Only the end of the line is compared, since the time stamp in front varies: "verbose
        // info" has to end in "[app] MESSAGE text 50%".
        if (expectedOut.isEmpty())
            QVERIFY2(printedOut.isEmpty(), qPrintable(printedOut));
        else
            QVERIFY(printedOut.endsWith("[app] " + expectedOut + " text 50%\n"));
        if (expectedErr.isEmpty())
            QVERIFY2(printedErr.isEmpty(), qPrintable(printedErr));
        else
            QVERIFY(printedErr.endsWith("[app] " + expectedErr + " text 50%\n"));
    }

    void switchesEmitRequests() {
        QtLogger *logger = QtLogger::getInstance();
        QVERIFY(logger);
        QSignalSpy verbose(logger, &QtLogger::requestVerboseEnabled);
        QSignalSpy qtOnly(logger, &QtLogger::requestQtOnlyEnabled);
        QtLogger::enableVerbose(true);
        QVERIFY(logger->isVerbose());
        QtLogger::enableQtOnly(true);
        QCOMPARE(verbose.count(), 1);
        QCOMPARE(verbose.at(0).at(0).toBool(), true);
        QCOMPARE(qtOnly.count(), 1);
        QCOMPARE(qtOnly.at(0).at(0).toBool(), true);
        QtLogger::enableVerbose(false);
        // init() resets the verbose switch only, so this one has to be put back here.
        QtLogger::enableQtOnly(false);
    }

    void loggerModelWritesQtMessagesIntoService_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("level");
        QTest::newRow("debug") << int(QtDebugMsg) << int(talvio::LogLevel::Debug);
        QTest::newRow("info") << int(QtInfoMsg) << int(talvio::LogLevel::Message);
        QTest::newRow("warning") << int(QtWarningMsg) << int(talvio::LogLevel::Warning);
        QTest::newRow("critical") << int(QtCriticalMsg) << int(talvio::LogLevel::Error);
        // 9 is no QtMsgType value; level 0 marks the row as one for which no record may be
        // written.
        QTest::newRow("unknown type") << 9 << 0;
    }
    void loggerModelWritesQtMessagesIntoService() {
        QFETCH(int, type);
        QFETCH(int, level);
        QTemporaryDir logs;
        auto service = talvio::LoggingService::get();
        QVERIFY(service);
        service->setLogCollectionPath(logs.path().toStdString());
        auto listener = std::make_shared<RecordingListener>();
        {
            // The listener joins after init() and leaves right after onQtLog, so lines logged
            // while the model starts or ends are not counted.
            LoggerModel model;
            model.init();
            service->addListener(listener);
            model.onQtLog(QtMsgType(type), "qt line");
            service->removeListener(listener);
            // Collection stops while the temporary folder still exists; it is deleted when the
            // function returns.
            service->enableLogCollection(talvio::LogCollectionState::Disabled);
        }
        if (level == 0) {
            QVERIFY(listener->records.empty());
            return;
        }
        QCOMPARE(int(listener->records.size()), 1);
        QCOMPARE(listener->records[0].domain, std::string("app"));
        QCOMPARE(int(listener->records[0].level), level);
        QCOMPARE(listener->records[0].message, std::string("qt line"));
    }

    // Log files hold personal data (addresses, names): a fresh installation writes none, and the stored switch
    // decides from the start on.
    void logFilesFollowTheStoredSwitch_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("written");
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("off") << QStringLiteral("logs_enabled=0\n") << false;
        QTest::newRow("on") << QStringLiteral("logs_enabled=1\n") << true;
    }
    void logFilesFollowTheStoredSwitch() {
        QFETCH(QString, section);
        QFETCH(bool, written);
        QTemporaryDir logs;
        auto service = talvio::LoggingService::get();
        QVERIFY(service);
        // The service keeps its state between rows, so a row that expects no files has to start
        // from a disabled collection.
        service->enableLogCollection(talvio::LogCollectionState::Disabled);
        // The section lands under [ui], after the folder; for "absent" the logs_enabled key is
        // missing altogether. Passing both values to one arg() call keeps a percent sequence in
        // the path from being taken for a placeholder.
        const QString text = QStringLiteral("[ui]\nlogs_folder=%1\n%2").arg(logs.path(), section);
        auto config = talvio::Factory::get()->createConfigFromString(text.toStdString());
        {
            LoggerModel model;
            model.init();
            // init() alone must not turn collection on: nothing may reach a file before the stored
            // switch has been read.
            QCOMPARE(int(service->logCollectionState()), int(talvio::LogCollectionState::Disabled));
            model.applyConfig(config);
            QCOMPARE(LoggerModel::logsEnabledIn(config), written);
            QCOMPARE(service->logCollectionState() == talvio::LogCollectionState::Enabled, written);
            model.onQtLog(QtWarningMsg, "a line with a caller's address");
            service->enableLogCollection(talvio::LogCollectionState::Disabled);
        }
        // The folder is known to the model only through logs_folder, so a file in it shows that
        // both the switch and the path were applied.
        QCOMPARE(!QDir(logs.path()).entryList(QDir::Files).isEmpty(), written);
    }

    // Four lines are sent and one gets through: "quiet" comes before verbose is on, "own line"
    // carries the "app" domain that onQtLog uses for Qt messages, and "qt only" comes after the
    // Qt-only switch.
    void loggerModelForwardsOnlyForeignDomainsInVerbose() {
        LoggerModel model;
        QSignalSpy forwarded(&model, &LoggerModel::talvioLogReceived);
        QSignalSpy verboseChanged(&model, &LoggerModel::verboseEnabledChanged);
        model.onListenerLog("sip", talvio::LogLevel::Message, "quiet");
        model.enableVerbose(true);
        // Repeating the same value must not emit the change signal again, hence the count of 1.
        model.enableVerbose(true);
        QCOMPARE(verboseChanged.count(), 1);
        model.onListenerLog("app", talvio::LogLevel::Message, "own line");
        model.onListenerLog("sip", talvio::LogLevel::Message, "shown");
        model.enableQtOnly(true);
        model.onListenerLog("sip", talvio::LogLevel::Message, "qt only");
        QCOMPARE(forwarded.count(), 1);
        QCOMPARE(forwarded.at(0).at(2).value<std::string>(), std::string("shown"));
        model.enableQtOnly(false);
    }
};

QTEST_GUILESS_MAIN(TestQtLogger)
#include "tst_qtlogger.moc"
