/*
 * Checks the shared logging service and the rotating files that Core collects from it. The first
 * test attaches a recorder and looks at which calls pass the level filter; the second logs into a
 * temporary folder and examines the files. Both use the same service instance, and Qt Test runs
 * the slots in declared order, so the domain set by the first test is still in force in the
 * second.
 */
#include "talvio/core.hh"
#include "talvio/logging.hh"

#include <QtTest>
#include <thread>

using namespace talvio;

namespace {
struct LogRecorder : LoggingServiceListener {
    struct Record {
        std::string domain;
        LogLevel level;
        std::string message;
    };
    std::vector<Record> records;
    bool logFromCallback = false;
    void onLogMessageWritten(const std::shared_ptr<LoggingService> &service, const std::string &domain, LogLevel level,
                             const std::string &message) override {
        // The record is stored before the nested call, so the message that caused the callback is
        // counted either way. If the service called back for the nested warning too, this would
        // recurse without end.
        records.push_back({domain, level, message});
        if (logFromCallback) service->warning("written from the callback");
    }
};
} // namespace

class TalvioLoggingTest : public QObject {
    Q_OBJECT
private slots:
    void levelsDomainAndListeners();
    void rotatingFiles();
};

void TalvioLoggingTest::levelsDomainAndListeners() {
    auto service = LoggingService::get();
    QVERIFY(service);
    QCOMPARE(service, LoggingService::get());
    auto recorder = std::make_shared<LogRecorder>();
    service->addListener(recorder);
    service->setDomain("app");

    service->setLogLevel(LogLevel::Warning);
    service->debug("d");
    service->message("m");
    service->warning("w");
    service->error("e");
    QCOMPARE(recorder->records.size(), size_t(2));
    QCOMPARE(recorder->records[0].domain, std::string("app"));
    QCOMPARE(recorder->records[0].level, LogLevel::Warning);
    QCOMPARE(recorder->records[1].message, std::string("e"));

    recorder->records.clear();
    // A mask picks levels singly rather than by threshold: error is dropped here although debug
    // passes.
    service->setLogLevelMask(unsigned(LogLevel::Debug) | unsigned(LogLevel::Fatal));
    service->debug("d");
    service->error("e");
    service->fatal("f");
    service->log("sip-stack", LogLevel::Debug, "other domain");
    QCOMPARE(recorder->records.size(), size_t(3));
    QCOMPARE(recorder->records[2].domain, std::string("sip-stack"));

    // A listener that logs from its callback is not called again for its own record.
    recorder->records.clear();
    recorder->logFromCallback = true;
    // At Debug the nested warning would pass the filter, so a count of one shows that it was
    // withheld from the listener, not filtered out.
    service->setLogLevel(LogLevel::Debug);
    service->message("once");
    QCOMPARE(recorder->records.size(), size_t(1));
    recorder->logFromCallback = false;

    service->removeListener(recorder);
    service->message("not seen");
    QCOMPARE(recorder->records.size(), size_t(1));
}

void TalvioLoggingTest::rotatingFiles() {
    QTemporaryDir dir;
    Core::setLogCollectionPath(dir.path().toStdString());
    Core::setLogCollectionPrefix("Brevane");
    Core::setLogCollectionPrefix("../escape"); // a prefix that leaves the folder is refused
    QCOMPARE(Core::getLogCollectionPrefix(), std::string("Brevane"));
    QCOMPARE(Core::getLogCollectionMaxFileSize(), uint64_t(52428800));
    Core::setLogCollectionMaxFileSize(1000);
    Core::enableLogCollection(LogCollectionState::Enabled);
    auto service = LoggingService::get();
    service->setLogLevel(LogLevel::Message);
    // The texts alone come to 10 * 46 + 90 * 47 = 4690 bytes, more than three files of 1000 bytes
    // can hold, so the oldest lines have to be dropped.
    for (int i = 0; i < 100; ++i)
        service->message("line " + std::to_string(i) + std::string(40, 'x'));
    service->debug("below the level, not written");

    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"Brevane.log", "Brevane1.log", "Brevane2.log"}));
    for (const QString &name : files)
        QVERIFY(QFileInfo(dir.filePath(name)).size() <= 1000);
    QFile current(dir.filePath("Brevane.log"));
    QVERIFY(current.open(QIODevice::ReadOnly));
    const QByteArray text = current.readAll();
    // The "app" part is the domain left by levelsDomainAndListeners().
    QVERIFY(text.contains("app-message-line 99"));
    QVERIFY(!text.contains("below the level"));

    Core::resetLogCollection();
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    Core::enableLogCollection(LogCollectionState::Disabled);
    service->message("not written");
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TalvioLoggingTest)
#include "tst_talvio_logging.moc"
