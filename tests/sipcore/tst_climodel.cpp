/*
 * Runs command texts and link addresses through CliModel on a real SIP core and judges them by the
 * log lines, the signals and the number of commands still held. Work on the models is posted to
 * the SIP-core thread with a blocking call, and the results are then read in the test thread. The
 * tests share one core, one CliModel and the static call handler and queue lifetime, so a test
 * that changes a static setting puts it back. Qt Test runs the slots in the order they are
 * declared, and that order matters: the first test needs a core that has not started and starts it
 * for those after it.
 */
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/QueuedSignalSpy.hpp"

#include "calls/CallUtils.hpp"
#include "sipcore/CliModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

using coretest::MessageLog;

// The command grammar: command words, arguments, quoting, URI schemes, refusals, run against a real SIP core.
class TestCliModel : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    // CoreModel and CliModel live in this thread. Its event loop has to run for as long as work is
    // posted to it, and it has to end before this object is destroyed, since Qt aborts when a
    // running QThread is deleted.
    QThread mSipThread;
    std::shared_ptr<CoreModel> mCoreModel;
    std::shared_ptr<CliModel> mCli;

    // The function runs in mCoreModel's thread while the caller sleeps until it returns. Lambdas
    // may therefore capture locals by reference, and what they wrote can be read right after the
    // call. Calling it from the SIP-core thread itself would deadlock, and it needs mCoreModel set
    // and the thread's event loop running.
    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mCoreModel.get(), function, Qt::BlockingQueuedConnection);
    }

private Q_SLOTS:
    // The configuration is written before the model is created on its path. The core is
    // deliberately left unstarted here, because commandsWaitForTheCore needs commands that cannot
    // run yet and calls start() itself.
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, "[sip]\nbind_address=127.0.0.1\n"));
        mSipThread.start();
        mCoreModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        mCli = CliModel::getInstance();
        // runOnSipThread picks its thread from mCoreModel, yet the lambdas also call mCli
        // directly. That is right only if both objects belong to the same thread.
        QCOMPARE(mCli->thread(), &mSipThread);
        // The program's own call request, as the application installs it.
        CliModel::setCallHandler([](const QString &sipAddress) { CallUtils::createCall(sipAddress); });
        MessageLog::install();
    }

    // The order matters: the queue is cleared and the core stopped while the event loop still
    // takes blocking calls. After quit() such a call would find no loop to run it and would wait
    // for ever. The test's references to the models are dropped before the thread ends.
    void cleanupTestCase() {
        MessageLog::uninstall();
        runOnSipThread([this]() {
            mCli->clearQueue();
            mCoreModel->stop();
        });
        mCli.reset();
        mCoreModel.reset();
        mSipThread.quit();
        // The wait is bounded, so a thread that does not finish within 10 seconds is reported as a
        // failed check.
        QVERIFY(mSipThread.wait(10000));
    }

    // Before the core is on, commands wait for it, and clearing the queue (the user refused a provisioning address)
    // leaves a command that waits alone: the call and a fetch-config forwarded by another instance both run once the
    // core is on, the fetch-config asking the user.
    void commandsWaitForTheCore() {
        // Created before any command is given, so a request emitted while start() is still running
        // is counted too.
        coretest::QueuedSignalSpy fetchSpy(mCoreModel.get(), &CoreModel::requestFetchConfig);
        runOnSipThread([this]() {
            mCli->executeCommand("call sip-address=sip:bob@127.0.0.1", CliModel::CommandSource::LocalCommandLine);
        });
        QCOMPARE(mCli->getWaitingCommandCount(), 1);
        runOnSipThread([this]() { mCli->clearQueue(); });
        QCOMPARE(mCli->getWaitingCommandCount(), 1);
        runOnSipThread([this]() {
            mCli->executeCommand("fetch-config=https://prov.example/c.xml", CliModel::CommandSource::Forwarded);
        });
        QCOMPARE(mCli->getWaitingCommandCount(), 2);
        // Drops what was logged so far: the call line looked for below must come from the run
        // after the start.
        MessageLog::take();

        bool started = false;
        runOnSipThread([&]() { started = mCoreModel->start(); });
        QVERIFY(started);
        // The request crosses from the SIP-core thread, so it may not be here yet when start()
        // returns. QTRY_COMPARE keeps processing this thread's events while it waits.
        QTRY_COMPARE(fetchSpy.count(), 1);
        QCOMPARE(fetchSpy.at(0).at(0).toString(), QString("https://prov.example/c.xml"));
        // The second argument tells whether the user is asked first. It is true because the
        // command was forwarded; the same command from the own command line gives false in the
        // grammar rows.
        QCOMPARE(fetchSpy.at(0).at(1).toBool(), true);
        // The call goes through this thread (the windows' own call request), then to the SIP-core thread.
        QStringList log;
        // The macro evaluates its condition again and again. Adding to log keeps the lines of
        // earlier rounds, so a match that an earlier take() returned still counts at the last
        // check.
        QTRY_VERIFY_WITH_TIMEOUT(MessageLog::contains(log += MessageLog::take(), "create call with sip:bob@127.0.0.1"),
                                 10000);
        QCOMPARE(mCli->getWaitingCommandCount(), 0);
    }

    // Without the program's call request installed, a "call" is refused with a warning, and no call is made.
    void callWithoutHandlerIsRefused() {
        // The handler is static, not part of mCli, so an empty function here takes it away for the
        // whole process until it is set again at the end of the test.
        CliModel::setCallHandler({});
        MessageLog::take();
        runOnSipThread([this]() {
            mCli->executeCommand("call sip-address=sip:carol@127.0.0.1", CliModel::CommandSource::LocalCommandLine);
        });
        QStringList log;
        QTRY_VERIFY(MessageLog::contains(log += MessageLog::take(),
                                         "No call handler is installed: the call to sip:carol@127.0.0.1 is not made"));
        // A call request posted to this thread would run now. Without this step, the check below
        // could pass only because the request was still pending.
        QCoreApplication::processEvents();
        QVERIFY(!MessageLog::contains(log += MessageLog::take(), "create call with sip:carol@127.0.0.1"));
        CliModel::setCallHandler([](const QString &sipAddress) { CallUtils::createCall(sipAddress); });
    }

    // Each row gives a text and its source, then what grammar() must observe: texts that must and
    // must not be in the log, the number of showMainWindow signals, the fetch-config request and
    // the queue size.
    void grammar_data() {
        QTest::addColumn<QString>("text");
        // The enumerator travels as an int and is cast back to CommandSource in grammar().
        QTest::addColumn<int>("source");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<QStringList>("forbiddenLog");
        QTest::addColumn<int>("shows");
        QTest::addColumn<QString>("fetchPath"); // empty: no fetch-config request
        QTest::addColumn<bool>("askForConfirmation");
        // Entries left in the queue after the command. A value of -1 means that the size is not
        // checked for this row.
        QTest::addColumn<int>("queuedAfter");

        const int local = int(CliModel::CommandSource::LocalCommandLine);
        const int forwarded = int(CliModel::CommandSource::Forwarded);
        const int uri = int(CliModel::CommandSource::Uri);
        // The log text that shows a call request to bob was made. Rows that must place a call
        // expect it; rows that must not usually forbid its beginning, "create call with".
        const QString cannotCall = "create call with sip:bob@127.0.0.1";
        const QString prov = "https://prov.example/c.xml";

        QTest::newRow("show") << "show" << local << QStringList{"Execute show"} << QStringList{} << 1 << "" << false
                              << 0;
        // Leading blanks and letter case make no difference to the command word.
        QTest::newRow("show, upper case")
                << "  SHOW" << local << QStringList{"Execute show"} << QStringList{} << 1 << "" << false << 0;
        // The encoded text must act just as the plain word does: the same log line and one window
        // shown.
        QTest::newRow("show, Base64") << "c2hvdw==" << forwarded << QStringList{"Execute show"} << QStringList{} << 1
                                      << "" << false << 0;
        QTest::newRow("unknown command") << "dance" << local << QStringList{"This command doesn't exist: `dance`."}
                                         << QStringList{} << 0 << "" << false << -1;
        QTest::newRow("fetch-config=url, own command line")
                << "fetch-config=" + prov << local << QStringList{"Execute fetch-config with arg " + prov}
                << QStringList{"Fetch config has no url"} << 0 << prov << false << 0;
        // The text is the same as in the row before and only the source differs: a forwarded
        // command has the user asked, one from the own command line does not.
        QTest::newRow("fetch-config=url, forwarded")
                << "fetch-config=" + prov << forwarded << QStringList{} << QStringList{} << 0 << prov << true << 0;
        QTest::newRow("fetch-config url after a blank")
                << "fetch-config " + prov << local << QStringList{} << QStringList{} << 0 << prov << false << 0;
        // Quotes hold a value with blanks together and are not part of it: the requested address
        // has the blank but no quotes.
        QTest::newRow("fetch-config=path with blanks")
                << "fetch-config=\"https://prov.example/my config.xml\"" << local << QStringList{} << QStringList{} << 0
                << "https://prov.example/my config.xml" << false << 0;
        QTest::newRow("prefixed fetch-config") << "brevanepbx-fetch-config=" + prov << local << QStringList{}
                                               << QStringList{} << 0 << prov << false << 0;
        // A provisioning address's query may hold a token: the log names the address without it, whatever the way
        // the address came (the command, or a link's argument).
        const QString withToken = prov + "?device=desk-7&token=cli-s3cret-61";
        // Only the log loses the query. The signal must carry the whole address, or the fetch
        // would go out without its token, so fetchPath is withToken while the expected log line
        // ends with the bare address.
        QTest::newRow("fetch-config with a token")
                << "fetch-config=" + withToken << local << QStringList{"Execute fetch-config with arg " + prov}
                << QStringList{"cli-s3cret-61", "desk-7"} << 0 << withToken << false << 0;
        QTest::newRow("fetch-config with a token, by a link")
                << "brevanepbx-config:fetch-config=" + withToken << uri
                << QStringList{"Execute fetch-config with arg " + prov} << QStringList{"cli-s3cret-61", "desk-7"} << 1
                << withToken << true << 0;
        // A link carries the address percent-encoded: its own query ("?", "&", "=" encoded) stays the address's.
        QTest::newRow("fetch-config with a token, by a percent-encoded link argument")
                << "sip-brevanepbx:?brevanepbx-fetch-config=" + QString::fromLatin1(QUrl::toPercentEncoding(withToken))
                << uri << QStringList{"Execute fetch-config with arg " + prov} << QStringList{"cli-s3cret-61", "desk-7"}
                << 0 << withToken << true << 1;
        // Encoding turns "?device=desk-7&token=" into "%3Fdevice%3Ddesk-7%26token%3D", so the link
        // has one argument; a bare "&" would begin a second one. The request is made at once and
        // one entry stays queued, because grammar() does not call processQueuedCommand().
        QTest::newRow("fetch-config with a token, by a percent-encoded argument of an address")
                << "sip-brevanepbx:bob@127.0.0.1?brevanepbx-fetch-config=" +
                           QString::fromLatin1(QUrl::toPercentEncoding(withToken))
                << uri << QStringList{"Execute fetch-config with arg " + prov} << QStringList{"cli-s3cret-61", "desk-7"}
                << 0 << withToken << true << 1;
        // The refusal is complete: no request, no queued entry, and even the log line that names
        // the address leaves its argument out.
        QTest::newRow("sip uri asking for fetch-config, with a token")
                << "sip:bob@127.0.0.1?brevanepbx-fetch-config=" +
                           QString::fromLatin1(QUrl::toPercentEncoding(withToken))
                << uri
                << QStringList{"Refused `sip:bob@127.0.0.1`: a sip or sips address cannot ask for `fetch-config`."}
                << QStringList{"cli-s3cret-61", "desk-7"} << 0 << "" << false << 0;
        QTest::newRow("unsupported scheme with a token")
                << "http://evil.example/x?token=cli-s3cret-61" << uri
                << QStringList{"Not a valid URI: `http://evil.example/x` Unsupported scheme: `http`."}
                << QStringList{"cli-s3cret-61"} << 0 << "" << false << 0;
        QTest::newRow("fetch-config without url")
                << "fetch-config" << local << QStringList{"Fetch config has no url to process, return"} << QStringList{}
                << 0 << "" << false << 0;
        QTest::newRow("call sip-address=") << "call sip-address=sip:bob@127.0.0.1" << local << QStringList{cannotCall}
                                           << QStringList{"Missing argument"} << 0 << "" << false << 0;
        // The quoted form and the form with a blank in the next row must place the same call as
        // "sip-address=" does.
        QTest::newRow("call, quoted address")
                << "call sip-address=\"sip:bob@127.0.0.1\"" << local << QStringList{cannotCall}
                << QStringList{"Missing argument"} << 0 << "" << false << 0;
        QTest::newRow("call, address after a blank")
                << "call sip-address sip:bob@127.0.0.1" << local << QStringList{cannotCall}
                << QStringList{"Missing argument"} << 0 << "" << false << 0;
        QTest::newRow("call without address")
                << "call" << local << QStringList{"Missing argument for command: 'call' (sip-address)."}
                << QStringList{"create call with"} << 0 << "" << false << 0;
        // An empty quoted value counts as a missing one, so the message is the same as with no
        // argument at all.
        QTest::newRow("call with empty address") << "call sip-address=\"\"" << local
                                                 << QStringList{"Missing argument for command: 'call' (sip-address)."}
                                                 << QStringList{"create call with"} << 0 << "" << false << 0;
        QTest::newRow("use-sips") << "use-sips" << local << QStringList{"Execute use-sips"} << QStringList{} << 0 << ""
                                  << false << 0;
        // There is no call during these rows, so "Cannot find a call" proves that the command was
        // let through and really looked for one. "Refused" would mean that it was stopped before
        // that.
        QTest::newRow("accept, own command line") << "accept" << local << QStringList{"Cannot find a call to accept."}
                                                  << QStringList{"Refused"} << 0 << "" << false << 0;
        QTest::newRow("decline, forwarded") << "decline" << forwarded << QStringList{"Cannot find a call to decline."}
                                            << QStringList{"Refused"} << 0 << "" << false << 0;
        // With "*" no single call is looked for, so having none is not reported, unlike in the
        // next row, which names an address.
        QTest::newRow("bye *") << "bye sip-address=*" << local << QStringList{"Execute bye"}
                               << QStringList{"Refused", "Cannot find a call to bye."} << 0 << "" << false << 0;
        QTest::newRow("bye, no call") << "bye sip-address=sip:nobody@127.0.0.1" << local
                                      << QStringList{"Cannot find a call to bye."} << QStringList{} << 0 << "" << false
                                      << 0;

        // A plain sip or sips link is no cause for a warning; one that carries an argument is told, once, that it is
        // not taken.
        const QStringList argumentWarnings{"This scheme does not support arguments",
                                           "sip and sips scheme does not take arguments"};
        QTest::newRow("sip uri") << "sip:bob@127.0.0.1" << uri << QStringList{cannotCall} << argumentWarnings << 0 << ""
                                 << false << 0;
        // An address given on the command line without a command word is handled as a link, as the
        // "Using scheme sip" line shows.
        QTest::newRow("sip uri from the command line")
                << "sip:bob@127.0.0.1" << local << QStringList{"Using scheme sip", cannotCall} << argumentWarnings << 0
                << "" << false << 0;
        QTest::newRow("sips uri") << "sips:bob@127.0.0.1" << uri << QStringList{"Using scheme sips", "Execute call"}
                                  << argumentWarnings << 0 << "" << false << 0;
        QTest::newRow("sip uri carrying an argument")
                << "sip:bob@127.0.0.1?sip-address=sip%3Aalice%40127.0.0.1" << uri
                << QStringList{"sip and sips scheme does not take arguments", cannotCall}
                << QStringList{"This scheme does not support arguments", "alice"} << 0 << "" << false << 0;
        // An action that is not taken must not fall back to the default of a plain address, which
        // is to call it. In the next row the action asked for is the call itself, so the call is
        // placed.
        QTest::newRow("sip uri asking for bye places no call")
                << "sip:bob@127.0.0.1?brevanepbx-action=bye" << local
                << QStringList{"sip and sips scheme does not take arguments", "Refused"}
                << QStringList{"create call with"} << 0 << "" << false << 0;
        QTest::newRow("sip uri asking for a call")
                << "sip:bob@127.0.0.1?brevanepbx-action=call" << uri << QStringList{cannotCall}
                << QStringList{"Refused"} << 0 << "" << false << 0;
        // The source is the own command line and "bye" is still refused: what counts is that the
        // text is a link. As a plain command, "bye" is carried out.
        QTest::newRow("uri bye refused") << "sip-brevanepbx:bob@127.0.0.1?brevanepbx-action=bye" << local
                                         << QStringList{"Refused `bye` from a URI"}
                                         << QStringList{"Cannot find a call", "create call with"} << 0 << "" << false
                                         << 0;
        QTest::newRow("uri accept refused")
                << "sip-brevanepbx:bob@127.0.0.1?brevanepbx-action=accept" << uri
                << QStringList{"Refused `accept` from a URI"} << QStringList{"Cannot find a call", "create call with"}
                << 0 << "" << false << 0;
        QTest::newRow("uri decline refused")
                << "brevanepbx-sip:bob@127.0.0.1?brevanepbx-action=decline" << uri
                << QStringList{"Refused `decline` from a URI"} << QStringList{"Cannot find a call", "create call with"}
                << 0 << "" << false << 0;
        // The name of a parameter is read as a command too, so "accept" is refused here just as it
        // is when given as an action. One entry stays in the queue.
        QTest::newRow("uri parameter naming accept")
                << "sip-brevanepbx:bob@127.0.0.1?accept=1" << uri << QStringList{"Refused `accept` from a URI"}
                << QStringList{"Cannot find a call"} << 0 << "" << false << 1;
        QTest::newRow("sip-brevanepbx call") << "sip-brevanepbx:bob@127.0.0.1" << uri << QStringList{cannotCall}
                                             << QStringList{"deprecated"} << 0 << "" << false << 0;
        QTest::newRow("brevanepbx-sip call") << "brevanepbx-sip:bob@127.0.0.1" << uri << QStringList{cannotCall}
                                             << QStringList{} << 0 << "" << false << 0;
        QTest::newRow("callto") << "callto:bob@127.0.0.1" << uri << QStringList{"Using scheme callto", cannotCall}
                                << QStringList{} << 0 << "" << false << 0;
        QTest::newRow("tel") << "tel:+3312345" << uri << QStringList{"Using scheme tel"}
                             << QStringList{"Not a valid URI"} << 0 << "" << false << 0;
        // A deprecated scheme still works: the warning is logged and the call is placed all the
        // same.
        QTest::newRow("deprecated sips-brevanepbx")
                << "sips-brevanepbx:bob@127.0.0.1" << uri
                << QStringList{"sips-brevanepbx is deprecated. It will be removed in a further version. Use "
                               "sip-brevanepbx instead.",
                               cannotCall}
                << QStringList{} << 0 << "" << false << 0;
        // The requested address is the link with its scheme replaced by https. The user is asked
        // although the source is the own command line, because the text is a link.
        QTest::newRow("config uri asks")
                << "brevanepbx-config://prov.example/c.xml" << local
                << QStringList{"brevanepbx-config is deprecated and will be removed in a further version. Please use "
                               "sip-brevanepbx with brevanepbx-fetch-config as an argument."}
                << QStringList{} << 1 << prov << true << 0;
        QTest::newRow("config uri with fetch-config argument")
                << "brevanepbx-config:fetch-config=" + prov << uri
                << QStringList{"\"fetch-config\" argument is deprecated"} << QStringList{} << 1 << prov << true << 0;
        QTest::newRow("unsupported scheme")
                << "http://evil.example/x" << uri
                << QStringList{"Not a valid URI: `http://evil.example/x` Unsupported scheme: `http`."}
                << QStringList{"Execute"} << 0 << "" << false << 0;
        // Only the two call commands are ruled out; the queue size is left open with -1.
        QTest::newRow("uri without method") << "sip-brevanepbx:?" << uri << QStringList{}
                                            << QStringList{"Execute accept", "Execute bye"} << 0 << "" << false << -1;
    }

    // Runs one row against the shared core and lets both threads finish their part before anything
    // is checked, so that missing log lines and signals are truly missing and not just late.
    void grammar() {
        QFETCH(QString, text);
        QFETCH(int, source);
        QFETCH(QStringList, expectedLog);
        QFETCH(QStringList, forbiddenLog);
        QFETCH(int, shows);
        QFETCH(QString, fetchPath);
        QFETCH(bool, askForConfirmation);
        QFETCH(int, queuedAfter);

        // Rows may leave entries queued, and queuedAfter must count only those of this row.
        runOnSipThread([this]() { mCli->clearQueue(); });
        coretest::QueuedSignalSpy showSpy(mCli.get(), &CliModel::showMainWindow);
        coretest::QueuedSignalSpy fetchSpy(mCoreModel.get(), &CoreModel::requestFetchConfig);
        MessageLog::take();
        runOnSipThread([&]() { mCli->executeCommand(text, CliModel::CommandSource(source)); });
        // A call goes through the GUI thread (the windows' own call request), then to the SIP-core thread.
        QCoreApplication::sendPostedEvents();
        // An empty call used as a barrier. Events of equal priority are handled in the order they
        // were posted, so when this returns, the work that the call request has just posted to the
        // SIP-core thread is done and its log lines can be taken.
        runOnSipThread([]() {});
        const QStringList log = MessageLog::take();
        for (const QString &line : expectedLog)
            QVERIFY2(MessageLog::contains(log, line), qPrintable("missing log line: " + line + "\n" + log.join('\n')));
        for (const QString &line : forbiddenLog)
            QVERIFY2(!MessageLog::contains(log, line),
                     qPrintable("unexpected log line: " + line + "\n" + log.join('\n')));
        QCOMPARE(showSpy.count(), shows);
        if (fetchPath.isEmpty())
            QCOMPARE(fetchSpy.count(), 0);
        else {
            QCOMPARE(fetchSpy.count(), 1);
            QCOMPARE(fetchSpy.at(0).at(0).toString(), fetchPath);
            QCOMPARE(fetchSpy.at(0).at(1).toBool(), askForConfirmation);
        }
        if (queuedAfter >= 0) QCOMPARE(mCli->getCommandQueue().size(), queuedAfter);
        // The core is on in every row, so nothing may be held back for a start.
        QCOMPARE(mCli->getWaitingCommandCount(), 0);
    }

    // The core restarts (as the program restarts it) while commands are queued: they are dropped with the core
    // that they were asked of, and run in no later start; one asked while the core is stopped waits for the next
    // start and runs then.
    void commandsGoWithTheCoreThatStops() {
        bool started = false;
        // Starts the core only if it is not already on. Qt Test can run a single function by name,
        // and then no earlier test has created a core, hence the check for null.
        runOnSipThread([&]() {
            auto core = mCoreModel->getCore();
            started = (core && core->getGlobalState() == talvio::GlobalState::On) || mCoreModel->start();
        });
        QVERIFY(started);
        coretest::QueuedSignalSpy showSpy(mCli.get(), &CliModel::showMainWindow);
        coretest::QueuedSignalSpy fetchSpy(mCoreModel.get(), &CoreModel::requestFetchConfig);
        runOnSipThread([this]() {
            mCli->clearQueue();
            // Entries put straight into the queue run only when processQueuedCommand() is called,
            // so both are still there when the core stops.
            mCli->enqueueCommand({CliModel::commands["show"], 0, mCli.get(), {}});
            mCli->enqueueCommand({CliModel::commands["fetch-config"],
                                  5,
                                  mCli.get(),
                                  {{"fetch-config", "https://prov.example/old"}}});
        });
        QCOMPARE(mCli->getCommandQueue().size(), 2);
        started = false;
        // Both steps run in one call on the SIP-core thread, so the command is sure to find the
        // core stopped. It is then counted as waiting, separately from the queue.
        runOnSipThread([&]() {
            mCoreModel->getCore()->stop();
            mCli->executeCommand("fetch-config=https://prov.example/new.xml", CliModel::CommandSource::Forwarded);
        });
        QCOMPARE(mCli->getWaitingCommandCount(), 1);
        runOnSipThread([&]() {
            started = mCoreModel->start();
            // Called after the start as the program does. An old entry that had survived the stop
            // would run here and show up in the spies.
            mCli->processQueuedCommand();
        });
        QVERIFY(started);
        QTRY_COMPARE(fetchSpy.count(), 1);
        QCOMPARE(fetchSpy.at(0).at(0).toString(), QString("https://prov.example/new.xml"));
        QCOMPARE(mCli->getWaitingCommandCount(), 0);
        QVERIFY(mCli->getCommandQueue().isEmpty());
        // The empty call and the event processing flush both threads. Only then do the counts
        // below prove that neither the old "show" nor the old fetch ran late.
        runOnSipThread([]() {});
        QCoreApplication::processEvents();
        QCOMPARE(showSpy.count(), 0);
        QCOMPARE(fetchSpy.count(), 1);
    }

    // A link that fetches a configuration and calls: the fetch restarts the core (as the program restarts it once the
    // user confirmed the address), and the call is placed once the core runs with that configuration.
    void linkCallOutlivesTheRestartOfItsFetch() {
        bool started = false;
        runOnSipThread([&]() {
            auto core = mCoreModel->getCore();
            started = (core && core->getGlobalState() == talvio::GlobalState::On) || mCoreModel->start();
            mCli->clearQueue();
        });
        QVERIFY(started);
        QFile document(mDir.filePath("link.xml"));
        QVERIFY(document.open(QIODevice::WriteOnly));
        // The entry link_mark exists only in this document, so finding "fetched" in the core's
        // configuration at the end proves that the document was applied.
        document.write("<config xmlns=\"" + QByteArray(talvio::Config::XmlNamespace) +
                       "\"><section name=\"ui\"><entry name=\"link_mark\" overwrite=\"true\">fetched</entry>"
                       "</section></config>\n");
        document.close();
        const QString address = QUrl::fromLocalFile(document.fileName()).toString();
        // The program's side: the address confirmed, and the restart as the application makes it.
        QList<QMetaObject::Connection> program;
        // Queued although sender and receiver share a thread: the slot runs only after
        // executeCommand() has returned to the event loop, so the link is read to its end before
        // its fetch leads to a restart.
        program << connect(
                mCoreModel.get(), &CoreModel::requestFetchConfig, mCoreModel.get(),
                [this](const QString &path, bool) { mCoreModel->setFetchConfig(path); }, Qt::QueuedConnection);
        // setFetchConfig() asks for this restart. The queue is processed last, when the new core
        // has started, and that is what places the link's call.
        program << connect(
                mCoreModel.get(), &CoreModel::requestRestart, mCoreModel.get(),
                [this]() {
                    mCoreModel->getCore()->stop();
                    mCoreModel->start();
                    mCli->processQueuedCommand();
                },
                Qt::QueuedConnection);
        QStringList called;
        // Records the addresses instead of calling. The handler holds a reference to a local, so
        // it must be replaced before this function returns.
        CliModel::setCallHandler([&called](const QString &sipAddress) { called << sipAddress; });
        // Runs on every way out, including the early return of a failed check, and before called
        // is destroyed, since it is declared later. Clearing the provisioning address keeps later
        // starts from fetching the document again.
        auto restore = qScopeGuard([&program, this]() {
            for (const auto &connection : std::as_const(program))
                disconnect(connection);
            CliModel::setCallHandler([](const QString &sipAddress) { CallUtils::createCall(sipAddress); });
            runOnSipThread([this]() { mCoreModel->getCore()->setProvisioningUri(""); });
        });
        coretest::QueuedSignalSpy configured(mCoreModel.get(), &CoreModel::configuringStatus);
        runOnSipThread([&]() {
            // Two arguments joined by a bare "&": the method and the file address. The address is
            // encoded so that its own characters cannot be taken for separators.
            mCli->executeCommand("sip-brevanepbx:bob@127.0.0.1?method=call&brevanepbx-fetch-config=" +
                                         QString::fromLatin1(QUrl::toPercentEncoding(address)),
                                 CliModel::CommandSource::Uri);
        });
        QTRY_VERIFY(!configured.isEmpty());
        QCOMPARE(configured.first().at(1).value<talvio::ConfiguringState>(), talvio::ConfiguringState::Successful);
        // The handler must have been called exactly once, with the link's address turned into a
        // plain sip address.
        QTRY_COMPARE(called, QStringList{"sip:bob@127.0.0.1"});
        QString mark;
        runOnSipThread([&]() {
            mark = QString::fromStdString(mCoreModel->getCore()->getConfig()->getString("ui", "link_mark", ""));
        });
        QCOMPARE(mark, QStringLiteral("fetched"));
        QVERIFY(mCli->getCommandQueue().isEmpty());
        QCOMPARE(mCli->getWaitingCommandCount(), 0);
    }

    // Higher priorities run first; among equal priorities the newest runs first.
    void queueOrder() {
        // The order of entry is show (0, "old"), use-sips (1), show (0, "new"), fetch-config (5).
        // The queue must then read fetch-config, use-sips, "new", "old". The argument "n" only
        // tells the two equal commands apart.
        runOnSipThread([this]() {
            mCli->clearQueue();
            mCli->enqueueCommand({CliModel::commands["show"], 0, mCli.get(), {{"n", "old"}}});
            mCli->enqueueCommand({CliModel::commands["use-sips"], 1, mCli.get(), {}});
            mCli->enqueueCommand({CliModel::commands["show"], 0, mCli.get(), {{"n", "new"}}});
            mCli->enqueueCommand({CliModel::commands["fetch-config"], 5, mCli.get(), {}});
        });
        const auto &queue = mCli->getCommandQueue();
        QCOMPARE(queue.size(), 4);
        QCOMPARE(queue[0].command.name, QString("fetch-config"));
        QCOMPARE(queue[1].command.name, QString("use-sips"));
        QCOMPARE(queue[2].arguments.value("n"), QString("new"));
        QCOMPARE(queue[3].arguments.value("n"), QString("old"));
        MessageLog::take();
        // One call takes one entry, so 4 become 3. The entry taken is fetch-config without an
        // address, which makes no request.
        runOnSipThread([this]() { mCli->processQueuedCommand(); });
        QCOMPARE(mCli->getCommandQueue().size(), 3);
        runOnSipThread([this]() { mCli->clearQueue(); });
        runOnSipThread([this]() { mCli->processQueuedCommand(); });
        QVERIFY(MessageLog::contains(MessageLog::take(), "[CliModel]: Queue is empty. Nothing to do."));
    }

    // A queued entry that waited longer than a command's lifetime is dropped unrun: a link clicked before a restart
    // of the core long ago does not call when the core restarts.
    void queuedCommandsExpire() {
        // The lifetime is static, so the normal value of 300000 ms is read first and put back as
        // soon as the short one has been used.
        const int lifetime = CliModel::getQueuedCommandLifetimeMs();
        QCOMPARE(lifetime, 5 * 60 * 1000);
        coretest::QueuedSignalSpy showSpy(mCli.get(), &CliModel::showMainWindow);
        runOnSipThread([this, lifetime]() {
            mCli->clearQueue();
            CliModel::setQueuedCommandLifetimeMs(0);
            mCli->enqueueCommand({CliModel::commands["show"], 0, mCli.get(), {}});
            mCli->enqueueCommand({CliModel::commands["show"], 1, mCli.get(), {}});
            // Each entry keeps the lifetime in force when it was queued: the two made with 0 have
            // expired although the normal value is back, and only the third, "fresh", may run.
            CliModel::setQueuedCommandLifetimeMs(lifetime);
            mCli->enqueueCommand({CliModel::commands["show"], 0, mCli.get(), {{"n", "fresh"}}});
        });
        // Expired entries are still counted here; they are removed when the queue is processed.
        QCOMPARE(mCli->getCommandQueue().size(), 3);
        MessageLog::take();
        runOnSipThread([this]() { mCli->processQueuedCommand(); });
        QVERIFY(MessageLog::contains(MessageLog::take(), "Dropping 2 queued command(s) that waited too long"));
        // One window, from the fresh entry. The expired entry of priority 1 stood before it and
        // neither ran nor used up the turn.
        QCOMPARE(showSpy.count(), 1);
        QVERIFY(mCli->getCommandQueue().isEmpty());
        // With nothing but an expired entry, processing ends as it does on an empty queue and
        // shows no window.
        runOnSipThread([this, lifetime]() {
            CliModel::setQueuedCommandLifetimeMs(0);
            mCli->enqueueCommand({CliModel::commands["show"], 0, mCli.get(), {}});
            CliModel::setQueuedCommandLifetimeMs(lifetime);
            mCli->processQueuedCommand();
        });
        QVERIFY(MessageLog::contains(MessageLog::take(), "[CliModel]: Queue is empty. Nothing to do."));
        QCOMPARE(showSpy.count(), 1);
    }

    void argumentExpression_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("equals") << "sip-address=sip:a@b"
                                << "sip-address"
                                << "sip:a@b";
        QTest::newRow("blank") << "sip-address sip:a@b"
                               << "sip-address"
                               << "sip:a@b";
        // The outer quotes are removed, but the backslashes before the inner ones stay: name="a b
        // \"c\"" gives a b \"c\" and not a b "c".
        QTest::newRow("quoted with blanks and escaped quotes") << "name=\"a b \\\"c\\\"\""
                                                               << "name"
                                                               << "a b \\\"c\\\"";
    }

    // Exactly one pair may come out, so a blank inside quotes must not begin a second argument.
    void argumentExpression() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        auto args = CliModel::extractArguments(text);
        QCOMPARE(args.size(), 1);
        QCOMPARE(args.value(key), value);
    }

    // Has to stay the last test: the count is then checked after all the others have run.
    void threadChecks() { QCOMPARE(Thread::getViolationCount(), 0); }
};

// Runs the tests under a QCoreApplication without windows. Its main thread plays the part of the
// GUI thread that call requests pass through.
QTEST_GUILESS_MAIN(TestCliModel)
#include "tst_climodel.moc"
