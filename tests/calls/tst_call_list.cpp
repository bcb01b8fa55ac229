// The call list, its proxy and the call session against real calls between the program's SIP core (on its own
// thread) and a peer SIP core on 127.0.0.1.
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryGui.hpp"
#include "calls/CallHistoryList.hpp"
#include "calls/CallHistoryProxy.hpp"
#include "calls/CallHolder.hpp"
#include "calls/CallList.hpp"
#include "calls/CallProxy.hpp"
#include "calls/KeyboardShortcuts.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/PeerCore.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "common/SipCoreThread.hpp"
#include "common/ThreadConnections.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantList.hpp"
#include "conference/ParticipantProxy.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QJSEngine>
#include <QMutex>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>

class TestCallList : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeerCore;
    std::shared_ptr<talvio::Core> mPeer;
    int mCorePort = 0;
    int mPeerPort = 0;
    QSharedPointer<CallList> mList;
    std::shared_ptr<talvio::Account> mAccount;

    // The ceiling of a wait for what the SIP cores exchange: generous, since the tests run beside others.
    static constexpr int Ceiling = 20000;

    // Gives the SIP core a default account for alice, the address the peer calls, or takes it away. A call that
    // arrives while it is there belongs to it: the account's history lists it, and a local three-way call or a
    // group call is made with it.
    // Another identity than alice's address with this core's port can be given.
    void useAccount(bool present, const QString &identity = QString()) {
        mSip.run([&]() {
            auto core = mSip.core();
            if (!present) {
                if (mAccount) core->removeAccount(mAccount);
                mAccount = nullptr;
                return;
            }
            if (mAccount) return;
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(
                    (identity.isEmpty() ? QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort) : identity)
                            .toStdString()));
            params->enableRegister(false);
            mAccount = core->createAccount(params);
            core->addAccount(mAccount);
            core->setDefaultAccount(mAccount);
        });
    }

    int coreCalls() {
        int n = 0;
        mSip.run([&]() { n = mSip.core()->getCallsNb(); });
        return n;
    }

    std::shared_ptr<talvio::Call> ring() { return mPeerCore.ring(QStringLiteral("alice"), mCorePort); }

    // This core answers the calls that ring here.
    void answerRinging() {
        mSip.run([&]() {
            for (const auto &call : mSip.core()->getCalls())
                if (call->getState() == talvio::Call::State::IncomingReceived) call->accept();
        });
    }

    // The calls of this core that run their streams.
    int runningCalls() {
        int running = 0;
        mSip.run([&]() {
            for (const auto &call : mSip.core()->getCalls())
                if (call->getState() == talvio::Call::State::StreamsRunning) ++running;
        });
        return running;
    }

    std::shared_ptr<talvio::Call> peerIncoming() { return mPeerCore.incoming(); }

    // A call answered through the list's current call.
    std::shared_ptr<talvio::Call> connectedCall() {
        auto peerCall = ring();
        if (!peerCall) return nullptr;
        if (!QTest::qWaitFor([&]() { return mList->getCurrentCallCore() != nullptr; }, Ceiling)) return nullptr;
        auto call = mList->getCurrentCallCore();
        emit call->lAccept(false);
        // Both sides run their streams before the test goes on.
        if (!QTest::qWaitFor(
                    [&]() {
                        return peerCall->getState() == talvio::Call::State::StreamsRunning &&
                               call->getState() == TalvioEnums::CallState::StreamsRunning;
                    },
                    Ceiling))
            return nullptr;
        return peerCall;
    }

    // A call the core places to the peer, answered there; the list's current call.
    std::shared_ptr<talvio::Call> placedCall() {
        mSip.run([&]() { mSip.core()->invite(QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerPort).toStdString()); });
        auto peerCall = peerIncoming();
        if (!peerCall || peerCall->accept() != 0) return nullptr;
        if (!QTest::qWaitFor(
                    [&]() {
                        auto call = mList->getCurrentCallCore();
                        return peerCall->getState() == talvio::Call::State::StreamsRunning && call &&
                               call->getState() == TalvioEnums::CallState::StreamsRunning;
                    },
                    Ceiling))
            return nullptr;
        return peerCall;
    }

    // The second call of a session to carol, answered there, once the session is ready to be completed.
    std::shared_ptr<talvio::Call> consult(coretest::PeerCore &carol, bool conference) {
        // The list adds a person to a call that runs (or is held) on this side, which may come a little after the
        // peer's side runs.
        const auto ready = [this]() {
            auto current = mList->getCurrentCallCore();
            const auto state = current ? current->getState() : TalvioEnums::CallState::Idle;
            return state == TalvioEnums::CallState::StreamsRunning || state == TalvioEnums::CallState::Paused;
        };
        if (!QTest::qWaitFor(ready, Ceiling)) return nullptr;
        emit mList->lStartSecondCall(QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port()), conference);
        auto secondPeer = carol.incoming();
        if (!secondPeer || secondPeer->accept() != 0) return nullptr;
        if (!QTest::qWaitFor([&]() { return mList->getCallSession().value("ready").toBool(); }, Ceiling))
            return nullptr;
        return secondPeer;
    }

    // A contact of the SIP core's default list with that name and address, its card completed by `card`, as the
    // program learns of a new contact.
    std::shared_ptr<talvio::Friend>
    addContact(const char *name, const QString &address,
               const std::function<void(const std::shared_ptr<talvio::Vcard> &)> &card) {
        std::shared_ptr<talvio::Friend> contact;
        mSip.run([&]() {
            auto core = mSip.core();
            contact = core->createFriend();
            contact->createVcard(name);
            card(contact->getVcard());
            contact->addAddress(core->createAddress(address.toStdString()));
            core->getDefaultFriendList()->addFriend(contact);
            emit mSip.model()->friendCreated(contact);
        });
        return contact;
    }

    // Whether the first caller, once transferred, talks in a call of its own other than its first one.
    bool handedOver(const std::shared_ptr<talvio::Call> &firstPeer) {
        return QTest::qWaitFor(
                [&]() {
                    for (const auto &call : mPeer->getCalls())
                        if (call != firstPeer && call->getState() == talvio::Call::State::StreamsRunning) return true;
                    return false;
                },
                Ceiling);
    }

    QString session(const char *key) const { return mList->getCallSession().value(key).toString(); }

    // Whether the text has been logged since the last look, waiting for it a while.
    static bool logged(const QString &text) {
        QStringList log;
        return QTest::qWaitFor(
                [&]() {
                    log += coretest::MessageLog::take();
                    return coretest::MessageLog::contains(log, text);
                },
                Ceiling);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        mSip.run([&]() { mCorePort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QVERIFY(mPeerCore.start(mDir));
        mPeer = mPeerCore.core();
        mPeerPort = mPeerCore.port();
        mList = CallList::create();
    }

    void cleanupTestCase() {
        mList.reset();
        mPeer.reset();
        mPeerCore.stop();
        QVERIFY(mSip.stop());
    }

    void cleanup() {
        coretest::MessageLog::uninstall();
        mPeer->terminateAllCalls();
        mSip.run([this]() { mSip.core()->terminateAllCalls(); });
        QTRY_COMPARE(mPeer->getCallsNb(), 0);
        QTRY_COMPARE(coreCalls(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
    }

    // Calls come and go as rows; the ringing call becomes current, and the list forgets a released call.
    void rowsAndCurrentCall() {
        QVERIFY(!mList->getHaveCall());
        QVERIFY(!mList->getCurrentCall());
        CallProxy proxy;
        proxy.setSourceModel(mList.get());
        QSignalSpy haveCall(&proxy, &CallProxy::haveCallChanged);
        auto peerCall = ring();
        QVERIFY(peerCall);
        QTRY_COMPARE(mList->getCount(), 1);
        QTRY_VERIFY(mList->getCurrentCallCore());
        auto call = mList->getCurrentCallCore();
        QCOMPARE(mList->findIncomingCall(), call);
        QVERIFY(mList->getHaveCall());
        QTRY_VERIFY(proxy.getHaveCall());
        QTRY_COMPARE(haveCall.count(), 1);
        // The call's one handle at each read, its row's too, owned by the program (no script engine collects it).
        QPointer<CallGui> handle = mList->getCurrentCall();
        QVERIFY(handle);
        QCOMPARE(handle->getCore(), call.get());
        QCOMPARE(mList->getCurrentCall(), handle.data());
        QCOMPARE(mList->data(mList->index(0, 0), 0).value<QObject *>(), handle.data());
        QCOMPARE(QJSEngine::objectOwnership(handle), QJSEngine::CppOwnership);
        QCOMPARE(proxy.getCount(), 1);
        // The proxy's current call is the list's from the moment the list changes it, before the list's notice
        // reaches the proxy: a page that reads it meanwhile (a call's end, handled as it comes) never gets the call
        // before.
        auto currentOfProxy = [&proxy]() {
            auto current = proxy.getCurrentCall();
            return current ? current->getCore() : nullptr;
        };
        QTRY_COMPARE(currentOfProxy(), call.get());
        mList->setCurrentCall(QSharedPointer<CallCore>());
        QVERIFY(!currentOfProxy());
        mList->setCurrentCall(call);
        QCOMPARE(currentOfProxy(), call.get());
        QCoreApplication::processEvents();
        QCOMPARE(currentOfProxy(), call.get());
        // A script reads it again after the script engine has collected the handle it read before: the call, never
        // none (a handle collected is deleted later, and a script reads it meanwhile as null).
        {
            QJSEngine engine;
            QJSEngine::setObjectOwnership(&proxy, QJSEngine::CppOwnership);
            engine.globalObject().setProperty(QStringLiteral("calls"), engine.newQObject(&proxy));
            QVERIFY(engine.evaluate(QStringLiteral("(function () { return calls.currentCall !== null })()")).toBool());
            engine.collectGarbage();
            QVERIFY(engine.evaluate(QStringLiteral("calls.currentCall !== null")).toBool());
        }
        proxy.setFilterText(QStringLiteral("BOB@"));
        QCOMPARE(proxy.getCount(), 1);
        proxy.setFilterText(QStringLiteral("b.b"));
        QCOMPARE(proxy.getCount(), 0);
        proxy.setShowCurrentCall(false);
        proxy.setFilterText(QString());
        QCOMPARE(proxy.getCount(), 0);
        QVERIFY(!mList->data(mList->index(1, 0), 0).isValid());
        QVERIFY(!mList->data(mList->index(0, 0), Qt::UserRole).isValid());

        QCOMPARE(proxy.getCurrentCall(), handle.data());

        // A window that shows the call holds its handle, given any handle of it: the call's once it has left the
        // list, which lets it go; deleted once the window lets it go too.
        CallHolder shown;
        CallGui scriptsOwn(call);
        shown.setCall(&scriptsOwn);
        QCOMPARE(shown.getCall(), handle.data());
        peerCall->terminate();
        QTRY_COMPARE(mList->getCount(), 0);
        QVERIFY(!mList->getHaveCall());
        QVERIFY(!mList->getCurrentCallCore());
        QTest::qWait(50);
        QVERIFY(handle);
        QCOMPARE(shown.getCall(), handle.data());
        QCOMPARE(handle->getCore()->getState(), TalvioEnums::CallState::Released);
        shown.setCall(nullptr);
        QTRY_VERIFY(!handle);
    }

    // An added call holds the first caller, calls the second one and, ended, leaves the first caller held, whichever
    // way the first call came. Each call of the list goes by the Call-ID of its SIP core's call from the start.
    void addedCallLeavesTheFirstCallerHeld_data() {
        QTest::addColumn<bool>("placed");
        QTest::newRow("answered") << false;
        QTest::newRow("placed") << true;
    }
    void addedCallLeavesTheFirstCallerHeld() {
        QFETCH(bool, placed);
        auto firstPeer = placed ? placedCall() : connectedCall();
        QVERIFY(firstPeer);
        auto original = mList->getCurrentCallCore();
        QString coreCallId;
        mSip.run([&]() {
            auto call = mSip.core()->getCurrentCall();
            if (call && call->getCallLog()) coreCallId = QString::fromStdString(call->getCallLog()->getCallId());
        });
        QVERIFY(!coreCallId.isEmpty());
        QCOMPARE(original->getCallId(), coreCallId);
        QSignalSpy sessionChanged(mList.get(), &CallList::callSessionChanged);
        emit mList->lAddCall(QStringLiteral("  sip:carol@127.0.0.1:%1  ").arg(mPeerPort));
        QTRY_VERIFY(mList->getCallSession().value("active").toBool());
        QCOMPARE(session("mode"), QStringLiteral("separate"));
        auto secondPeer = peerIncoming();
        QVERIFY(secondPeer);
        QTRY_COMPARE(firstPeer->getState(), talvio::Call::State::PausedByRemote);
        QTRY_COMPARE(session("message"), QStringLiteral("Calling the second person. Original caller is on hold."));
        QCOMPARE(secondPeer->accept(), 0);
        QTRY_VERIFY(mList->getCallSession().value("ready").toBool());
        QCOMPARE(session("message"), QStringLiteral("Second caller connected. Original caller is on hold."));
        QCOMPARE(mList->getCount(), 2);
        // The second call, placed by the list, has its Call-ID too.
        for (const auto &call : mList->itemsAs<CallCore>())
            QVERIFY(!call->getCallId().isEmpty());

        emit mList->lCancelSecondCall();
        QTRY_COMPARE(secondPeer->getState(), talvio::Call::State::Released);
        QTRY_VERIFY(!mList->getCallSession().value("active").toBool());
        QTRY_COMPARE(mList->getCount(), 1);
        // The first caller stays on hold: it is the call the added call held.
        QTRY_COMPARE(mList->getCurrentCallCore(), original);
        QTest::qWait(300);
        QCOMPARE(firstPeer->getState(), talvio::Call::State::PausedByRemote);
        QVERIFY(sessionChanged.count() >= 3);
    }

    // A consultation call ended returns to the first caller; completing is refused while it is not ready.
    void consultationCancelledResumesTheFirstCaller() {
        auto firstPeer = connectedCall();
        QVERIFY(firstPeer);
        coretest::MessageLog::install();
        emit mList->lStartSecondCall(QStringLiteral("sip:carol@127.0.0.1:%1").arg(mPeerPort), false);
        QTRY_COMPARE(session("mode"), QStringLiteral("attended"));
        auto secondPeer = peerIncoming();
        QVERIFY(secondPeer);
        // Still ringing: completing does nothing and says nothing.
        emit mList->lFinishSecondCall();
        mSip.run([]() {});
        QVERIFY(!mList->getCallSession().value("transferring").toBool());
        QCOMPARE(secondPeer->accept(), 0);
        QTRY_VERIFY(mList->getCallSession().value("ready").toBool());
        secondPeer->terminate();
        QTRY_VERIFY(!mList->getCallSession().value("active").toBool());
        QTRY_COMPARE(firstPeer->getState(), talvio::Call::State::StreamsRunning);
        QVERIFY(!coretest::MessageLog::contains(coretest::MessageLog::take(), QStringLiteral("transfer")));
    }

    // An attended transfer hands the first caller over to the second person: the two of them are connected, and
    // the user is left with neither call.
    void attendedTransferConnectsBothParties() {
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        auto firstPeer = connectedCall();
        QVERIFY(firstPeer);
        auto secondPeer = consult(carol, false);
        QVERIFY(secondPeer);
        QStringList messages;
        QObject listening; // ends the connection with the test
        connect(mList.get(), &CallList::callSessionChanged, &listening, [&]() { messages << session("message"); });
        emit mList->lFinishSecondCall();
        // The first caller now talks with carol in a call that took the second one's place.
        QTRY_VERIFY(!mList->getCallSession().value("active").toBool());
        QCOMPARE(messages.first(), QStringLiteral("Completing transfer…"));
        QTRY_COMPARE(coreCalls(), 0);
        QVERIFY(handedOver(firstPeer));
        QTRY_VERIFY(carol.core()->getCallsNb() == 1 &&
                    carol.core()->getCalls().front()->getState() == talvio::Call::State::StreamsRunning);
        QCOMPARE(firstPeer->getTransferState(), talvio::Call::State::Idle); // the first caller only followed
        carol.core()->terminateAllCalls();
        QTRY_COMPARE(mPeer->getCallsNb(), 0);
        carol.stop();
    }

    // The history after an attended transfer, newest first by the time each entry shows: the first call, held
    // behind the second one, ends after it but started before it. The SIP core's own list keeps that order too, as
    // its database gives it back.
    void historyAfterAnAttendedTransfer() {
        useAccount(true);
        auto removeAccount = qScopeGuard([&]() { useAccount(false); });
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        CallHistoryProxy history;
        history.setInitialDisplayItems(20);
        auto firstPeer = connectedCall();
        QVERIFY(firstPeer);
        // The second call starts in a later second than the first.
        QDateTime firstStart;
        mSip.run([&]() {
            firstStart =
                    QDateTime::fromSecsSinceEpoch(qint64(mSip.core()->getCurrentCall()->getCallLog()->getStartDate()));
        });
        QTRY_VERIFY(QDateTime::currentDateTime() >= firstStart.addSecs(1));
        auto secondPeer = consult(carol, false);
        QVERIFY(secondPeer);
        const int before = history.getCount();
        emit mList->lFinishSecondCall();
        QTRY_COMPARE(coreCalls(), 0);
        QVERIFY(handedOver(firstPeer));
        QTRY_COMPARE(history.getCount(), before + 2);
        const auto shown = [&history]() {
            QList<QPair<QDateTime, QString>> rows;
            for (int row = 0; row < history.getCount(); ++row) {
                std::unique_ptr<CallHistoryGui> gui(history.getAt(row).value<CallHistoryGui *>());
                rows.append({gui->mCore->getDate(), gui->mCore->getRemoteAddress()});
            }
            return rows;
        };
        const auto newestFirst = [](const QList<QPair<QDateTime, QString>> &rows) {
            for (int row = 1; row < rows.size(); ++row)
                if (rows[row - 1].first < rows[row].first) return false;
            return true;
        };
        const QString carolAddress = QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port());
        const QString bobAddress = QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerPort);
        auto rows = shown();
        QVERIFY2(newestFirst(rows), qPrintable(QDebug::toString(rows)));
        QCOMPARE(rows[0].second, carolAddress);
        QCOMPARE(rows[1].second, bobAddress);
        // The same once the history is read again from the SIP core.
        history.reload();
        QTRY_VERIFY(!history.isLoading() && history.getCount() == before + 2);
        rows = shown();
        QVERIFY2(newestFirst(rows), qPrintable(QDebug::toString(rows)));
        QCOMPARE(rows[0].second, carolAddress);
        QList<QPair<QDateTime, QString>> logs;
        mSip.run([&]() {
            for (const auto &log : mAccount->getCallLogs())
                logs.append({QDateTime::fromSecsSinceEpoch(qint64(log->getStartDate())),
                             QString::fromStdString(log->getRemoteAddress()->asStringUriOnly())});
        });
        QVERIFY2(newestFirst(logs), qPrintable(QDebug::toString(logs)));
        QCOMPARE(logs.value(0).second, carolAddress);
        QCOMPARE(logs.value(1).second, bobAddress);
        // Carol's call leaves the history, which the other tests find with Bob's calls alone.
        history.removeEntriesWithFilter(carolAddress);
        QTRY_COMPARE(history.getCount(), before + 1);
        carol.core()->terminateAllCalls();
        QTRY_COMPARE(carol.core()->getCallsNb(), 0);
        carol.stop();
    }

    // An attended transfer the other side cannot complete (carol takes only encrypted calls, and the first caller
    // calls her without encryption): the user is told, and keeps both calls, the session ready to be tried again.
    void attendedTransferRefusedKeepsBothCalls() {
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        QCOMPARE(carol.core()->setMediaEncryption(talvio::MediaEncryption::Srtp), 0);
        carol.core()->setMediaEncryptionMandatory(true);
        auto firstPeer = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::Srtp);
        QVERIFY(firstPeer);
        QTRY_VERIFY(mList->getCurrentCallCore() != nullptr);
        emit mList->getCurrentCallCore()->lAccept(false);
        QTRY_COMPARE(firstPeer->getState(), talvio::Call::State::StreamsRunning);
        auto secondPeer = consult(carol, false);
        QVERIFY(secondPeer);
        coretest::MessageLog::install();
        emit mList->lFinishSecondCall();
        // Told with why, as the first caller's phone reported carol's answer.
        QVERIFY(logged(QStringLiteral("The attended transfer failed: Transfer failed: the target cannot take this "
                                      "call (488).")));
        QTRY_VERIFY(!mList->getCallSession().value("transferring").toBool());
        QVERIFY(mList->getCallSession().value("active").toBool());
        QVERIFY(mList->getCallSession().value("ready").toBool());
        QCOMPARE(coreCalls(), 2);
        QCOMPARE(secondPeer->getState(), talvio::Call::State::StreamsRunning);
        // The first caller's call goes on (on its side, referred to carol without success).
        QVERIFY(firstPeer->getState() != talvio::Call::State::End &&
                firstPeer->getState() != talvio::Call::State::Released);
        QTest::qWait(500);
        QCOMPARE(coreCalls(), 2);
        carol.core()->terminateAllCalls();
        QTRY_COMPARE(carol.core()->getCallsNb(), 0);
        carol.stop();
    }

    // The calls window's attended transfer, asked on the consulted call with the held caller's address, hands over
    // the same call as completing the session does: the held first caller is the one transferred, to carol.
    void windowTransferAgreesWithTheSession() {
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        auto firstPeer = connectedCall();
        QVERIFY(firstPeer);
        QVERIFY(consult(carol, false));
        QSharedPointer<CallCore> held, consulted;
        for (const auto &core : mList->itemsAs<CallCore>())
            (core && core->getRemoteAddress().contains(QStringLiteral("carol")) ? consulted : held) = core;
        QVERIFY(held && consulted);
        QList<TalvioEnums::CallState> heldStates;
        QObject listening; // ends the connection with the test
        connect(held.get(), &CallCore::transferStateChanged, &listening,
                [&]() { heldStates << held->getTransferState(); });
        emit consulted->lTransferCallToAnother(held->getRemoteAddress());
        QTRY_VERIFY(heldStates.contains(TalvioEnums::CallState::Connected));
        QCOMPARE(consulted->getTransferState(), TalvioEnums::CallState::Idle);
        QVERIFY(handedOver(firstPeer));
        QCOMPARE(firstPeer->getTransferState(), talvio::Call::State::Idle); // the first caller only followed
        carol.core()->terminateAllCalls();
        QTRY_COMPARE(carol.core()->getCallsNb(), 0);
        carol.stop();
    }

    // Requests that cannot start a session say why, and start nothing.
    void refusedStarts() {
        coretest::MessageLog::install();
        emit mList->lAddCall(QStringLiteral("sip:carol@127.0.0.1"));
        QVERIFY(logged("Start with one connected or locally held call"));
        auto peerCall = connectedCall();
        QVERIFY(peerCall);
        emit mList->lStartSecondCall(QStringLiteral("   "), false);
        QVERIFY(logged("Enter a valid extension or telephone number."));
        QVERIFY(!mList->getCallSession().value("active").toBool());
        QCOMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
    }

    // A reload whose calls have all ended lists them, but no call is going on.
    void reloadCountsOnlyLiveCalls() {
        QVERIFY(connectedCall());
        std::shared_ptr<talvio::Call> call;
        mSip.run([&]() {
            call = mSip.core()->getCalls().front();
            call->terminate();
        });
        QTRY_COMPARE(mList->getCount(), 0);
        QVERIFY(!mList->getHaveCall());
        QSharedPointer<CallCore> ended;
        mSip.run([&]() { ended = mList->createCallCore(call); });
        QVERIFY(ended->getState() == TalvioEnums::CallState::End ||
                ended->getState() == TalvioEnums::CallState::Released);
        mList->applyReload({ended.objectCast<QObject>()}, nullptr, false);
        QCOMPARE(mList->getCount(), 1);
        QVERIFY(!mList->getHaveCall());
        mList->applyReload({}, nullptr, false);
    }

    // The cores a reload replaces no longer reach the list: the call's old core, still held elsewhere (by a page),
    // resuming does not take the current call away from the new one.
    void reloadForgetsReplacedCores() {
        QVERIFY(connectedCall());
        auto before = mList->getCurrentCallCore();
        QSignalSpy reset(mList.get(), &QAbstractItemModel::modelReset);
        emit mList->lUpdate();
        QTRY_COMPARE(reset.count(), 1);
        auto current = mList->getCurrentCallCore();
        QVERIFY(current && current != before);
        QSignalSpy currentChanged(mList.get(), &CallList::currentCallChanged);
        emit current->lSetPaused(true);
        QTRY_COMPARE(before->getState(), TalvioEnums::CallState::Paused);
        QTRY_COMPARE(current->getState(), TalvioEnums::CallState::Paused);
        emit current->lSetPaused(false);
        QTRY_COMPARE(before->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(current->getState(), TalvioEnums::CallState::StreamsRunning);
        QCOMPARE(currentChanged.count(), 0);
        QCOMPARE(mList->getCurrentCallCore(), current);
        // Emptied (the SIP core stopped), the list forgets its rows' cores alike.
        mList->resetData();
        emit current->lSetPaused(true);
        QTRY_COMPARE(current->getState(), TalvioEnums::CallState::Paused);
        emit current->lSetPaused(false);
        QTRY_COMPARE(current->getState(), TalvioEnums::CallState::StreamsRunning);
        QCOMPARE(currentChanged.count(), 0);
        emit mList->lUpdate();
        QTRY_COMPARE(mList->getCount(), 1);
    }

    // Without an account, merging calls and completing with a three-way conference fail clearly, and leave every
    // call as it was.
    void conferencesFailClearly() {
        useAccount(false);
        auto firstPeer = connectedCall();
        QVERIFY(firstPeer);
        coretest::MessageLog::install();
        emit mList->lMergeAll();
        QVERIFY(logged("Failed to merge calls"));
        QCOMPARE(firstPeer->getState(), talvio::Call::State::StreamsRunning);

        emit mList->lStartSecondCall(QStringLiteral("sip:carol@127.0.0.1:%1").arg(mPeerPort), true);
        QTRY_COMPARE(session("mode"), QStringLiteral("conference"));
        auto secondPeer = peerIncoming();
        QVERIFY(secondPeer);
        QCOMPARE(secondPeer->accept(), 0);
        QTRY_VERIFY(mList->getCallSession().value("ready").toBool());
        emit mList->lFinishSecondCall();
        // These calls belong to no account: a local three-way call has none to be made with.
        QVERIFY(logged("Local three-way calling is not available with the current conference configuration."));
        QVERIFY(mList->getCallSession().value("ready").toBool());
        QVERIFY(!mList->getCallSession().value("conference").toBool());
        // The peers' calls reach these states as their media follow the answer and the hold (later on a busy
        // machine).
        QTRY_COMPARE(secondPeer->getState(), talvio::Call::State::StreamsRunning);
        QTRY_COMPARE(firstPeer->getState(), talvio::Call::State::PausedByRemote);
    }

    // The history of the default account, newest first: it follows the calls that end, filters literally and
    // removes entries from the SIP core.
    void historyOfTheDefaultAccount() {
        useAccount(false);
        CallHistoryProxy proxy;
        // A call missed before the account came: no default account, no history.
        auto missed = ring();
        QVERIFY(missed);
        missed->terminate();
        QTRY_COMPARE(coreCalls(), 0);
        QTest::qWait(100);
        QCOMPARE(proxy.getCount(), 0);
        // The account's history has the calls received by its identity before it came, that one too.
        useAccount(true);
        int accountLogs = 0;
        mSip.run([&]() { accountLogs = int(mAccount->getCallLogs().size()); });
        QVERIFY(accountLogs >= 1);
        QTRY_COMPARE(proxy.getCount(), accountLogs);
        const int before = proxy.getCount();
        auto peerCall = ring();
        QVERIFY(peerCall);
        peerCall->terminate();
        QTRY_COMPARE(proxy.getCount(), before + 1);
        auto newest = proxy.getAt(0).value<CallHistoryGui *>();
        QVERIFY(newest);
        auto entry = newest->mCore;
        delete newest;
        QVERIFY(!entry->isOutgoing());
        QCOMPARE(entry->getRemoteAddress(), QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerPort));
        QCOMPARE(entry->getDisplayName(), QStringLiteral("Bob Peer"));
        QVERIFY(!entry->isConference());
        QCOMPARE(entry->getConferenceInfo(), nullptr);

        // A contact made with Bob's address names the entry; a new name of the contact follows; once the contact is
        // removed the entry takes the address's name again.
        QSignalSpy updated(entry.get(), &CallHistoryCore::friendUpdated);
        QSignalSpy renamed(entry.get(), &CallHistoryCore::displayNameChanged);
        auto contact = addContact("Robert Contact", entry->getRemoteAddress(), [](const auto &vcard) {
            vcard->setGivenName("Robert");
            vcard->setFamilyName("Contact");
        });
        QTRY_COMPARE(entry->getDisplayName(), QStringLiteral("Robert Contact"));
        QTRY_COMPARE(updated.count(), 1);
        mSip.run([&]() {
            contact->getVcard()->setFullName("Bobby Contact");
            contact->getVcard()->setGivenName("Bobby");
            emit mSip.model()->friendUpdated(contact);
        });
        QTRY_COMPARE(entry->getDisplayName(), QStringLiteral("Bobby Contact"));
        QTRY_COMPARE(updated.count(), 2);
        const int names = renamed.count();
        mSip.run([&]() {
            mSip.core()->getDefaultFriendList()->removeFriend(contact);
            emit mSip.model()->friendRemoved(contact);
        });
        QTRY_COMPARE(entry->getDisplayName(), QStringLiteral("Bob Peer"));
        QTRY_COMPARE(updated.count(), 3);
        QCOMPARE(renamed.count(), names + 1);
        for (int row = 1; row < proxy.getCount(); ++row) {
            std::unique_ptr<CallHistoryGui> older(proxy.getAt(row).value<CallHistoryGui *>());
            QVERIFY(older->getCore()->getDate() <= entry->getDate());
        }
        proxy.setFilterText(QStringLiteral("BOB PEER"));
        QCOMPARE(proxy.getCount(), before + 1);
        proxy.setFilterText(QStringLiteral("b.b"));
        QCOMPARE(proxy.getCount(), 0);
        proxy.setFilterText(QString());

        int logs = -1;
        mSip.run([&]() { logs = int(mSip.core()->getCallLogs().size()); });
        const int allLogs = logs;
        coretest::QueuedSignalSpy removed(entry.get(), &CallHistoryCore::removed);
        coretest::MessageLog::install();
        entry->remove();
        QTRY_COMPARE(removed.count(), 1);
        QVERIFY(logged(QStringLiteral("Removing call log: ") + entry->getCallId()));
        coretest::MessageLog::uninstall();
        QTRY_COMPARE(proxy.getCount(), before);
        mSip.run([&]() { logs = int(mSip.core()->getCallLogs().size()); });
        QCOMPARE(logs, allLogs - 1);

        proxy.removeAllEntries();
        QCOMPARE(proxy.getCount(), 0);
        QTRY_COMPARE(([&]() {
                         mSip.run([&]() { logs = int(mSip.core()->getCallLogs().size()); });
                         return logs;
                     }()),
                     allLogs - 1 - before);
        proxy.reload();
        QTest::qWait(200);
        QCOMPARE(proxy.getCount(), 0);
    }

    // The account's address carries no port, as a registrar's account often does, and the caller dials it with this
    // core's port: the answered call is the account's, listed as it ends and again when the history is read anew.
    void historyOfAnAddressDialledWithItsPort() {
        useAccount(false);
        useAccount(true, QStringLiteral("sip:alice@127.0.0.1"));
        auto removeAccount = qScopeGuard([&]() { useAccount(false); });
        CallHistoryProxy proxy;
        int logs = -1;
        mSip.run([&]() { logs = int(mAccount->getCallLogs().size()); });
        QTRY_COMPARE(proxy.getCount(), logs);
        auto peerCall = connectedCall();
        QVERIFY(peerCall);
        peerCall->terminate();
        QTRY_COMPARE(coreCalls(), 0);
        QTRY_COMPARE(proxy.getCount(), logs + 1);
        std::unique_ptr<CallHistoryGui> newest(proxy.getAt(0).value<CallHistoryGui *>());
        QVERIFY(newest);
        QCOMPARE(int(newest->getCore()->getStatus()), int(TalvioEnums::CallStatus::Success));
        mSip.run([&]() { logs = int(mAccount->getCallLogs().size()); });
        QCOMPARE(logs, proxy.getCount());
        proxy.reload();
        QTRY_COMPARE(proxy.getCount(), logs);
    }

    // Merging puts every call into one local group call of the default account.
    void mergeAllMakesOneGroupCall() {
        useAccount(true);
        auto firstPeer = connectedCall();
        QVERIFY(firstPeer);
        auto secondPeer = ring();
        QVERIFY(secondPeer);
        answerRinging();
        QTRY_COMPARE(secondPeer->getState(), talvio::Call::State::StreamsRunning);
        // Our side of the answered call too: a call still between Connected and StreamsRunning is left out.
        QTRY_COMPARE_WITH_TIMEOUT(runningCalls(), 2, Ceiling);
        emit mList->lMergeAll();
        std::shared_ptr<talvio::Conference> first, second;
        QTRY_VERIFY_WITH_TIMEOUT(
                [&]() {
                    mSip.run([&]() {
                        auto calls = mSip.core()->getCalls();
                        first = calls.size() == 2 ? calls.front()->getConference() : nullptr;
                        second = calls.size() == 2 ? calls.back()->getConference() : nullptr;
                    });
                    return first && first == second;
                }(),
                Ceiling);
        QVERIFY(!mList->getCallSession().value("active").toBool()); // merging starts no session
        mSip.run([&]() { first->terminate(); });
        first.reset();
        second.reset();
    }

    // The end shortcut (Ctrl+Shift+E) on a call of a group call mixed here ends the whole group call, as the windows'
    // End call does: no call is left with the peer, who would otherwise still hear the user.
    void endShortcutEndsAMergedGroupCall() {
        useAccount(true);
        QVERIFY(connectedCall());
        auto secondPeer = ring();
        QVERIFY(secondPeer);
        answerRinging();
        QTRY_COMPARE(secondPeer->getState(), talvio::Call::State::StreamsRunning);
        auto merged = [&]() {
            int inConference = 0;
            mSip.run([&]() {
                for (const auto &call : mSip.core()->getCalls())
                    if (call->getConference() && call->getState() == talvio::Call::State::StreamsRunning)
                        ++inConference;
            });
            return inConference;
        };
        // Both calls run on this side too before they are merged.
        QTRY_COMPARE_WITH_TIMEOUT(runningCalls(), 2, Ceiling);
        emit mList->lMergeAll();
        QTRY_COMPARE_WITH_TIMEOUT(merged(), 2, Ceiling);
        QTRY_VERIFY_WITH_TIMEOUT(mList->getCurrentCallCore() && mList->getCurrentCallCore()->isConference(), Ceiling);

        class ListContext : public EmptyAppContext {
        public:
            QSharedPointer<CallList> list;
            QSharedPointer<CallList> getCallList() const override { return list; }
        } context;
        context.list = mList;
        AppContext::install(&context);
        auto uninstall = qScopeGuard([]() { AppContext::install(nullptr); });
        QVERIFY(KeyboardShortcuts::create());
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(mPeer->getCallsNb(), 0, Ceiling);
        QTRY_COMPARE_WITH_TIMEOUT(coreCalls(), 0, Ceiling);
    }

    // Merging while a call still rings: the connected call joins the group call, the ringing one cannot, and the
    // user is told.
    void mergeAllReportsCallsLeftOut() {
        useAccount(true);
        QVERIFY(connectedCall());
        auto ringing = ring();
        QVERIFY(ringing);
        QTRY_COMPARE(mList->getCount(), 2);
        coretest::MessageLog::install();
        emit mList->lMergeAll();
        QVERIFY(logged("Could not merge 1 of 2 calls"));
        int inConference = 0;
        mSip.run([&]() {
            for (const auto &call : mSip.core()->getCalls())
                if (call->getConference()) ++inConference;
        });
        QCOMPARE(inConference, 1);
        QCOMPARE(ringing->getState(), talvio::Call::State::OutgoingRinging);
    }

    // A three-way completion in which one call cannot join (here the second call already belongs to another
    // conference) fails clearly: the conference made for it is ended and the first caller stays on hold.
    void failedThreeWayEndsItsConference() {
        useAccount(true);
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        auto firstPeer = connectedCall();
        QVERIFY(firstPeer);
        QVERIFY(consult(carol, true));
        std::shared_ptr<talvio::Conference> other;
        mSip.run([&]() {
            auto core = mSip.core();
            auto params = core->createConferenceParams(nullptr);
            params->setSubject("Elsewhere");
            other = core->createConferenceWithParams(params);
            for (const auto &call : core->getCalls())
                if (call->getState() == talvio::Call::State::StreamsRunning) QCOMPARE(other->addParticipant(call), 0);
        });
        QVERIFY(other);
        QMutex mutex;
        QList<std::pair<std::string, talvio::Conference::State>> states;
        coretest::ThreadConnections listening(mSip.model().get());
        listening << connect(
                mSip.model().get(), &CoreModel::conferenceStateChanged, mSip.model().get(),
                [&](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Conference> &conference,
                    talvio::Conference::State state) {
                    QMutexLocker locker(&mutex);
                    states.append({conference->getSubject(), state});
                },
                Qt::DirectConnection);
        coretest::MessageLog::install();
        emit mList->lFinishSecondCall();
        QVERIFY(logged("Could not join the conference. The two calls have not been transferred."));
        auto threeWayEnded = [&]() {
            QMutexLocker locker(&mutex);
            return states.contains({std::string("Three-way call"), talvio::Conference::State::Terminated});
        };
        QTRY_VERIFY(threeWayEnded());
        QVERIFY(!mList->getCallSession().value("conference").toBool());
        QVERIFY(mList->getCallSession().value("active").toBool());
        QTest::qWait(300);
        QCOMPARE(firstPeer->getState(), talvio::Call::State::PausedByRemote);
        listening.end();
        mSip.run([&]() { other->terminate(); });
        other.reset();
        QTRY_COMPARE(carol.core()->getCallsNb(), 0);
        carol.stop();
    }

    // A consultation completed as a three-way call: one local conference of both calls, whose controls mute, hold
    // and end it. The first call belongs to the default account.
    void threeWayConferenceControls() {
        useAccount(true);
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        auto firstPeer = connectedCall();
        QVERIFY(firstPeer);
        auto secondPeer = consult(carol, true);
        QVERIFY(secondPeer);
        emit mList->lFinishSecondCall();
        QTRY_VERIFY(mList->getCallSession().value("conference").toBool());
        QCOMPARE(session("message"), QStringLiteral("Conference call"));
        QVERIFY(!mList->getCallSession().value("held").toBool());
        emit mList->lConferenceMute(true);
        QTRY_VERIFY(mList->getCallSession().value("muted").toBool());
        emit mList->lConferenceHold(true);
        QTRY_VERIFY(mList->getCallSession().value("held").toBool());
        emit mList->lConferenceHold(false);
        QTRY_VERIFY(!mList->getCallSession().value("held").toBool());
        emit mList->lConferenceMute(false);
        QTRY_VERIFY(!mList->getCallSession().value("muted").toBool());
        // A member call's microphone is the conference's.
        auto member = mList->getCurrentCallCore();
        QVERIFY(member);
        QTRY_VERIFY(member->isConference());
        emit member->lSetMicrophoneMuted(true);
        QTRY_VERIFY(member->getMicrophoneMuted());
        bool conferenceMuted = false;
        mSip.run([&]() {
            auto conference = mSip.core()->getCalls().front()->getConference();
            conferenceMuted = conference && conference->getMicrophoneMuted();
        });
        QVERIFY(conferenceMuted);
        // The conference is shown on this machine: it starts in the default layout, and each layout asked for
        // applies at once. The member's call takes it too, so the SIP core sends that party the layout (audio only:
        // as the grid, without video).
        QCOMPARE(int(member->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        // Whether the SIP core's member call runs its streams with the layout and video given (a layout
        // given): read on the SIP core's thread, where an update under way shows at once. A layout asked while the
        // call's last update still runs would be refused, so each one waits for the last to be answered.
        auto memberRuns = [&](std::optional<std::pair<talvio::Conference::Layout, bool>> sent) {
            bool runs = false;
            mSip.run([&]() {
                for (const auto &call : mSip.core()->getCalls()) {
                    if (!call->getCallLog() ||
                        QString::fromStdString(call->getCallLog()->getCallId()) != member->getCallId())
                        continue;
                    auto params = call->getParams();
                    runs = call->getState() == talvio::Call::State::StreamsRunning &&
                           (!sent || (params && params->getConferenceVideoLayout() == sent->first &&
                                      params->videoEnabled() == sent->second));
                }
            });
            return runs;
        };
        QTRY_VERIFY(memberRuns(std::nullopt));
        const std::initializer_list<std::tuple<TalvioEnums::ConferenceLayout, talvio::Conference::Layout, bool>>
                layouts = {
                        {TalvioEnums::ConferenceLayout::Grid, talvio::Conference::Layout::Grid, true},
                        {TalvioEnums::ConferenceLayout::ActiveSpeaker, talvio::Conference::Layout::ActiveSpeaker, true},
                        {TalvioEnums::ConferenceLayout::AudioOnly, talvio::Conference::Layout::Grid, false}};
        for (const auto &[layout, sent, video] : layouts) {
            member->setProperty("conferenceVideoLayout", QVariant::fromValue(layout));
            QTRY_COMPARE(int(member->getConferenceVideoLayout()), int(layout));
            QTRY_VERIFY(memberRuns(std::make_pair(sent, video)));
            QCOMPARE(int(member->getConferenceVideoLayout()), int(layout));
            QTRY_COMPARE(member->getState(), TalvioEnums::CallState::StreamsRunning);
        }
        // A layout asked while the call still takes the one asked just before (the SIP core takes no new offer
        // meanwhile) is applied once that is over: the last one asked holds, none is lost.
        member->setProperty("conferenceVideoLayout", QVariant::fromValue(TalvioEnums::ConferenceLayout::Grid));
        member->setProperty("conferenceVideoLayout", QVariant::fromValue(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        QTRY_VERIFY(memberRuns(std::make_pair(talvio::Conference::Layout::ActiveSpeaker, true)));
        QTRY_COMPARE(int(member->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        QTRY_COMPARE(member->getState(), TalvioEnums::CallState::StreamsRunning);
        emit mList->lEndConference();
        QTRY_VERIFY(!mList->getCallSession().value("active").toBool());
        QVERIFY(!mList->getCallSession().value("conference").toBool());
        QTRY_COMPARE(carol.core()->getCallsNb(), 0);
        carol.stop();
    }

    // A call of a three-way call shows its conference: both other parties and the local user counted, the local
    // user as its administrator, the call's own encryption (not a made-up one). When the conference ends from the SIP
    // core's side, the session returns to idle and the calls leave it.
    void threeWayConferenceShownUntilItEnds() {
        useAccount(true);
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        // Carol is a contact; Bob is not, and his call gives his name.
        auto contact = addContact("Carol Contact", QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port()),
                                  [](const auto &vcard) { vcard->setFullName("Carol Contact"); });
        auto removeContact = qScopeGuard([&]() {
            mSip.run([&]() {
                mSip.core()->getDefaultFriendList()->removeFriend(contact);
                emit mSip.model()->friendRemoved(contact);
            });
        });
        QVERIFY(connectedCall());
        QVERIFY(consult(carol, true));
        emit mList->lFinishSecondCall();
        QTRY_VERIFY(mList->getCallSession().value("conference").toBool());
        // The panel names both parties by one rule: the contact's name where there is one.
        QStringList names = mList->getCallSession().value("names").toStringList();
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Bob Peer"), QStringLiteral("Carol Contact")}));
        // Both calls show it: the first caller's, which joining resumed, and carol's, which ran on as it joined.
        const auto calls = mList->itemsAs<CallCore>();
        QCOMPARE(calls.size(), 2);
        for (const auto &call : calls) {
            QTRY_VERIFY(call->getConferenceCore());
            QVERIFY(call->isConference());
        }
        auto member = mList->getCurrentCallCore();
        QVERIFY(member);
        QVERIFY(member->getConferenceCore());
        auto conference = member->getConferenceCore();
        QTRY_COMPARE(conference->getParticipantDeviceCount(), 3); // both parties and the user
        QCOMPARE(int(member->getEncryption()), int(TalvioEnums::MediaEncryption::None));
        QCOMPARE(int(member->getConferenceSecurityLevel()), int(TalvioEnums::ConferenceSecurityLevel::PointToPoint));
        // What QML reads: a handle per read over the same core, and the local participant.
        QScopedPointer<QObject> first(member->property("conference").value<QObject *>());
        QScopedPointer<QObject> second(member->property("conference").value<QObject *>());
        QVERIFY(first && second && first != second);
        QCOMPARE(first->property("core").value<ConferenceCore *>(), conference.get());
        QCOMPARE(conference->property("participantDeviceCount").toInt(), 3);
        QScopedPointer<QObject> me(conference->property("me").value<QObject *>());
        auto meCore = me ? me->property("core").value<ParticipantCore *>() : nullptr;
        QVERIFY(meCore && meCore->isAdmin());
        // Read from the SIP core's conference: its subject, its host's address, no chat and no recording; the
        // parties send silence, so nobody speaks.
        QCOMPARE(conference->property("subject").toString(), QStringLiteral("Three-way call"));
        QCOMPARE(conference->property("uri").toString(), meCore->getSipAddress());
        QVERIFY(!conference->property("isChatEnabled").toBool());
        QVERIFY(!conference->property("isRecording").toBool());
        QVERIFY(!conference->property("activeSpeakerDevice").value<QObject *>());

        // The participant list of the call: both other parties, listed once each, and the local user last; the
        // local user administers the conference and can hand the right on. Addresses already listed are not
        // invited again.
        CallGui memberGui(member);
        ParticipantProxy participants;
        participants.setCurrentCall(&memberGui);
        QVERIFY(participants.isMeAdmin());
        QTRY_COMPARE(participants.getCount(), 3);
        auto others = [&participants]() {
            QList<QSharedPointer<ParticipantCore>> rows;
            for (const auto &row : participants.getParticipantList()->itemsAs<ParticipantCore>())
                if (row && !row->isMe()) rows << row;
            return rows;
        };
        auto shown = [&participants](int row) {
            std::unique_ptr<QObject> gui(participants.getAt(row).value<QObject *>());
            auto core = gui ? gui->property("core").value<ParticipantCore *>() : nullptr;
            return core ? core->getSipAddress() : QString();
        };
        QVERIFY(participants.getParticipantList()->itemsAs<ParticipantCore>().last()->isMe());
        QCOMPARE(shown(2), meCore->getSipAddress());
        auto rows = others();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0]->getSipAddress() != rows[1]->getSipAddress());
        // Named as the panel names them.
        QStringList rowNames{rows[0]->getDisplayName(), rows[1]->getDisplayName()};
        rowNames.sort();
        QCOMPARE(rowNames, names);
        QVERIFY(!rows[0]->isAdmin() && !rows[1]->isAdmin());
        // The scheme and host in other letters name the same participant; the user part in other letters does not.
        const QString address = rows[1]->getSipAddress();
        const int at = int(address.indexOf(QLatin1Char('@')));
        QVERIFY(participants.getParticipantList()->contains(QStringLiteral("SIP:") + address.mid(4, at - 3) +
                                                            address.mid(at + 1).toUpper()));
        QVERIFY(!participants.getParticipantList()->contains(address.left(at).toUpper() + address.mid(at)));
        QSignalSpy failed(&participants, &ParticipantProxy::addAddressesFailed);
        participants.addAddresses({rows[0]->getSipAddress(), QStringLiteral(" ") + rows[1]->getSipAddress()});
        QCOMPARE(participants.getCount(), 3);
        const QString promoted = rows[1]->getSipAddress();
        participants.setParticipantAdminStatus(rows[1].get(), true);
        auto promotedIsAdmin = [&]() {
            const auto now = others();
            return std::any_of(now.cbegin(), now.cend(), [&](const QSharedPointer<ParticipantCore> &row) {
                return row->getSipAddress() == promoted && row->isAdmin();
            });
        };
        QTRY_VERIFY(promotedIsAdmin());
        QCOMPARE(participants.getCount(), 3);
        QVERIFY(failed.isEmpty());
        // A new address is listed at once and invited: once dave answers, his call joins the conference and the
        // list.
        QTemporaryDir daveDir;
        coretest::PeerCore dave;
        QVERIFY(dave.start(daveDir));
        const QString daveAddress = QStringLiteral("sip:dave@127.0.0.1:%1").arg(dave.port());
        participants.addAddresses({daveAddress});
        QCOMPARE(participants.getCount(), 4);
        auto daveCall = dave.incoming();
        QVERIFY(daveCall);
        QCOMPARE(daveCall->accept(), 0);
        auto daveJoined = [&]() {
            for (const auto &row : others())
                if (row->getSipAddress().contains(QStringLiteral("dave")) && row->getCreationTime().isValid())
                    return row;
            return QSharedPointer<ParticipantCore>();
        };
        QTRY_VERIFY(daveJoined());
        QCOMPARE(participants.getCount(), 4);
        QVERIFY(failed.isEmpty());
        QVERIFY(participants.getParticipantList()->contains(daveAddress));
        // Removing him hangs his call up.
        participants.removeParticipant(daveJoined().get());
        QTRY_COMPARE(dave.core()->getCallsNb(), 0);
        QTRY_COMPARE(participants.getCount(), 3);
        dave.stop();
        // Another object than a call lists nobody, and nobody can be added.
        participants.setCurrentCall(&participants);
        QCOMPARE(participants.getCount(), 0);
        participants.addAddresses({QStringLiteral("sip:dave@127.0.0.1")});
        QCOMPARE(failed.count(), 1);
        QCOMPARE(participants.getCount(), 0);

        coretest::QueuedSignalSpy ended(conference.get(), &ConferenceCore::conferenceStateChanged);
        mSip.run([&]() { mSip.core()->getCalls().front()->getConference()->terminate(); });
        QTRY_VERIFY(!mList->getCallSession().value("active").toBool());
        QVERIFY(!mList->getCallSession().value("conference").toBool());
        // Termination pending comes first, then terminated.
        auto lastState = [&ended]() {
            return ended.isEmpty() ? -1 : int(ended.last().first().value<talvio::Conference::State>());
        };
        QTRY_COMPARE(lastState(), int(talvio::Conference::State::Terminated));
        QTRY_COMPARE(carol.core()->getCallsNb(), 0);
        carol.stop();

        // In the history the calls of the three-way calls stay calls with their own parties (named after them and
        // called back directly), not meetings without a meeting behind them.
        CallHistoryProxy history;
        auto entries = [&history]() {
            QList<QSharedPointer<CallHistoryCore>> cores;
            for (int row = 0; row < history.getCount(); ++row) {
                std::unique_ptr<CallHistoryGui> gui(history.getAt(row).value<CallHistoryGui *>());
                cores << gui->mCore;
            }
            return cores;
        };
        auto toCarol = [&]() {
            for (const auto &entry : entries())
                if (entry->getRemoteAddress().startsWith(QStringLiteral("sip:carol@"))) return entry;
            return QSharedPointer<CallHistoryCore>();
        };
        QTRY_VERIFY(toCarol());
        QVERIFY(toCarol()->isOutgoing());
        QVERIFY(!toCarol()->getDisplayName().startsWith(QStringLiteral("sip:")));
        int conferenceLegs = 0;
        mSip.run([&]() {
            for (const auto &log : mSip.core()->getCallLogs())
                if (log->wasConference()) ++conferenceLegs;
        });
        QVERIFY(conferenceLegs >= 2);
        for (const auto &entry : entries()) {
            QVERIFY2(!entry->isConference(), qPrintable(entry->getRemoteAddress()));
            QVERIFY(!entry->hasChat());
        }
    }
};

QTEST_MAIN(TestCallList)
#include "tst_call_list.moc"
