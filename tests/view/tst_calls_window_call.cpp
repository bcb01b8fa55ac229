// A real call between the program's SIP core (on its own thread) and a peer SIP core on 127.0.0.1, driven through
// the calls window as the user drives it: the incoming card answers, the hold tile holds and resumes, the dial pad
// sends a tone the peer receives, the add-call panel places and ends a second call, and the card's end button hangs up.
// No document may warn meanwhile.
#include "SceneLookup.hpp"
#include "ViewTestSupport.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "crm/CrmModel.hpp"
#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"

#include "talvio/talvio.hh"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
// Records the digits that reach a call of the peer.
class DtmfRecorder : public talvio::CallListener {
public:
    void onDtmfReceived(const std::shared_ptr<talvio::Call> &, int dtmf) override { digits.append(QChar(dtmf)); }
    QString digits;
};
} // namespace

class CallsWindowCallTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeerCore;
    int mCorePort = 0;
    QSharedPointer<CallList> mList;

private Q_SLOTS:
    void initTestCase() {
        ViewTestSupport::registerTypes();
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        mSip.run([&]() { mCorePort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QVERIFY(mPeerCore.start(mDir));
        mList = CallList::create();
    }

    void cleanupTestCase() {
        mList.reset();
        mPeerCore.stop();
        QVERIFY(mSip.stop());
    }

    void answerHoldDtmfHangUp() {
        QQmlEngine engine;
        ViewTestSupport::prepareEngine(&engine);
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &errors) {
            for (const auto &error : errors)
                warnings << error.toString();
        });
        auto app = engine.singletonInstance<TestApp *>(qmlTypeId("Talvio", 1, 0, "AppCpp"));
        QVERIFY(app);
        app->setProperty("calls", QVariant::fromValue<QObject *>(mList.get()));
        // The application's CRM front, whose match the window shows.
        QObject connectors;
        CrmModel crm(new ZohoCrmModel(&connectors), new ReapitCrmModel(&connectors),
                     new SalesforceCrmModel(&connectors), new JupixCrmModel(&connectors),
                     new OpenCrmModel(&connectors));
        app->setProperty("crm", QVariant::fromValue<QObject *>(&crm));

        // The peer calls; the list makes the ringing call current and the window shows it.
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort);
        QVERIFY(peerCall);
        auto recorder = std::make_shared<DtmfRecorder>();
        peerCall->addListener(recorder);
        QTRY_VERIFY_WITH_TIMEOUT(mList->getCurrentCallCore(), 8000);
        auto core = mList->getCurrentCallCore();

        // Created without a call, as the application creates it, the window takes the list's current call.
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), core.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // The incoming card: the caller's name, answer and decline.
        auto status = item(window, "statusLabel");
        QVERIFY(status);
        QCOMPARE(status->property("text").toString(), QStringLiteral("INCOMING CALL"));
        QCOMPARE(item(window, "partyName")->property("text").toString(), QStringLiteral("Bob Peer"));
        QVERIFY(item(window, "cardDeclineButton"));
        auto answer = item(window, "cardAnswerButton");
        QVERIFY(answer);
        click(window, answer);
        QTRY_COMPARE_WITH_TIMEOUT(core->getState(), TalvioEnums::CallState::StreamsRunning, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(peerCall->getState(), talvio::Call::State::StreamsRunning, 8000);
        QTRY_VERIFY(!answer->isVisible());

        // A CRM record matched for the caller: its name and number, and the provider and module it was found in.
        crm.setMatch(core->getRemoteAddress(), QStringLiteral("rec-1"), QStringLiteral("Alice Customer"),
                     QStringLiteral("+44 100"), QStringLiteral("Contacts"));
        QTRY_COMPARE(item(window, "partyName")->property("text").toString(), QStringLiteral("Alice Customer"));
        QCOMPARE(item(window, "partyNumber")->property("text").toString(), QStringLiteral("+44 100"));
        QCOMPARE(item(window, "crmCaption")->property("text").toString(), QStringLiteral("ZOHO CRM \u00B7 CONTACTS"));
        crm.clearMatch();
        QTRY_COMPARE(item(window, "partyName")->property("text").toString(), QStringLiteral("Bob Peer"));

        // The call list panel shows the list's one call by its name and state; nothing to merge.
        click(window, item(window, "callsTile"));
        auto pauseRow = item(window, "callListPauseButton");
        QVERIFY(pauseRow);
        QVERIFY(texts(pauseRow->parentItem()).contains(QStringLiteral("Bob Peer")));
        QVERIFY(texts(pauseRow->parentItem()).contains(QStringLiteral("Ongoing Call")));
        QVERIFY(!item(window, "mergeCallsButton", 0));
        item(window, "rightPanel")->setVisible(false);

        // Hold, then resume, from the same tile; the peer sees both.
        auto hold = item(window, "holdTile");
        QVERIFY(hold);
        click(window, hold);
        QTRY_VERIFY_WITH_TIMEOUT(core->getPaused(), 8000);
        QTRY_COMPARE_WITH_TIMEOUT(peerCall->getState(), talvio::Call::State::PausedByRemote, 8000);
        QTRY_COMPARE(hold->property("actionText").toString(), QStringLiteral("Resume"));
        click(window, hold);
        QTRY_VERIFY_WITH_TIMEOUT(!core->getPaused(), 8000);
        QTRY_COMPARE_WITH_TIMEOUT(peerCall->getState(), talvio::Call::State::StreamsRunning, 8000);
        QTRY_COMPARE(hold->property("actionText").toString(), QStringLiteral("Hold"));

        // The dial pad's "5" reaches the peer as a tone; no second call is placed.
        click(window, item(window, "keypadTile"));
        auto pad = item(window, "dialerNumPad");
        QVERIFY(pad);
        QVERIFY(QMetaObject::invokeMethod(pad, "keypadKeyPressedAtIndex", Q_ARG(QVariant, 4)));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->digits, QStringLiteral("5"), 5000);
        QCOMPARE(mList->getCount(), 1);
        click(window, item(window, "keypadTile"));

        // A second call from the add-call panel holds the caller and rings the peer again; the panel then follows
        // the call list's session, and its "End Second Call" ends that call and leaves the caller held.
        click(window, item(window, "addCallTile"));
        auto keypad = item(window, "addCallKeypad");
        QVERIFY(keypad);
        QTRY_VERIFY(keypad->property("callAvailable").toBool());
        auto destination = visibleItem(keypad, QStringLiteral("callKeypadDestination"));
        QVERIFY(destination);
        destination->setProperty("text", QStringLiteral("sip:carol@127.0.0.1:%1").arg(mPeerCore.port()));
        QVERIFY(QMetaObject::invokeMethod(keypad, "submit"));
        auto secondPeer = mPeerCore.incoming();
        QVERIFY(secondPeer);
        QTRY_COMPARE_WITH_TIMEOUT(peerCall->getState(), talvio::Call::State::PausedByRemote, 8000);
        QCOMPARE(secondPeer->accept(), 0);
        auto panel = item(window, "addCallPanel");
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(
                texts(panel).contains(QStringLiteral("Second caller connected. Original caller is on hold.")), 8000);
        QVERIFY(!keypad->isVisible());
        auto endSecond = withText(panel, QStringLiteral("End Second Call"));
        QVERIFY(endSecond);
        click(window, endSecond);
        QTRY_COMPARE_WITH_TIMEOUT(secondPeer->getState(), talvio::Call::State::Released, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(mList->getCount(), 1, 8000);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), core.get());
        QCOMPARE(peerCall->getState(), talvio::Call::State::PausedByRemote);
        item(window, "rightPanel")->setVisible(false);

        // The card's end button hangs up on both sides.
        auto end = item(window, "cardEndCallButton");
        QVERIFY(end);
        click(window, end);
        QTRY_COMPARE_WITH_TIMEOUT(mPeerCore.core()->getCallsNb(), 0, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(mList->getCount(), 0, 8000);
        QTRY_VERIFY(!mList->getHaveCall());
        QTest::qWait(200);

        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        app->setProperty("calls", QVariant::fromValue<QObject *>(nullptr));
        app->setProperty("crm", QVariant::fromValue<QObject *>(nullptr));
    }
};

QTEST_MAIN(CallsWindowCallTest)

#include "tst_calls_window_call.moc"
