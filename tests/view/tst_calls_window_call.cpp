// A real call between the program's SIP core (on its own thread) and a peer SIP core on 127.0.0.1, driven through
// the calls window as the user drives it: the incoming card answers, the hold tile holds and resumes, the dial pad
// sends a tone the peer receives, the add-call panel places and ends a second call, and the card's end button hangs up.
// No document may warn meanwhile.
#include "RealCores.hpp"
#include "SceneLookup.hpp"
#include "ViewTestSupport.hpp"
#include "bridge/Paths.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "common/BaresipPeer.hpp"
#include "common/ColourBars.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/RemotePhonebookSync.hpp"
#include "crm/CrmModel.hpp"
#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"
#include "features/calls/call_private.hh"
#include "platform/DisplayLoss.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/AudioTestSupport.hpp"
#include "talvio/SippTestSupport.hpp"
#include "talvio/TestFocus.hpp"
#include "talvio/talvio.hh"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <functional>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
// Every item under the root with that name, shown or not.
QList<QQuickItem *> allItems(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> found;
    if (!root) return found;
    if (root->objectName() == name) found << root;
    for (auto child : root->childItems())
        found << allItems(child, name);
    return found;
}

// Scrolls the audio card up by dragging its content, as the user does in a window too low for its tiles, until the
// item lies whole in the card's scrolling area; false when it never does.
bool scrollIntoCard(QQuickWindow *window, QQuickItem *target) {
    auto scroll = window ? scene::visibleItem(window->contentItem(), QStringLiteral("cardScroll")) : nullptr;
    if (!scroll || !target) return false;
    const auto inView = [&]() {
        const QRectF area = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
        return area.contains(target->mapRectToScene(QRectF(0, 0, target->width(), target->height())));
    };
    for (int turn = 0; turn < 10 && !inView(); ++turn) {
        // From a point of the card between its tiles' columns, where no tile takes the press.
        const QPoint from = scroll->mapToScene(QPointF(4, scroll->height() - 8)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, from - QPoint(0, step * 12), 20);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, 120), 20);
        (void)QTest::qWaitFor([&]() { return !scroll->property("moving").toBool(); });
    }
    return inView();
}

// The shown notices of the window, "title: text" each.
QStringList notices(QQuickWindow *window) {
    QStringList shown;
    for (const QVariant &entry : window->property("popupList").toList())
        if (auto popup = entry.value<QObject *>(); popup && popup->property("visible").toBool())
            shown << popup->property("title").toString() + QStringLiteral(": ") +
                             popup->property("description").toString();
    return shown;
}

// The texts shown under the root that are not whole: elided, wider than their own box, or drawn past the sides of
// the item given.
QStringList cutTexts(QQuickItem *root, QQuickItem *within) {
    QStringList cut;
    if (!root || !root->isVisible() || root->opacity() == 0) return cut;
    const QString text = root->property("text").toString();
    if (root->inherits("QQuickText") && !text.isEmpty()) {
        const qreal contentWidth = root->property("contentWidth").toReal();
        const int alignment = root->property("horizontalAlignment").toInt();
        const qreal left = alignment == Qt::AlignRight     ? root->width() - contentWidth
                           : alignment == Qt::AlignHCenter ? (root->width() - contentWidth) / 2
                                                           : 0;
        const QPointF drawn = root->mapToItem(within, QPointF(left, 0));
        const bool truncated = root->property("truncated").toBool();
        if (truncated || contentWidth > root->width() + 0.5 || drawn.x() < -0.5 ||
            drawn.x() + contentWidth > within->width() + 0.5)
            cut << QStringLiteral("\"%1\" %2 px wide at %3 in %4%5")
                            .arg(text)
                            .arg(contentWidth)
                            .arg(drawn.x())
                            .arg(within->width())
                            .arg(truncated ? QStringLiteral(", elided") : QString());
    }
    for (auto child : root->childItems())
        cut << cutTexts(child, within);
    return cut;
}

// Saves a picture of the window under the name when the run asks for pictures (BREVANE_CALLS_WINDOW_SNAPSHOT_DIR),
// once what it shows has settled.
void snap(QQuickWindow *window, const char *name) {
    const QString folder = qEnvironmentVariable("BREVANE_CALLS_WINDOW_SNAPSHOT_DIR");
    if (folder.isEmpty() || !window) return;
    QTest::qWait(700);
    QVERIFY(window->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name) + QLatin1String(".png"))));
}

// Writes a second of a tone, 8 kHz mono 16-bit WAV, at half the full scale: a party that speaks.
bool writeTone(const QString &path, double frequency) {
    constexpr int Rate = 8000;
    QByteArray samples;
    for (int i = 0; i < Rate; ++i) {
        const auto value = qint16(16000 * std::sin(2 * M_PI * frequency * i / Rate));
        samples.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
    }
    auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
        return out;
    };
    QByteArray wav = "RIFF" + le(36 + samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(Rate, 4) +
                     le(Rate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(samples.size(), 4) + samples;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

// The application as the SIP core sees it, whose calls window is the one the test shows.
struct CallsWindowContext : EmptyAppContext {
    QPointer<QQuickWindow> window;
    QQuickWindow *getCallsWindow() const override { return window; }
};

// That application, the one the SIP core sees while it lives.
struct InstalledCallsWindowContext : CallsWindowContext {
    InstalledCallsWindowContext() { AppContext::install(this); }
    ~InstalledCallsWindowContext() { AppContext::install(nullptr); }
};

// Where a blind transfer goes: a port of no one, a port held by the test where nobody answers, a peer that refuses.
enum class TransferTarget { NoOne, Silent, Refusing };

// Records the digits that reach a call of the peer.
class DtmfRecorder : public talvio::CallListener {
public:
    void onDtmfReceived(const std::shared_ptr<talvio::Call> &, int dtmf) override { digits.append(QChar(dtmf)); }
    QString digits;
};

// A peer core beside the test's own, in a folder of its own (made before the core and removed after it); once
// started, its calls end and it stops when it goes.
struct PeerFolder {
    QTemporaryDir folder;
};
class ExtraPeer : PeerFolder, public coretest::PeerCore {
public:
    bool start() { return mStarted = coretest::PeerCore::start(folder); }
    ~ExtraPeer() {
        if (!mStarted) return;
        core()->terminateAllCalls();
        stop();
    }

private:
    bool mStarted = false;
};
} // namespace
Q_DECLARE_METATYPE(TransferTarget)

class CallsWindowCallTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeerCore;
    int mCorePort = 0;
    QSharedPointer<CallList> mList;

    // An engine as the program prepares it, whose documents' warnings are collected (none may warn); its application
    // object, which gives the pages the call list.
    // The list outlives the engine (declared before it): an engine that goes may still warn.
    TestApp *prepareEngine(QQmlEngine &engine, QStringList &warnings) {
        ViewTestSupport::prepareEngine(&engine);
        connect(&engine, &QQmlEngine::warnings, &engine, [&warnings](const QList<QQmlError> &errors) {
            for (const auto &error : errors)
                warnings << error.toString();
        });
        auto app = engine.singletonInstance<TestApp *>(qmlTypeId("Talvio", 1, 0, "AppCpp"));
        if (app) app->setProperty("calls", QVariant::fromValue<QObject *>(mList.get()));
        return app;
    }

    // The end of a window test, its calls gone: the window goes, having warned of nothing, and the application has no
    // call list.
    static void finishWindow(std::unique_ptr<QObject> &root, const QStringList &warnings, TestApp *app) {
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        app->setProperty("calls", QVariant::fromValue<QObject *>(nullptr));
    }

    // This core's camera sends the test pattern.
    bool sendTestPattern() {
        int set = -1;
        mSip.run([&]() { set = mSip.core()->setVideoDevice("TestPattern: Colour bars"); });
        return set == 0;
    }

    // The calls of this core end and its camera shows the static picture again; the application has no call list.
    void endCallsAndStopPattern(TestApp *app) {
        mSip.run([&]() {
            for (const auto &call : mSip.core()->getCalls())
                call->terminate();
            mSip.core()->setVideoDevice("StaticImage: Static picture");
        });
        QTRY_COMPARE(mList->getCount(), 0);
        app->setProperty("calls", QVariant::fromValue<QObject *>(nullptr));
    }

    // The calls window, made without a call as the application makes it, then shown: it takes the list's current
    // call. Null when it could not be made or shown.
    QQuickWindow *showCallsWindow(QQmlEngine &engine, std::unique_ptr<QObject> &root) {
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")));
        root.reset(component.create());
        auto window = qobject_cast<QQuickWindow *>(root.get());
        if (!window) {
            qWarning("The calls window: %s", qPrintable(component.errorString()));
            return nullptr;
        }
        window->show();
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    // The peer calls, offering the encryption given; the calls window, shown, follows the ringing call and answers
    // it on its card. The program's call once its streams run, or null.
    QSharedPointer<CallCore> answerOnTheCard(QQmlEngine &engine, std::unique_ptr<QObject> &root, QQuickWindow *&window,
                                             std::shared_ptr<talvio::Call> &peerCall,
                                             talvio::MediaEncryption encryption = talvio::MediaEncryption::None) {
        peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort, encryption);
        if (!peerCall || !QTest::qWaitFor([&]() { return mList->getCurrentCallCore() != nullptr; }, 8000)) return {};
        auto core = mList->getCurrentCallCore();
        window = showCallsWindow(engine, root);
        if (!window ||
            !QTest::qWaitFor([&]() { return window->property("callCore").value<QObject *>() == core.get(); }))
            return {};
        auto answer = item(window, "cardAnswerButton");
        if (!answer) return {};
        click(window, answer);
        if (!QTest::qWaitFor([&]() { return core->getState() == TalvioEnums::CallState::StreamsRunning; }, 8000) ||
            !QTest::qWaitFor([&]() { return !answer->isVisible(); }))
            return {};
        return core;
    }

    // A call of the peer answered on the card of a calls window, in an engine of its own (answerTheCardAndClick):
    // however the test ends, the calls end and this core's camera shows the static picture again.
    struct CardCall {
        std::function<void()> endCalls;
        QStringList warnings; // of the engine's documents
        QQmlEngine engine;
        TestApp *app = nullptr;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> peerCall;
        QSharedPointer<CallCore> core;
        ~CardCall() {
            if (endCalls) endCalls();
        }
    };
    // The call answered on the card (the window given to the context as the application's calls window), then a tile
    // of the card clicked once it has settled; the step that failed is told.
    void answerTheCardAndClick(CardCall &call, const char *tile, CallsWindowContext *context = nullptr) {
        call.app = prepareEngine(call.engine, call.warnings);
        QVERIFY(call.app);
        call.endCalls = [this, app = call.app]() { endCallsAndStopPattern(app); };
        call.core = answerOnTheCard(call.engine, call.root, call.window, call.peerCall);
        QVERIFY(call.core);
        if (context) context->window = call.window;
        auto clicked = item(call.window, tile);
        QVERIFY2(clicked && settled(clicked), tile);
        click(call.window, clicked);
    }
    // The end of such a test: the calls end, and the window goes having warned of nothing.
    void finishCardCall(CardCall &call) {
        call.endCalls = nullptr;
        endCallsAndStopPattern(call.app);
        QTest::qWait(200);
        finishWindow(call.root, call.warnings, call.app);
    }

    // This core calls that user at the peer's address: the peer's side of the call once it rings there, or null.
    std::shared_ptr<talvio::Call> callThePeer(const QString &user) {
        mSip.run([&]() {
            mSip.core()->invite(QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(mPeerCore.port()).toStdString());
        });
        return mPeerCore.incoming();
    }

    // The calls window, shown once the list has a current call, follows that call (set in current): the window, or
    // null (the step that failed is told).
    QQuickWindow *showCurrentCall(QQmlEngine &engine, std::unique_ptr<QObject> &root,
                                  QSharedPointer<CallCore> &current) {
        QQuickWindow *shown = nullptr;
        [&]() {
            QTRY_VERIFY2(mList->getCurrentCallCore(), "the list has no current call");
            current = mList->getCurrentCallCore();
            auto window = showCallsWindow(engine, root);
            QVERIFY2(window, "the calls window could not be made or shown");
            QTRY_COMPARE(window->property("callCore").value<QObject *>(), current.get());
            shown = window;
        }();
        return shown;
    }

    // The share panel opened from the control bar and the first screen picked in it, as the user picks them: true
    // once picked.
    static bool pickTheFirstScreen(QQuickWindow *window) {
        bool picked = false;
        [&]() {
            auto share = item(window, "screencastPanelButton");
            QVERIFY(share && settled(share));
            click(window, share);
            auto tile = item(window, "screenTile0");
            QVERIFY(tile && settled(tile));
            click(window, tile);
            picked = true;
        }();
        return picked;
    }

    // Carol called from the call list as the second call, while the held call waits, and answering: the call with her
    // once the list is ready to transfer or merge, or null (the step that failed is told). Her side in carolCall.
    QSharedPointer<CallCore> consult(coretest::PeerCore &carol, const QSharedPointer<CallCore> &held,
                                     std::shared_ptr<talvio::Call> &carolCall, int ceiling = 5000) {
        QSharedPointer<CallCore> consulted;
        [&]() {
            emit mList->lStartSecondCall(QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port()), false);
            carolCall = carol.incoming();
            QVERIFY(carolCall);
            QCOMPARE(carolCall->accept(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(mList->getCallSession().value("ready").toBool(), ceiling);
            auto current = mList->getCurrentCallCore();
            QVERIFY(current && current != held);
            consulted = current;
        }();
        return consulted;
    }

    // The text typed into the field as the user types it, the field clicked first, and sent with Return: true once
    // the field took it whole.
    static bool typeAndReturn(QQuickWindow *window, QQuickItem *field, const QString &text) {
        if (!field || !settled(field)) return false;
        click(window, field);
        if (!QTest::qWaitFor([&]() { return field->hasActiveFocus(); })) return false;
        for (const QChar typed : text)
            QTest::keyClick(window, typed.toLatin1());
        if (!QTest::qWaitFor([&]() { return field->property("text").toString() == text; })) return false;
        QTest::keyClick(window, Qt::Key_Return);
        return true;
    }

    // The question the window asks before a transfer, once it is open: its Yes, settled, or null (the step that
    // failed is told).
    static QQuickItem *transferQuestionYes(QObject *root) {
        QQuickItem *found = nullptr;
        [&]() {
            QObject *question = nullptr;
            QTRY_VERIFY((question = root->findChild<QObject *>(QStringLiteral("confirmationPopup"))) &&
                        question->property("opened").toBool());
            auto yes = question->property("secondButton").value<QQuickItem *>();
            QVERIFY(yes && settled(yes));
            found = yes;
        }();
        return found;
    }

    // The code check opened again as the user opens it, from the encryption panel of the card's More menu: true once
    // it is open.
    static bool openCodeCheckAgain(QQuickWindow *window, QObject *dialog) {
        bool opened = false;
        [&]() {
            auto more = item(window, "moreTile");
            QVERIFY(more && settled(more));
            click(window, more);
            auto entry = item(window, "encryptionMenuEntry");
            QVERIFY(entry && settled(entry));
            click(window, entry);
            auto validate = item(window, "encryptionValidationButton");
            QVERIFY(validate && settled(validate));
            click(window, validate);
            QTRY_VERIFY(dialog->property("opened").toBool());
            opened = true;
        }();
        return opened;
    }

    // A ZRTP call of the peer answered on the card of a shown calls window, up to the code check that opens by itself
    // once the keys are agreed, with its four codes.
    struct CodeCheck {
        std::shared_ptr<talvio::Call> peerCall;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        QSharedPointer<CallCore> core;
        QObject *dialog = nullptr;
        QQuickItem *grid = nullptr; // the codes
    };
    bool openCodeCheck(QQmlEngine &engine, CodeCheck &check) {
        check.core = answerOnTheCard(engine, check.root, check.window, check.peerCall, talvio::MediaEncryption::Zrtp);
        if (!check.core) return false;
        check.dialog = check.root->findChild<QObject *>(QStringLiteral("zrtpValidation"));
        if (!check.dialog || !QTest::qWaitFor([&]() { return check.dialog->property("opened").toBool(); }, 10000))
            return false;
        check.grid = item(check.window, "securityGridView");
        // Four codes and their repeater; the peer has its own code too (its side may agree the keys later).
        return check.grid && QTest::qWaitFor([&]() { return check.grid->childItems().size() - 1 == 4; }) &&
               QTest::qWaitFor([&]() { return !check.peerCall->getLocalAuthenticationToken().empty(); }, 10000);
    }

    // Bob (the peer) calls and is answered; Carol is called as the second person and both are merged into one
    // conference of this core, as the call list merges them. The user's call in it, or null.
    QSharedPointer<CallCore> mergeBobAndCarol(coretest::PeerCore &carol, std::shared_ptr<talvio::Call> &bob,
                                              std::shared_ptr<talvio::Call> &carolCall) {
        // Each step waits for its event; the ceiling is generous, as two calls and a merge are slow on a loaded
        // machine.
        constexpr int Step = 30000;
        bob = mPeerCore.ring(QStringLiteral("alice"), mCorePort);
        if (!bob || !QTest::qWaitFor([&]() { return mList->getCurrentCallCore() != nullptr; }, Step)) return nullptr;
        auto first = mList->getCurrentCallCore();
        emit first->lAccept(false);
        // Both sides run the streams: the call list starts a second call only beside a call whose streams run.
        if (!QTest::qWaitFor(
                    [&]() {
                        return bob->getState() == talvio::Call::State::StreamsRunning &&
                               first->getState() == TalvioEnums::CallState::StreamsRunning;
                    },
                    Step))
            return nullptr;
        emit mList->lStartSecondCall(QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port()), true);
        carolCall = carol.incoming();
        if (!carolCall || carolCall->accept() != 0 ||
            !QTest::qWaitFor([&]() { return mList->getCallSession().value("ready").toBool(); }, Step))
            return nullptr;
        emit mList->lFinishSecondCall();
        if (!QTest::qWaitFor(
                    [&]() { return mList->getCurrentCallCore() && mList->getCurrentCallCore()->getConferenceCore(); },
                    Step))
            return nullptr;
        return mList->getCurrentCallCore();
    }

    // Bob (the peer) calls and is answered on the card of a shown calls window; Carol is called from its add-call
    // panel while Bob waits, and answers; both are merged from the call list's header, and the user takes part (the
    // local sound in the mix, as the parties hear the user). The user's call with Bob, or null.
    QSharedPointer<CallCore> mergeInTheWindow(QQmlEngine &engine, std::unique_ptr<QObject> &root, QQuickWindow *&window,
                                              coretest::PeerCore &carol, std::shared_ptr<talvio::Call> &bob) {
        auto first = answerOnTheCard(engine, root, window, bob);
        if (!first) return nullptr;
        click(window, item(window, "addCallTile"));
        auto keypad = item(window, "addCallKeypad");
        if (!keypad || !QTest::qWaitFor([&]() { return keypad->property("callAvailable").toBool(); })) return nullptr;
        auto destination = visibleItem(keypad, QStringLiteral("callKeypadDestination"));
        if (!destination) return nullptr;
        if (!typeAndReturn(window, destination, QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port())))
            return nullptr;
        auto carolCall = carol.incoming();
        if (!carolCall || carolCall->accept() != 0 || !QTest::qWaitFor([&]() {
                auto current = mList->getCurrentCallCore();
                return carolCall->getState() == talvio::Call::State::StreamsRunning && current && current != first &&
                       current->getState() == TalvioEnums::CallState::StreamsRunning;
            }))
            return nullptr;
        auto callsTile = item(window, "callsTile");
        if (!callsTile || !settled(callsTile)) return nullptr;
        click(window, callsTile);
        auto merge = item(window, "mergeCallsButton");
        if (!merge || !settled(merge)) return nullptr;
        click(window, merge);
        auto mergeEntry = item(window, "mergeAllCallsEntry");
        if (!mergeEntry || !settled(mergeEntry)) return nullptr;
        click(window, mergeEntry);
        auto merged = [&]() {
            const auto calls = mList->itemsAs<CallCore>();
            return calls.size() == 2 && std::all_of(calls.cbegin(), calls.cend(), [](const auto &call) {
                       return call && call->getConferenceCore() &&
                              call->getState() == TalvioEnums::CallState::StreamsRunning;
                   });
        };
        if (!QTest::qWaitFor(merged) || !QTest::qWaitFor([&]() { return window->property("isConference").toBool(); }))
            return nullptr;
        snap(window, "merged-from-the-call-list");
        // The merge took the user into the mix.
        const bool in = QTest::qWaitFor(
                [&]() {
                    bool mixed = false;
                    mSip.run([&]() {
                        auto conference = mSip.core()->getCalls().front()->getConference();
                        mixed = conference && conference->isIn();
                    });
                    return mixed;
                },
                brevane::test::WaitCeilingMs);
        item(window, "rightPanel")->setVisible(false);
        return in ? first : nullptr;
    }

    // Bob and Carol, a peer core of her own, merged in the window into one conference the user takes part in (as
    // mergeInTheWindow merges them). Whatever happens, its end leaves no call on any side, this core's camera on the
    // static picture and Carol stopped: the next test starts without calls.
    struct MergedConference {
        explicit MergedConference(CallsWindowCallTest &test) : test(test) {}
        ~MergedConference() {
            first.reset();
            bob.reset();
            root.reset();
            test.mPeerCore.core()->terminateAllCalls();
            if (carol.core()) carol.core()->terminateAllCalls();
            // No engine was prepared when its preparation failed: nothing of the window to end then.
            if (app) test.endCallsAndStopPattern(app);
            carol.stop();
        }
        CallsWindowCallTest &test;
        QStringList warnings; // of the engine's documents: none may warn
        QQmlEngine engine;
        TestApp *app = nullptr;
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> bob;
        QSharedPointer<CallCore> first; // the user's call with Bob
    };
    // The engine is prepared and the calls come to alice; Carol starts, her microphone saying a tone of that
    // frequency when one is given, and the conference is merged in a calls window of the engine.
    void mergeConference(MergedConference &conference, double carolTone = 0) {
        conference.app = prepareEngine(conference.engine, conference.warnings);
        QVERIFY(conference.app);
        QVERIFY(useAliceAccount());
        QString tone;
        if (carolTone > 0) {
            tone = conference.carolDir.filePath("carol.wav");
            QVERIFY(writeTone(tone, carolTone));
        }
        QVERIFY(conference.carol.start(conference.carolDir, tone));
        conference.first = mergeInTheWindow(conference.engine, conference.root, conference.window, conference.carol,
                                            conference.bob);
        QVERIFY(conference.first);
    }

    // The calls come to an account of this core, alice, the local user of its conferences: made default once, by
    // the first test that needs it.
    bool useAliceAccount() {
        bool ready = false;
        mSip.run([&]() {
            auto core = mSip.core();
            if (core->getDefaultAccount()) {
                ready = true;
                return;
            }
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString()));
            params->enableRegister(false);
            auto account = core->createAccount(params);
            if (core->addAccount(account) != 0) return;
            core->setDefaultAccount(account);
            ready = true;
        });
        return ready;
    }

private Q_SLOTS:
    void initTestCase() {
        ViewTestSupport::registerTypes();
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        // The program's folder for recordings, where the calls answered here record.
        QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("captures")));
        Brevane::CaptureDirectoryCache::getInstance()->setPath(mDir.filePath(QStringLiteral("captures")) + u'/');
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
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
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
        QTRY_VERIFY(mList->getCurrentCallCore());
        auto core = mList->getCurrentCallCore();

        // Created without a call, as the application creates it (also as a mere host of a popup), the window takes
        // no call while it is hidden; shown, it takes the list's current call.
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QTest::qWait(100);
        QCOMPARE(window->property("callCore").value<QObject *>(), nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), core.get());

        // The incoming card: the caller's name, answer and decline.
        auto status = item(window, "statusLabel");
        QVERIFY(status);
        QCOMPARE(status->property("text").toString(), QStringLiteral("INCOMING CALL"));
        QCOMPARE(item(window, "partyName")->property("text").toString(), QStringLiteral("Bob Peer"));
        QVERIFY(item(window, "cardDeclineButton"));
        auto answer = item(window, "cardAnswerButton");
        QVERIFY(answer);
        click(window, answer);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        QTRY_VERIFY(!answer->isVisible());

        // A CRM record matched for the caller: its name and number, and the provider and module it was found in.
        crm.getZoho()->setMatch(QStringLiteral("Contacts"), QStringLiteral("rec-1"), QStringLiteral("Alice Customer"),
                                QStringLiteral("+44 100"), core->getRemoteAddress());
        QTRY_COMPARE(item(window, "partyName")->property("text").toString(), QStringLiteral("Alice Customer"));
        QCOMPARE(item(window, "partyNumber")->property("text").toString(), QStringLiteral("+44 100"));
        QCOMPARE(item(window, "crmCaption")->property("text").toString(), QStringLiteral("ZOHO CRM \u00B7 CONTACTS"));
        snap(window, "crm-match");
        crm.clearMatch();
        QTRY_COMPARE(item(window, "partyName")->property("text").toString(), QStringLiteral("Bob Peer"));

        // The call list panel shows the list's one call by its name and state; nothing to merge.
        click(window, item(window, "callsTile"));
        auto pauseRow = item(window, "callListPauseButton");
        QVERIFY(pauseRow);
        QVERIFY(texts(pauseRow->parentItem()).contains(QStringLiteral("Bob Peer")));
        QVERIFY(texts(pauseRow->parentItem()).contains(QStringLiteral("Ongoing Call")));
        QVERIFY(!item(window, "mergeCallsButton", 0));

        // The card lights the tile of the panel that shows, and only it: another tile's panel, or the panel's close
        // button, puts it out; the camera's tile is lit as the camera is, the microphone's as the microphone is.
        const auto lit = [&]() {
            QStringList names;
            for (const char *tile : {"keypadTile", "transferTile", "addCallTile", "callsTile", "chatTile", "muteTile",
                                     "videoTile", "moreTile"})
                if (auto shown = item(window, tile, 0); shown && shown->property("checked").toBool())
                    names << QLatin1String(tile);
            return names;
        };
        QTRY_COMPARE(lit(), QStringList{QStringLiteral("callsTile")});
        const std::pair<const char *, const char *> panels[] = {{"transferTile", "callTransferPanel"},
                                                                {"addCallTile", "addCallPanel"},
                                                                {"chatTile", "chatPanel"},
                                                                {"callsTile", "callListPanel"},
                                                                {"keypadTile", "dialerPanel"}};
        for (const auto &[tile, panel] : panels) {
            auto clicked = item(window, tile);
            QVERIFY2(clicked && settled(clicked), tile);
            click(window, clicked);
            QVERIFY2(item(window, panel), panel);
            QTRY_COMPARE(lit(), QStringList{QLatin1String(tile)});
        }
        snap(window, "keypad-after-transfer");
        // The camera on from its tile: the call shows its video, no card; off from the control bar: the card again,
        // its camera's tile out and the keypad's still lit.
        auto camera = item(window, "videoTile");
        QVERIFY(camera && settled(camera));
        click(window, camera);
        QTRY_VERIFY(core->getCameraEnabled());
        auto cameraButton = item(window, "videoCameraButton");
        QVERIFY(cameraButton && settled(cameraButton));
        click(window, cameraButton);
        QTRY_VERIFY(!core->getCameraEnabled());
        QTRY_COMPARE(lit(), QStringList{QStringLiteral("keypadTile")});
        QVERIFY(item(window, "dialerPanel"));
        QPointer<QQuickItem> sidePanel = item(window, "rightPanel");
        QVERIFY(sidePanel);
        click(window, item(window, "closePanelButton"));
        QTRY_VERIFY(!sidePanel->isVisible());
        QTRY_COMPARE(lit(), QStringList());
        click(window, item(window, "muteTile"));
        QTRY_VERIFY(core->getMicrophoneMuted());
        QTRY_COMPARE(lit(), QStringList{QStringLiteral("muteTile")});
        click(window, item(window, "muteTile"));
        QTRY_VERIFY(!core->getMicrophoneMuted());
        QTRY_COMPARE(lit(), QStringList());
        // Muted from elsewhere (the control bar, a headset), the tile follows.
        emit core->lSetMicrophoneMuted(true);
        QTRY_COMPARE(lit(), QStringList{QStringLiteral("muteTile")});
        emit core->lSetMicrophoneMuted(false);
        QTRY_COMPARE(lit(), QStringList());

        // Hold, then resume, from the same tile; the peer sees both.
        auto hold = item(window, "holdTile");
        QVERIFY(hold);
        click(window, hold);
        QTRY_VERIFY(core->getPaused());
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::PausedByRemote);
        QTRY_COMPARE(hold->property("actionText").toString(), QStringLiteral("Resume"));
        click(window, hold);
        QTRY_VERIFY(!core->getPaused());
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        QTRY_COMPARE(hold->property("actionText").toString(), QStringLiteral("Hold"));

        // The dial pad's "5" reaches the peer as a tone; no second call is placed.
        click(window, item(window, "keypadTile"));
        auto pad = item(window, "dialerNumPad");
        QVERIFY(pad);
        QVERIFY(QMetaObject::invokeMethod(pad, "keypadKeyPressedAtIndex", Q_ARG(QVariant, 4)));
        QTRY_COMPARE(recorder->digits, QStringLiteral("5"));
        QCOMPARE(mList->getCount(), 1);
        // "0" held down, as for a "+" where a number is typed: in the call it sends its "0", which the pad's field
        // shows beside the "5" (a "+" no tone carries was shown, and nothing sent).
        auto zero = item(window, "padKey0");
        QVERIFY(zero && settled(zero));
        QSignalSpy held(zero, SIGNAL(pressAndHold()));
        const QPoint zeroCentre = zero->mapToScene(QPointF(zero->width() / 2, zero->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, zeroCentre);
        QTRY_COMPARE(held.count(), 1);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, zeroCentre);
        QTRY_COMPARE(recorder->digits, QStringLiteral("50"));
        QCOMPARE(item(window, "dialerSearchBar")->property("typedText").toString(), QStringLiteral("50"));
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
        QVERIFY(typeAndReturn(window, destination, QStringLiteral("sip:carol@127.0.0.1:%1").arg(mPeerCore.port())));
        auto secondPeer = mPeerCore.incoming();
        QVERIFY(secondPeer);
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::PausedByRemote);
        QCOMPARE(secondPeer->accept(), 0);
        auto panel = item(window, "addCallPanel");
        QVERIFY(panel);
        QTRY_VERIFY(texts(panel).contains(QStringLiteral("Second caller connected. Original caller is on hold.")));
        QVERIFY(!keypad->isVisible());
        auto endSecond = withText(panel, QStringLiteral("End Second Call"));
        QVERIFY(endSecond);
        click(window, endSecond);
        QTRY_COMPARE(secondPeer->getState(), talvio::Call::State::Released);
        QTRY_COMPARE(mList->getCount(), 1);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), core.get());
        QCOMPARE(peerCall->getState(), talvio::Call::State::PausedByRemote);
        item(window, "rightPanel")->setVisible(false);

        // The call's conversation in the side panel: a message typed there reaches the caller and shows in the
        // panel's history.
        QSharedPointer<ChatCore> chatCore;
        const std::string peerAddress = QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerCore.port()).toStdString();
        mSip.run([&]() {
            auto sipCore = mSip.core();
            auto params = sipCore->createConferenceParams(nullptr);
            params->enableChat(true);
            params->enableGroup(false);
            auto room = sipCore->createChatRoom(params, {talvio::Address::parse(peerAddress)});
            chatCore = ChatCore::create(room);
        });
        QVERIFY(chatCore);
        auto chatGui = new ChatGui(chatCore);
        QQmlEngine::setObjectOwnership(chatGui, QQmlEngine::JavaScriptOwnership);
        window->setProperty("chatObj",
                            QVariant::fromValue(QVariantMap{{QStringLiteral("value"), QVariant::fromValue(chatGui)}}));
        QCOMPARE(app->property("testShownChat").value<QObject *>(), nullptr);
        // The window went away with the second call: the user brings it back to read the conversation.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        click(window, item(window, "chatTile"));
        // The conversation on screen is reported with the calls window, which the notifier's check looks at.
        QTRY_COMPARE(app->property("testShownChat").value<QObject *>(), chatGui);
        QCOMPARE(app->property("testShownChatWindow").value<QObject *>(), window);
        auto composer = item(window, "messageSender");
        QVERIFY(composer);
        QTRY_VERIFY(composer->isVisible() && composer->isEnabled());
        composer->setProperty("text", QStringLiteral("on my way"));
        QVERIFY(QMetaObject::invokeMethod(composer, "requestSend"));
        QCOMPARE(composer->property("text").toString(), QString());
        auto peerReceived = [this]() {
            for (const auto &room : mPeerCore.core()->getChatRooms())
                if (auto last = room->getLastMessageInHistory(); last && last->getUtf8Text() == "on my way")
                    return true;
            return false;
        };
        QTRY_VERIFY(peerReceived());
        auto shown = [window]() {
            for (auto text : visibleItems(window->contentItem(), QStringLiteral("messageText")))
                if (text->property("text").toString().contains(QStringLiteral("on my way"))) return true;
            return false;
        };
        QTRY_VERIFY(shown());
        snap(window, "call-chat");
        // Hidden with its window, the conversation is no longer on screen; shown again, it is.
        window->hide();
        QTRY_COMPARE(app->property("testShownChat").value<QObject *>(), nullptr);
        window->show();
        QTRY_COMPARE(app->property("testShownChat").value<QObject *>(), chatGui);
        item(window, "rightPanel")->setVisible(false);
        QTRY_COMPARE(app->property("testShownChat").value<QObject *>(), nullptr);

        // The card's end button hangs up on both sides.
        auto end = item(window, "cardEndCallButton");
        QVERIFY(end);
        click(window, end);
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        QTRY_VERIFY(!mList->getHaveCall());
        QTest::qWait(200);

        finishWindow(root, warnings, app);
        app->setProperty("crm", QVariant::fromValue<QObject *>(nullptr));
    }

    // A three-way call mixed on this machine, shown by the calls window as the running program shows it: the active
    // speaker view with the devices beside it, the grid and "audio only" chosen from the layout panel, the wait for
    // others once a party has left, and the end of the meeting.
    void conferenceLayouts() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        // The calls come to an account of this core: the local conference is made with it.
        QVERIFY(useAliceAccount());

        // Bob calls and is answered; carol is called as the second person and both join one conference.
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        std::shared_ptr<talvio::Call> bob, carolCall;
        auto member = mergeBobAndCarol(carol, bob, carolCall);
        QVERIFY(member);
        QVERIFY(mList->getCallSession().value("conference").toBool());
        QTRY_COMPARE(member->getConferenceCore()->getParticipantDeviceCount(), 3);

        std::unique_ptr<QObject> root;
        auto window = showCallsWindow(engine, root);
        QVERIFY(window);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), member.get());
        QVERIFY(window->property("isConference").toBool());

        // The default layout: the speaking party's tile, and beside it the user's own tile and the other party's
        // (both parties are silent, so the first is taken as the speaker); the corner preview is not needed.
        // The speaker view and its tiles are looked up at each try: the window makes them anew as the devices
        // change, and an item taken before that is destroyed.
        auto inSpeakerView = [&](const QString &name) -> QQuickItem * {
            auto view = visibleItem(window->contentItem(), QStringLiteral("activeSpeakerLayout"));
            return view ? visibleItem(view, name) : nullptr;
        };
        QVERIFY(item(window, "activeSpeakerLayout"));
        QVERIFY(inSpeakerView(QStringLiteral("activeSpeakerSticker")));
        QTRY_VERIFY(inSpeakerView(QStringLiteral("activeSpeakerSticker")) &&
                    !inSpeakerView(QStringLiteral("activeSpeakerSticker"))->property("address").toString().isEmpty());
        auto strip = [&]() { return inSpeakerView(QStringLiteral("sideStickers")); };
        QTRY_VERIFY(strip());
        QTRY_COMPARE(strip() ? strip()->property("count").toInt() : -1, 3);
        QTRY_COMPARE(strip() ? visibleItems(strip(), QStringLiteral("stickerGround")).size() : -1, 2);
        QVERIFY(!visibleItem(window->contentItem(), QStringLiteral("callPreview")));
        QVERIFY(!visibleItem(window->contentItem(), QStringLiteral("callGridLayout")));
        snap(window, "conference-active-speaker");

        // The layout panel, from the more-options menu: its mark follows the call's layout.
        auto chooseLayout = [&](int entry, const char *view) {
            if (!visibleItem(window->contentItem(), QStringLiteral("changeLayoutPanel"))) {
                click(window, item(window, "moreOptionsButton"));
                auto menuEntry = item(window, "changeLayoutEntry");
                if (!menuEntry || !settled(menuEntry)) return false;
                click(window, menuEntry);
            }
            auto panel = item(window, "changeLayoutPanel");
            auto radio = panel ? visibleItem(panel, QStringLiteral("layoutEntry%1").arg(entry)) : nullptr;
            if (!radio || !settled(radio)) return false;
            click(window, radio);
            return QTest::qWaitFor([&]() { return radio->property("checked").toBool(); }, 5000) &&
                   item(window, view) != nullptr;
        };
        // The grid: one tile per device, the user's own last.
        QVERIFY(chooseLayout(0, "callGridLayout"));
        QCOMPARE(int(member->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::Grid));
        QVERIFY(!visibleItem(window->contentItem(), QStringLiteral("activeSpeakerLayout")));
        QTRY_COMPARE(visibleItems(item(window, "callGridLayout"), QStringLiteral("stickerGround")).size(), 3);
        snap(window, "conference-grid");
        QVERIFY(chooseLayout(2, "callGridLayout"));
        QCOMPARE(int(member->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::AudioOnly));
        QVERIFY(chooseLayout(1, "activeSpeakerLayout"));
        QCOMPARE(int(member->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        item(window, "rightPanel")->setVisible(false);

        // Carol leaves: the remaining party's tile, the user in the corner, no strip.
        carolCall->terminate();
        QTRY_COMPARE(member->getConferenceCore()->getParticipantDeviceCount(), 2);
        QTRY_VERIFY(visibleItem(window->contentItem(), QStringLiteral("activeSpeakerLayout")) &&
                    !inSpeakerView(QStringLiteral("sideStickers")));
        // The party who left is no longer shown as speaking: the tile shows the remaining one.
        auto speakerCaption = [&]() {
            auto tile = inSpeakerView(QStringLiteral("activeSpeakerSticker"));
            auto caption = tile ? visibleItem(tile, QStringLiteral("stickerCaption")) : nullptr;
            return caption ? caption->property("text").toString() : QString();
        };
        QTRY_COMPARE(speakerCaption(), QStringLiteral("Bob Peer"));
        QVERIFY(item(window, "callPreview"));
        QVERIFY(!visibleItem(window->contentItem(), QStringLiteral("waitingView")));
        snap(window, "conference-one-party-left");

        // The meeting ends: the window leaves the screen.
        mSip.run([&]() {
            if (auto conference = mSip.core()->getCalls().front()->getConference()) conference->terminate();
        });
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_VERIFY(!window->isVisible());
        QTRY_COMPARE(mList->getCount(), 0);
        QTest::qWait(200);

        root.reset();
        carol.stop();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        app->setProperty("calls", QVariant::fromValue<QObject *>(nullptr));
    }

    // A conference with video in the grid: two parties send the test pattern, and each tile of the calls window
    // draws a stream, the parties' tiles what each party sends and the user's own tile the local camera.
    void conferenceGridWithVideo() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        // The user's camera sends the test pattern; the calls come to the conference's local user.
        QVERIFY(sendTestPattern());
        QVERIFY(useAliceAccount());
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        // Whatever happens, the next test starts without calls and with the static picture.
        auto cleanUp = qScopeGuard([&]() {
            endCallsAndStopPattern(app);
            carol.stop();
        });
        // Each party calls with video and is answered with video, the first one held meanwhile (the merge takes
        // it back).
        QSharedPointer<CallCore> first;
        for (auto *peer : {&mPeerCore, &carol}) {
            if (first) {
                emit first->lSetPaused(true);
                QTRY_COMPARE(first->getState(), TalvioEnums::CallState::Paused);
            }
            QCOMPARE(peer->core()->setVideoDevice("TestPattern: Colour bars"), 0);
            auto params = peer->core()->createCallParams(nullptr);
            params->enableVideo(true);
            params->setVideoDirection(talvio::MediaDirection::SendRecv);
            auto address =
                    talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString());
            auto call = peer->core()->inviteAddressWithParams(address, params);
            QVERIFY(call);
            QSharedPointer<CallCore> ringing;
            auto findRinging = [&]() {
                for (const auto &core : mList->itemsAs<CallCore>())
                    if (core && core->getState() == TalvioEnums::CallState::IncomingReceived) ringing = core;
                return ringing != nullptr;
            };
            QTRY_VERIFY(findRinging());
            emit ringing->lAccept(true);
            QTRY_COMPARE(call->getState(), talvio::Call::State::StreamsRunning);
            // The program's side too: the SIP core holds only a call whose streams run, and the peer may get there
            // first.
            QTRY_COMPARE(ringing->getState(), TalvioEnums::CallState::StreamsRunning);
            if (!first) first = ringing;
        }
        emit mList->lMergeAll();
        QTRY_VERIFY(mList->getCurrentCallCore() && mList->getCurrentCallCore()->getConferenceCore());
        auto member = mList->getCurrentCallCore();
        QTRY_COMPARE(member->getConferenceCore()->getParticipantDeviceCount(), 3);
        // The merge took the user into the mix.
        bool in = false;
        mSip.run([&]() {
            auto conference = mSip.core()->getCalls().front()->getConference();
            in = conference && conference->isIn();
        });
        QVERIFY(in);
        member->setProperty("conferenceVideoLayout", QVariant::fromValue(TalvioEnums::ConferenceLayout::Grid));
        QTRY_COMPARE(int(member->getConferenceVideoLayout()), int(TalvioEnums::ConferenceLayout::Grid));

        std::unique_ptr<QObject> root;
        auto window = showCallsWindow(engine, root);
        QVERIFY(window);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), member.get());
        QVERIFY(item(window, "callGridLayout"));
        // The grid is looked up at each try: the window makes it anew as the devices change, and a grid taken
        // before that is destroyed.
        auto grid = [&]() { return visibleItem(window->contentItem(), QStringLiteral("callGridLayout")); };
        auto readySurfaces = [&]() {
            int ready = 0;
            if (auto view = grid())
                for (auto surface : allItems(view, QStringLiteral("cameraItem")))
                    if (surface->property("isReady").toBool()) ++ready;
            return ready;
        };
        QTRY_COMPARE(readySurfaces(), 3);
        QTRY_VERIFY(grid() && visibleItems(grid(), QStringLiteral("noCameraLayout")).isEmpty());
        // Each tile names its participant; no one party's name is laid over the grid.
        QVERIFY(allItems(window->contentItem(), QStringLiteral("identityOverlay")).size() == 1);
        QVERIFY(!visibleItem(window->contentItem(), QStringLiteral("identityOverlay")));
        snap(window, "conference-grid-video");

        // The participants panel: both parties and the user last, who administers the conference: a switch and a
        // remove button for each party, none for the user's own row.
        click(window, item(window, "participantListButton"));
        auto panel = item(window, "participantListView");
        QVERIFY(panel);
        QTRY_COMPARE(panel->property("count").toInt(), 3);
        // The administrator's controls show on the others' rows only; on the user's own they keep their place,
        // unseen and out of reach.
        auto usable = [&](const char *name) {
            int count = 0;
            for (auto control : visibleItems(panel, QString::fromLatin1(name)))
                if (control->opacity() > 0 && control->isEnabled()) ++count;
            return count;
        };
        QTRY_COMPARE(usable("participantAdminSwitch"), 2);
        QCOMPARE(usable("participantRemoveButton"), 2);
        QCOMPARE(visibleItems(panel, QStringLiteral("participantAdminSwitch")).size(), 3);
        const auto names = visibleItems(panel, QStringLiteral("participantName"));
        QCOMPARE(names.size(), 3);
        QCOMPARE(names.last()->property("text").toString(), QStringLiteral("alice"));
        QCOMPARE(names.first()->property("text").toString(), QStringLiteral("Bob Peer"));
        // Under the participants, the devices taking part: the two parties' and the user's own.
        auto devices = item(window, "participantDeviceListView");
        QVERIFY(devices);
        QTRY_COMPARE(devices->property("count").toInt(), 3);
        QTRY_COMPARE(visibleItems(devices, QStringLiteral("deviceName")).size(), 3);
        // Each device's avatar takes its initials from the device's name.
        QTRY_COMPARE(visibleItems(devices, QStringLiteral("initialsText")).size(), 3);
        QCOMPARE(visibleItems(devices, QStringLiteral("initialsText")).first()->property("text").toString(),
                 QStringLiteral("BP"));
        snap(window, "conference-participants");

        mSip.run([&]() {
            if (auto conference = mSip.core()->getCalls().front()->getConference()) conference->terminate();
        });
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_COMPARE(carol.core()->getCallsNb(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        QTest::qWait(200);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Two calls made into one conference as the user makes it: Bob is answered, Carol called with "Add Call", both
    // merged from the call list, the user taking part. The conference's End call ends it whole: no party is left
    // with a call, nobody hears the user any more and the window goes. A party hung up alone from the call list
    // leaves the other in the window as a call with its name and time, whose End call ends it.
    void mergedCallsEndTogether_data() {
        QTest::addColumn<bool>("oneFromTheList");
        QTest::newRow("end call") << false;
        QTest::newRow("one from the list first") << true;
    }
    void mergedCallsEndTogether() {
        QFETCH(bool, oneFromTheList);
        MergedConference conference(*this);
        mergeConference(conference);
        if (QTest::currentTestFailed()) return;
        auto window = conference.window;
        auto &carol = conference.carol;
        snap(window, "merged-conference");
        // A conference mixed here shares no screen: the bar offers no Share (it did, and its panel then said it could
        // not), and each of its buttons has its caption (the participants' round button had none).
        auto bar = item(window, "bottomButtonsLayout");
        QVERIFY(bar);
        QVERIFY(!visibleItem(bar, QStringLiteral("screencastPanelButton")));
        QVERIFY(visibleItem(bar, QStringLiteral("participantListButton")));
        QStringList uncaptioned;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *under) {
            for (auto child : under->childItems()) {
                if (!child->isVisible()) continue;
                if (!child->inherits("QQuickAbstractButton")) {
                    look(child);
                    continue;
                }
                QStringList shown = texts(child);
                shown.removeAll(QString());
                if (shown.isEmpty()) uncaptioned << child->objectName();
            }
        };
        look(bar);
        QCOMPARE(uncaptioned, QStringList());

        if (oneFromTheList) {
            // Carol alone is hung up from the call list; Bob stays, shown with his name and time, and End call
            // then ends his call.
            auto callList = item(window, "callListButton");
            QVERIFY(callList && settled(callList));
            click(window, callList);
            snap(window, "merged-conference-call-list");
            QQuickItem *carolRow = nullptr;
            QTRY_VERIFY([&]() {
                for (auto end : visibleItems(window->contentItem(), QStringLiteral("callListEndButton"))) {
                    auto row = end->parentItem();
                    if (row && !texts(row).filter(QStringLiteral("carol"), Qt::CaseInsensitive).isEmpty()) {
                        carolRow = end;
                        return true;
                    }
                }
                return false;
            }());
            QVERIFY(settled(carolRow));
            click(window, carolRow);
            QTRY_COMPARE(carol.core()->getCallsNb(), 0);
            QTRY_COMPARE(mList->getCount(), 1);
            QTRY_COMPARE(window->property("callCore").value<QObject *>(), conference.first.get());
            QCOMPARE(conference.bob->getState(), talvio::Call::State::StreamsRunning);
            item(window, "rightPanel")->setVisible(false);
            // Named on the card, or by the tile of the conference left to the two of them.
            auto named = [&]() {
                const bool card = window->property("audioOnlyCall").toBool();
                auto name = visibleItem(window->contentItem(),
                                        card ? QStringLiteral("partyName") : QStringLiteral("activeSpeakerSticker"));
                if (name && name->objectName() == QStringLiteral("activeSpeakerSticker"))
                    name = visibleItem(name, QStringLiteral("stickerCaption"));
                return name ? name->property("text").toString() : QString();
            };
            QTRY_COMPARE(named(), QStringLiteral("Bob Peer"));
            snap(window, "merged-conference-one-left");
        }

        // End call, at the foot of the conference (or on the card of the call left).
        auto end = item(window, window->property("audioOnlyCall").toBool() ? "cardEndCallButton" : "endCallButton");
        QVERIFY(end && end->isEnabled() && settled(end));
        click(window, end);
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_COMPARE(carol.core()->getCallsNb(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        // Nothing of this core takes part any more: no call, no conference holding the local sound.
        int calls = -1;
        mSip.run([&]() { calls = int(mSip.core()->getCalls().size()); });
        QCOMPARE(calls, 0);
        QTRY_VERIFY(!window->isVisible());
        QTest::qWait(200);
        conference.root.reset();
        QVERIFY2(conference.warnings.isEmpty(), qPrintable(conference.warnings.join(QLatin1Char('\n'))));
    }

    // A conference's tiles each show their own party: Bob, a contact with a picture, by his picture; Carol, no
    // contact, by her initials, also while she speaks and hers is the large tile of a window that follows Bob's call.
    // The user's own tile of a conference mixed here follows the user's place in the mix: not paused while the user
    // is in it, "Paused" once the user has left it, and not paused again once the user is back; the window's Hold
    // and Resume take the user out and back in, again and again.
    void ownTileFollowsTheMix() {
        MergedConference conference(*this);
        mergeConference(conference);
        if (QTest::currentTestFailed()) return;
        auto window = conference.window;
        // The tiles are looked up at each try: the window makes them anew as the devices change.
        auto ownTile = [&]() -> QQuickItem * {
            auto view = visibleItem(window->contentItem(), QStringLiteral("sideStickers"));
            for (auto tile : visibleItems(view, QStringLiteral("stickerGround"))) {
                auto caption = visibleItem(tile, QStringLiteral("stickerCaption"));
                if (caption && caption->property("text").toString() == QStringLiteral("alice")) return tile;
            }
            return nullptr;
        };
        auto paused = [&]() {
            auto tile = ownTile();
            return tile && visibleItem(tile, QStringLiteral("pausedView")) != nullptr;
        };
        auto isIn = [&]() {
            bool in = false;
            mSip.run([&]() {
                auto calls = mSip.core()->getCalls();
                auto conference = calls.empty() ? nullptr : calls.front()->getConference();
                in = conference && conference->isIn();
            });
            return in;
        };
        QVERIFY(isIn());
        QTRY_VERIFY(ownTile() && !paused());
        // The bar says so: it offers Hold, not Resume.
        QTRY_COMPARE(item(window, "pauseButton")->property("actionText").toString(), QStringLiteral("Hold"));
        snap(window, "merged-conference-own-tile");
        auto mix = [&](bool enter) {
            mSip.run([&]() {
                auto calls = mSip.core()->getCalls();
                auto conference = calls.empty() ? nullptr : calls.front()->getConference();
                if (conference) enter ? conference->enter() : conference->leave();
            });
        };
        mix(false);
        QVERIFY(!isIn());
        QTRY_VERIFY(paused());
        snap(window, "merged-conference-held");
        mix(true);
        QVERIFY(isIn());
        QTRY_VERIFY(ownTile() && !paused());
        // The window's Hold takes the user out of the mix, its Resume back in, each time.
        auto hold = item(window, "pauseButton");
        QVERIFY(hold && settled(hold));
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(hold->property("actionText").toString(), QStringLiteral("Hold"));
            click(window, hold);
            QTRY_VERIFY(!isIn());
            QTRY_VERIFY(paused());
            QTRY_COMPARE(hold->property("actionText").toString(), QStringLiteral("Resume"));
            click(window, hold);
            QTRY_VERIFY(isIn());
            QTRY_VERIFY(ownTile() && !paused());
            QTRY_COMPARE(hold->property("actionText").toString(), QStringLiteral("Hold"));
        }
        QVERIFY2(conference.warnings.isEmpty(), qPrintable(conference.warnings.join(QLatin1Char('\n'))));
    }

    // A merged audio-only conference that nothing changes: once its window has settled, the window draws no frame
    // over a span (it shows no clock: the audio card's, hidden behind the tiles, counts the seconds no more). Each
    // frame draws the whole window, its tiles' glows included, which costs a machine without a graphics processor
    // most of a core.
    void stillConferenceDrawsNoFrame() {
        // Counted until the window goes with the conference.
        QAtomicInt frames;
        MergedConference conference(*this);
        mergeConference(conference);
        if (QTest::currentTestFailed()) return;
        auto window = conference.window;
        // Swapped on the render thread of the threaded render loop.
        connect(
                window, &QQuickWindow::frameSwapped, window, [&frames]() { frames.fetchAndAddRelaxed(1); },
                Qt::DirectConnection);
        // Settled: the tiles laid out and their pictures in, no frame for two seconds.
        QElapsedTimer waited;
        waited.start();
        int seen = frames.loadRelaxed();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 2000 && waited.elapsed() < brevane::test::WaitCeilingMs) {
            QTest::qWait(100);
            if (frames.loadRelaxed() != seen) {
                seen = frames.loadRelaxed();
                quiet.restart();
            }
        }
        QVERIFY2(
                quiet.elapsed() >= 2000,
                qPrintable(
                        QStringLiteral("the window kept drawing: %1 frames in %2 ms").arg(seen).arg(waited.elapsed())));
        const int before = frames.loadRelaxed();
        QTest::qWait(6000);
        // One at most: a notice shown meanwhile draws one.
        QVERIFY2(frames.loadRelaxed() - before <= 1,
                 qPrintable(QStringLiteral("%1 frames in 6 s").arg(frames.loadRelaxed() - before)));
        // The conference goes on: its calls run, merged.
        const auto calls = mList->itemsAs<CallCore>();
        QCOMPARE(calls.size(), 2);
        for (const auto &call : calls)
            QVERIFY(call && call->getConferenceCore() && call->getState() == TalvioEnums::CallState::StreamsRunning);
        QVERIFY2(conference.warnings.isEmpty(), qPrintable(conference.warnings.join(QLatin1Char('\n'))));
    }

    void conferenceTilesShowTheirOwnParty() {
        // The contacts' pictures are looked up while the SIP core runs, as in the program.
        EmptyAppContext context;
        AppContext::install(&context);
        auto uninstall = qScopeGuard([]() { AppContext::install(nullptr); });
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString pictureUrl = QUrl::fromLocalFile(mDir.filePath("bob.png")).toString();
        QVERIFY(picture.save(mDir.filePath("bob.png"), "PNG"));
        std::shared_ptr<talvio::Friend> bobContact;
        mSip.run([&]() {
            auto core = mSip.core();
            bobContact = core->createFriend();
            bobContact->setName("Bob Peer");
            bobContact->addAddress(
                    core->createAddress(QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerCore.port()).toStdString()));
            bobContact->setPhoto(pictureUrl.toStdString());
            core->getDefaultFriendList()->addFriend(bobContact);
        });
        // Bob's contact goes once the conference has ended.
        auto removeContact = qScopeGuard(
                [&]() { mSip.run([&]() { mSip.core()->getDefaultFriendList()->removeFriend(bobContact); }); });
        MergedConference conference(*this);
        // Carol speaks all along: a tone is what her microphone says.
        mergeConference(conference, 700);
        if (QTest::currentTestFailed()) return;
        auto window = conference.window;
        auto first = conference.first;
        mList->setCurrentCall(first);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), first.get());

        // The view and its tiles are looked up at each try: the window makes them anew as the devices change.
        auto avatarOf = [&](QQuickItem *tile) {
            return tile ? visibleItem(tile, QStringLiteral("stickerAvatar")) : nullptr;
        };
        auto captionOf = [&](QQuickItem *tile) {
            auto caption = tile ? visibleItem(tile, QStringLiteral("stickerCaption")) : nullptr;
            return caption ? caption->property("text").toString() : QString();
        };
        auto speaker = [&]() -> QQuickItem * {
            auto view = visibleItem(window->contentItem(), QStringLiteral("activeSpeakerLayout"));
            return view ? visibleItem(view, QStringLiteral("activeSpeakerSticker")) : nullptr;
        };
        // Carol's tile, the large one: her initials, not Bob's picture.
        QTRY_COMPARE(captionOf(speaker()), QStringLiteral("carol"));
        snap(window, "conference-tiles-own-party");
        QTRY_VERIFY(avatarOf(speaker()) && !avatarOf(speaker())->property("haveAvatar").toBool() &&
                    visibleItem(avatarOf(speaker()), QStringLiteral("initialsText")) &&
                    visibleItem(avatarOf(speaker()), QStringLiteral("initialsText"))->property("text").toString() ==
                            QStringLiteral("C"));
        // Bob's tile, beside it: his own picture.
        auto bobTile = [&]() -> QQuickItem * {
            auto view = visibleItem(window->contentItem(), QStringLiteral("sideStickers"));
            for (auto tile : visibleItems(view, QStringLiteral("stickerGround")))
                if (captionOf(tile) == QStringLiteral("Bob Peer")) return tile;
            return nullptr;
        };
        QTRY_VERIFY(avatarOf(bobTile()) && avatarOf(bobTile())->property("haveAvatar").toBool());
        QCOMPARE(avatarOf(bobTile())->property("computedAvatarUri").toString(), pictureUrl);
        // The picture is drawn where the avatar stands, whatever the renderer: once it has loaded, the middle of the
        // avatar shows its colour.
        auto pictureShownBy = [&](QQuickItem *avatar, QString *seen) {
            const auto image = avatar ? allItems(avatar, QStringLiteral("avatarPicture")) : QList<QQuickItem *>();
            if (image.isEmpty() || image.first()->property("status").toInt() != 1 /* Image.Ready */) {
                *seen = QStringLiteral("no picture loaded");
                return false;
            }
            const QImage shown = window->grabWindow();
            const QPointF middle = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2));
            const QPoint at = (middle * shown.devicePixelRatio()).toPoint();
            if (!shown.rect().contains(at)) {
                *seen = QStringLiteral("the avatar's middle out of the window");
                return false;
            }
            const QColor colour = shown.pixelColor(at);
            *seen = colour.name();
            const QColor expected(Qt::darkCyan);
            return qAbs(colour.red() - expected.red()) <= 8 && qAbs(colour.green() - expected.green()) <= 8 &&
                   qAbs(colour.blue() - expected.blue()) <= 8;
        };
        QString seen;
        QVERIFY2(QTest::qWaitFor([&]() { return pictureShownBy(avatarOf(bobTile()), &seen); },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(QStringLiteral("Bob's tile shows %1 in the middle of his avatar").arg(seen)));
        snap(window, "conference-tiles-own-pictures");

        // The call list names each party of the conference by its own row, with that party's picture or initials
        // (not the conference's icon).
        auto callList = item(window, "callListButton");
        QVERIFY(callList && settled(callList));
        click(window, callList);
        auto rowAvatar = [&](const QString &name) -> QQuickItem * {
            for (auto end : visibleItems(window->contentItem(), QStringLiteral("callListEndButton"))) {
                auto row = end->parentItem();
                if (row && texts(row).contains(name)) return visibleItem(row, QStringLiteral("callListAvatar"));
            }
            return nullptr;
        };
        QTRY_VERIFY(rowAvatar(QStringLiteral("Bob Peer")) &&
                    rowAvatar(QStringLiteral("Bob Peer"))->property("haveAvatar").toBool());
        QCOMPARE(rowAvatar(QStringLiteral("Bob Peer"))->property("computedAvatarUri").toString(), pictureUrl);
        QVERIFY2(QTest::qWaitFor([&]() { return pictureShownBy(rowAvatar(QStringLiteral("Bob Peer")), &seen); },
                                 brevane::test::WaitCeilingMs),
                 qPrintable(QStringLiteral("Bob's row shows %1 in the middle of his avatar").arg(seen)));
        auto initialsOf = [&](QQuickItem *avatar) {
            auto text = avatar ? visibleItem(avatar, QStringLiteral("initialsText")) : nullptr;
            return text ? text->property("text").toString() : QString();
        };
        QTRY_COMPARE(initialsOf(rowAvatar(QStringLiteral("carol"))), QStringLiteral("C"));
        // Each row is that party's call, not a meeting: the rows of a conference mixed here read "Ongoing Call".
        for (const auto &name : {QStringLiteral("Bob Peer"), QStringLiteral("carol")}) {
            const auto row = rowAvatar(name)->parentItem();
            QVERIFY2(texts(row).contains(QStringLiteral("Ongoing Call")),
                     qPrintable(texts(row).join(QLatin1Char('|'))));
        }
        snap(window, "conference-call-list-own-pictures");
        item(window, "rightPanel")->setVisible(false);
        QTest::qWait(200);
        conference.root.reset();
        QVERIFY2(conference.warnings.isEmpty(), qPrintable(conference.warnings.join(QLatin1Char('\n'))));
    }

    // An audio call that turns to video: the window, at the audio card's narrow size, grows so that the call control
    // bar fits (End call and More inside it), and the call shows the peer's pictures with the user's own in the
    // corner.
    void videoCallWindow() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        QVERIFY(sendTestPattern());
        QCOMPARE(mPeerCore.core()->setVideoDevice("TestPattern: Colour bars"), 0);
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });

        std::shared_ptr<talvio::Call> peerCall;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        // The dial pad opened and closed: the window takes the audio card's size.
        click(window, item(window, "keypadTile"));
        click(window, item(window, "keypadTile"));
        QTRY_VERIFY(window->width() < 600);
        const int audioWidth = window->width();

        // Video: the card's Video tile turns the camera on.
        auto video = item(window, "videoTile");
        QVERIFY(video && settled(video));
        click(window, video);
        QTRY_VERIFY(core->getCameraEnabled());
        QTRY_VERIFY(window->width() > audioWidth);
        QTRY_VERIFY(window->width() >= window->minimumWidth());
        auto bar = item(window, "bottomButtonsLayout");
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        for (const char *name : {"endCallButton", "moreOptionsButton", "videoCameraButton"}) {
            auto button = item(window, name);
            QVERIFY2(button && settled(button), name);
            const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            QVERIFY2(box.left() >= 0 && box.right() <= window->width(), qPrintable(QStringLiteral("%1 at %2-%3 in %4")
                                                                                           .arg(QLatin1String(name))
                                                                                           .arg(box.left())
                                                                                           .arg(box.right())
                                                                                           .arg(window->width())));
        }
        // The peer turns its camera on too: the call's tile and the corner preview draw.
        auto peerVideo = mPeerCore.core()->createCallParams(peerCall);
        peerVideo->enableVideo(true);
        peerVideo->enableCamera(true);
        peerVideo->setVideoDirection(talvio::MediaDirection::SendRecv);
        QCOMPARE(peerCall->update(peerVideo), 0);
        QTRY_VERIFY(core->getRemoteVideoEnabled());
        auto readySurfaces = [&]() {
            int ready = 0;
            // The surfaces draw through their tiles' round effect, which shows once they are ready.
            for (auto surface : allItems(window->contentItem(), QStringLiteral("cameraItem")))
                if (surface->property("isReady").toBool()) ++ready;
            return ready;
        };
        QTRY_COMPARE(readySurfaces(), 2);
        // Drawn with OpenGL as the program draws (the run on a virtual X server), the call's tile, the larger surface,
        // shows the peer's colour bars across its width.
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL) {
            QQuickItem *tile = nullptr;
            for (auto surface : allItems(window->contentItem(), QStringLiteral("cameraItem")))
                if (!tile || surface->width() * surface->height() > tile->width() * tile->height()) tile = surface;
            QVERIFY(tile);
            QString seen;
            const auto drawn = [&]() {
                seen.clear();
                const QImage shown = window->grabWindow();
                const QRect box = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()))
                                          .toAlignedRect()
                                          .intersected(shown.rect());
                const QImage picture = shown.copy(box);
                return !picture.isNull() && brevane::test::showsBarsAt(picture, picture.height() / 4, &seen);
            };
            QVERIFY2(QTest::qWaitFor(drawn, 10000), qPrintable(seen));
        }
        // Over the picture, the party's name and number, clear of the name that the tile writes along its bottom.
        QVERIFY(item(window, "identityOverlay"));
        auto name = item(window, "overlayName");
        auto number = item(window, "overlayNumber");
        QVERIFY(name && number);
        QTRY_COMPARE(name->opacity(), 1.0);
        QCOMPARE(number->opacity(), 1.0);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Bob Peer"));
        QCOMPARE(number->property("text").toString(), QStringLiteral("bob"));
        auto caption = visibleItem(item(window, "activeSpeakerSticker"), QStringLiteral("stickerCaption"));
        QVERIFY(caption);
        const auto box = [](QQuickItem *of) { return of->mapRectToScene(QRectF(0, 0, of->width(), of->height())); };
        QVERIFY(!box(name).united(box(number)).intersects(box(caption)));
        snap(window, "video-call");

        click(window, item(window, "endCallButton"));
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        QTest::qWait(200);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // A video call in a window the desktop gives a fixed size (a tile smaller than the screen, or the whole screen),
    // as on a small screen: the call turning from the audio card to video brings the window back to that size,
    // opening and closing the side panel leaves it there, every control of the call control bar and its caption
    // stays inside it, and the window's minimum never exceeds the screen's room.
    void sidePanelInASmallWindow() {
        QQmlEngine engine;
        QStringList warnings;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        std::shared_ptr<talvio::Call> peerCall;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        // A tiling desktop's tile on a 1280x800 screen (its bar and the window's tab take the rest), where this screen
        // has room for it; the whole room of a screen smaller than that.
        const QSize room = window->screen()->availableGeometry().size();
        const QSize tile(1280, 748);
        const QSize place = tile.width() <= room.width() && tile.height() <= room.height() ? tile : room;
        // The window in that place takes the audio card's size for the dial pad; the call turned to video, it comes
        // back to its place, not past it.
        window->resize(place);
        QTRY_COMPARE(window->size(), place);
        click(window, item(window, "keypadTile"));
        click(window, item(window, "keypadTile"));
        QTRY_VERIFY(window->width() < 600);
        auto video = item(window, "videoTile");
        QVERIFY(video && settled(video));
        // On a low screen the card scrolls to its last tiles.
        QVERIFY(scrollIntoCard(window, video) && settled(video));
        click(window, video);
        QTRY_VERIFY(core->getCameraEnabled());
        QTRY_COMPARE(window->size(), place);
        auto bar = item(window, "bottomButtonsLayout");
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        QTRY_VERIFY(window->minimumWidth() > 500);
        QVERIFY2(window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height(),
                 qPrintable(QStringLiteral("minimum %1x%2 on a screen of %3x%4")
                                    .arg(window->minimumWidth())
                                    .arg(window->minimumHeight())
                                    .arg(room.width())
                                    .arg(room.height())));
        // What lies outside the window of the bar's shown items (the buttons, their pictures and captions).
        const std::function<void(QQuickItem *, QStringList &)> outside = [&](QQuickItem *of, QStringList &found) {
            if (!of->isVisible() || of->opacity() == 0) return;
            const QRectF box = of->mapRectToScene(QRectF(0, 0, of->width(), of->height()));
            if (of->width() > 0 && of->height() > 0 && !QRectF(QPointF(0, 0), window->size()).contains(box))
                found << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                                 .arg(QString::fromLatin1(of->metaObject()->className()), of->objectName(),
                                      of->property("text").toString())
                                 .arg(box.x())
                                 .arg(box.y())
                                 .arg(box.width())
                                 .arg(box.height());
            for (auto child : of->childItems())
                outside(child, found);
        };
        // Once what the panel's change started has run (the window's own reactions come a turn of the event loop
        // later) and the window has drawn it.
        const auto shown = [&]() {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QSignalSpy frames(window, &QQuickWindow::frameSwapped);
            window->update();
            return QTest::qWaitFor(
                    [&]() {
                        if (frames.count() < 2) window->update();
                        return frames.count() >= 2;
                    },
                    10000);
        };
        // Why the window at that moment is not as it should be, or nothing.
        const auto wrong = [&](const QSize &given, const char *when) {
            if (window->size() != given)
                return QStringLiteral("%1: the window is %2x%3, given %4x%5")
                        .arg(QLatin1String(when))
                        .arg(window->width())
                        .arg(window->height())
                        .arg(given.width())
                        .arg(given.height());
            QStringList found;
            outside(bar, found);
            if (found.isEmpty()) return QString();
            return QStringLiteral("%1, in a window of %2x%3: %4")
                    .arg(QLatin1String(when))
                    .arg(window->width())
                    .arg(window->height())
                    .arg(found.join(QStringLiteral("; ")));
        };
        // The window's own reactions to the video.
        QVERIFY(shown());
        // The tile and, on a screen smaller than 1280x800, its whole room.
        QList<QSize> sizes;
        if (tile.width() <= room.width() && tile.height() <= room.height()) sizes << tile;
        if (room.width() < 1280 || room.height() < 800) sizes << room;
        for (const QSize &given : sizes) {
            window->resize(given);
            QTRY_COMPARE(window->size(), given);
            QVERIFY(shown());
            QVERIFY2(wrong(given, "without the panel").isEmpty(), qPrintable(wrong(given, "without the panel")));
            auto share = item(window, "screencastPanelButton");
            QVERIFY(share);
            click(window, share);
            auto panel = item(window, "rightPanel");
            QVERIFY(panel);
            QVERIFY(item(window, "shareButton"));
            QVERIFY(shown());
            QVERIFY2(wrong(given, "with the share panel").isEmpty(), qPrintable(wrong(given, "with the share panel")));
            snap(window, qPrintable(QStringLiteral("share-panel-%1x%2").arg(given.width()).arg(given.height())));
            click(window, share);
            QTRY_VERIFY(!panel->isVisible());
            QVERIFY(shown());
            QVERIFY2(wrong(given, "with the panel closed").isEmpty(),
                     qPrintable(wrong(given, "with the panel closed")));
        }

        click(window, item(window, "endCallButton"));
        QTRY_COMPARE(mList->getCount(), 0);
        QTest::qWait(200);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The X server goes away while the call's video draws: the program ends by itself, without a crash and without
    // its cores being torn down on a thread other than their own. Run only by its driver (display-lost.sh), which
    // starts the X server and gives its process id; this function kills it once the surfaces draw.
    void videoCallLosesDisplay() {
        const qint64 server = qEnvironmentVariableIntValue("BREVANE_TEST_XSERVER_PID");
        if (server <= 0) QSKIP("run by display-lost.sh, which starts an X server of its own");
        // As the program does once its application object exists.
        platform::endOnceWhenTheDisplayGoes();
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        QVERIFY(sendTestPattern());
        QCOMPARE(mPeerCore.core()->setVideoDevice("TestPattern: Colour bars"), 0);
        std::shared_ptr<talvio::Call> peerCall;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        click(window, item(window, "videoTile"));
        QTRY_VERIFY(core->getCameraEnabled());
        auto peerVideo = mPeerCore.core()->createCallParams(peerCall);
        peerVideo->enableVideo(true);
        peerVideo->enableCamera(true);
        peerVideo->setVideoDirection(talvio::MediaDirection::SendRecv);
        // Refused while the offer that turned the camera on is still open: sent again until taken (once).
        QVERIFY(QTest::qWaitFor([&]() { return peerCall->update(peerVideo) == 0; }, 10000));
        QTRY_VERIFY(core->getRemoteVideoEnabled());
        const auto readySurfaces = [&]() {
            int ready = 0;
            for (auto surface : allItems(window->contentItem(), QStringLiteral("cameraItem")))
                if (surface->property("isReady").toBool()) ++ready;
            return ready;
        };
        QTRY_COMPARE(readySurfaces(), 2);
        // A few more frames, so that the render thread is drawing pictures when the server goes.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        QTRY_VERIFY(swapped.size() >= 10);
        qInfo("killing the X server while the video draws");
        QCOMPARE(::kill(pid_t(server), SIGKILL), 0);
        // The program must end by itself from here on; this ceiling only keeps a hang from lasting.
        QTest::qWait(60000);
        QFAIL("the program outlived its X server");
    }

    // The audio card's More opens the call's menu at the tile, just above it and over it (as the control bar's More
    // opens it at its button), not at the card's top left over the caller's name.
    void audioCardMoreMenuAtItsTile() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto bob = mPeerCore.ring(QStringLiteral("alice"), mCorePort);
        QVERIFY(bob);
        QTRY_VERIFY(mList->getCurrentCallCore());
        auto core = mList->getCurrentCallCore();
        emit core->lAccept(false);
        QTRY_COMPARE(bob->getState(), talvio::Call::State::StreamsRunning);
        std::unique_ptr<QObject> root;
        auto window = showCallsWindow(engine, root);
        QVERIFY(window);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), core.get());
        auto more = item(window, "moreTile");
        QVERIFY(more && settled(more));
        click(window, more);
        auto entry = item(window, "statisticsMenuEntry");
        QVERIFY(entry && settled(entry));
        snap(window, "audio-card-more-menu");
        auto button = allItems(window->contentItem(), QStringLiteral("moreOptionsButton"));
        QVERIFY(!button.isEmpty());
        auto popup = button.first()->property("popup").value<QObject *>();
        auto menu = popup ? popup->property("background").value<QQuickItem *>() : nullptr;
        QVERIFY(menu);
        const QRectF placed = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
        const QRectF tile = more->mapRectToScene(QRectF(0, 0, more->width(), more->height()));
        const QString where = QStringLiteral("menu %1,%2 %3x%4, tile %5,%6 %7x%8")
                                      .arg(placed.x())
                                      .arg(placed.y())
                                      .arg(placed.width())
                                      .arg(placed.height())
                                      .arg(tile.x())
                                      .arg(tile.y())
                                      .arg(tile.width())
                                      .arg(tile.height());
        // Centred on the tile, within the window, and next to it: its bottom just above the tile's top, or its top
        // just below the tile when there is no room above.
        QVERIFY2(std::abs(placed.center().x() - tile.center().x()) < 2 || placed.left() <= 1 ||
                         placed.right() >= window->width() - 1,
                 qPrintable(where));
        QVERIFY2(placed.left() <= tile.center().x() && placed.right() >= tile.center().x(), qPrintable(where));
        const qreal gap = 40;
        QVERIFY2((placed.bottom() <= tile.top() + 1 && placed.bottom() >= tile.top() - gap) ||
                         (placed.top() >= tile.bottom() - 1 && placed.top() <= tile.bottom() + gap),
                 qPrintable(where));
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!popup->property("visible").toBool());
        bob->terminate();
        QTRY_COMPARE(mList->getCount(), 0);
        finishWindow(root, warnings, app);
    }

    // A share that cannot start (no X11 session here) is told at once in the calls window, where the user asked for
    // it, while the call goes on; it is no reason for the call's end, which shows none once the peer hangs up.
    void refusedShareIsToldAtOnce() {
        const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        auto restoreDisplay = qScopeGuard([&]() {
            if (!display.isEmpty()) qputenv("DISPLAY", display);
            if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
        });
        InstalledCallsWindowContext context;
        CardCall call;
        answerTheCardAndClick(call, "videoTile", &context);
        if (QTest::currentTestFailed()) return;
        const auto window = call.window;
        const auto &core = call.core;
        QTRY_VERIFY(core->getCameraEnabled());
        QVERIFY(pickTheFirstScreen(window));
        auto button = item(window, "shareButton");
        QVERIFY(button);
        QTRY_VERIFY(button->isEnabled());
        QVERIFY(settled(button));
        click(window, button);
        const QString told = QStringLiteral("The screen or window cannot be shared.");
        QTRY_VERIFY2(notices(window).contains(QStringLiteral("Screen sharing: ") + told),
                     qPrintable(notices(window).join(QLatin1Char('\n'))));
        snap(window, "share-refused");
        QVERIFY(!core->isScreenSharing());
        QCOMPARE(core->getLastErrorMessage(), QString());
        QCOMPARE(call.peerCall->getState(), talvio::Call::State::StreamsRunning);
        call.peerCall->terminate();
        QTRY_COMPARE(mList->getCount(), 0);
        QCOMPARE(core->getLastErrorMessage(), QString());
        finishCardCall(call);
    }

    // In a conference a server hosts, held from the window, the share panel's Share cannot start a share (the held
    // call takes no new offer): the refusal is told at once in the calls window, and the server learns of no share.
    void refusedConferenceShareIsToldAtOnce() {
        focus_test::Focus focus;
        QVERIFY(focus.start());
        QTimer stepper;
        connect(&stepper, &QTimer::timeout, &stepper, [&focus]() { focus.step(); });
        stepper.start(5);
        InstalledCallsWindowContext context;
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        mSip.run([&]() { mSip.core()->invite(focus.conferenceFactory()); });
        std::unique_ptr<QObject> root;
        QSharedPointer<CallCore> core;
        auto window = showCurrentCall(engine, root, core);
        QVERIFY(window);
        context.window = window;
        QTRY_COMPARE_WITH_TIMEOUT(core->getState(), TalvioEnums::CallState::StreamsRunning, 10000);
        QTRY_VERIFY(core->getConferenceCore() && core->getConferenceCore()->isHostedByServer());
        QTRY_COMPARE(window->property("isConference").toBool(), true);
        const auto rooms = focus.roomsOf(false);
        QCOMPARE(int(rooms.size()), 1);
        auto hold = item(window, "pauseButton");
        QVERIFY(hold && settled(hold));
        click(window, hold);
        QTRY_COMPARE_WITH_TIMEOUT(core->getState(), TalvioEnums::CallState::Paused, 10000);

        QVERIFY(pickTheFirstScreen(window));
        auto button = item(window, "shareButton");
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible() && button->isEnabled());
        QVERIFY(settled(button));
        click(window, button);
        const QString told = QStringLiteral("Screen sharing: The screen or window cannot be shared.");
        QTRY_VERIFY2(notices(window).contains(told), qPrintable(notices(window).join(QLatin1Char('\n'))));
        snap(window, "conference-share-refused");
        QVERIFY(!core->getConferenceCore()->isLocalScreenSharing());
        QCOMPARE(rooms.front()->screenSharing, std::string());
        QCOMPARE(core->getState(), TalvioEnums::CallState::Paused);
        cleanUp.dismiss();
        endCallsAndStopPattern(app);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Record call, chosen in the audio card's More menu, starts the recording and closes the menu: the card shows the
    // recording's sign, and End recording in the menu opened again stops it.
    void recordingFromTheMoreMenu() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> peerCall;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        auto button = allItems(window->contentItem(), QStringLiteral("moreOptionsButton"));
        QVERIFY(!button.isEmpty());
        auto popup = button.first()->property("popup").value<QObject *>();
        QVERIFY(popup);
        for (const bool recording : {true, false}) {
            auto more = item(window, "moreTile");
            QVERIFY(more && settled(more));
            click(window, more);
            QTRY_VERIFY(popup->property("opened").toBool());
            auto entry = item(window, "recordingEntry");
            QVERIFY(entry && settled(entry));
            QTRY_VERIFY(entry->isEnabled());
            click(window, entry);
            QTRY_COMPARE(core->getRecording(), recording);
            snap(window, recording ? "more-menu-record-call" : "more-menu-end-recording");
            QTRY_VERIFY(!popup->property("visible").toBool());
            QTRY_COMPARE(visibleItem(window->contentItem(), QStringLiteral("cardRecordingSign")) != nullptr, recording);
        }
        cleanUp.dismiss();
        endCallsAndStopPattern(app);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // On a German desktop the texts the cores compose are German too: the statistics of a running call, then the
    // reason a called party gives for declining.
    void coreTextsInGerman() {
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/data/languages/de.qm")));
        QCoreApplication::installTranslator(&german);
        const auto english = qScopeGuard([&]() { QCoreApplication::removeTranslator(&german); });
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);

        auto bob = mPeerCore.ring(QStringLiteral("alice"), mCorePort);
        QVERIFY(bob);
        QTRY_VERIFY(mList->getCurrentCallCore());
        auto core = mList->getCurrentCallCore();
        emit core->lAccept(false);
        QTRY_COMPARE(bob->getState(), talvio::Call::State::StreamsRunning);
        std::unique_ptr<QObject> root;
        auto window = showCallsWindow(engine, root);
        QVERIFY(window);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), core.get());

        // The statistics panel, from the More tile's menu.
        auto more = item(window, "moreTile");
        QVERIFY(more && settled(more));
        click(window, more);
        auto entry = item(window, "statisticsMenuEntry");
        QVERIFY(entry && settled(entry));
        click(window, entry);
        auto audio = item(window, "audioStats");
        QVERIFY(audio);
        const auto lineStarting = [&](const QString &start) {
            const QStringList shown = texts(audio);
            return std::any_of(shown.cbegin(), shown.cend(),
                               [&](const QString &text) { return text.startsWith(start); });
        };
        QTRY_VERIFY(lineStarting(QStringLiteral("Bandbreite: \u2191 ")));
        QVERIFY(lineStarting(QStringLiteral("Verlustrate: ")));
        QVERIFY(lineStarting(QStringLiteral("Jitterpuffer: ")));
        QVERIFY(texts(audio).contains(QStringLiteral("Codec: opus / 48 kHz")));
        snap(window, "german-statistics");
        item(window, "rightPanel")->setVisible(false);
        bob->terminate();
        QTRY_COMPARE(mList->getCount(), 0);

        // A call the peer declines as busy ends with the reason, in German (shown by the call layout of a video call
        // or meeting).
        auto declined = callThePeer(QStringLiteral("bob"));
        QVERIFY(declined);
        QTRY_VERIFY(mList->getCurrentCallCore() && mList->getCurrentCallCore() != core);
        const auto outgoing = mList->getCurrentCallCore();
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), outgoing.get());
        QCOMPARE(declined->decline(talvio::Reason::Busy), 0);
        QTRY_COMPARE(outgoing->getLastErrorMessage(), QStringLiteral("Der Teilnehmer ist besetzt"));
        QTRY_COMPARE(mList->getCount(), 0);
        QTest::qWait(200);

        finishWindow(root, warnings, app);
    }

    // A hold the peer refuses (it takes none of our codecs any more): the hold tile offers to hold again, and the
    // window tells what failed, with the peer's answer.
    void refusedHoldIsTold() {
        InstalledCallsWindowContext context;
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> peerCall;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        context.window = window;
        // The peer's codecs go once its side runs too: the answer may still be on its way to it, and left with none of
        // the codecs the answer names, the peer would end the call.
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        std::vector<std::shared_ptr<talvio::PayloadType>> disabled;
        for (const auto &pt : mPeerCore.core()->getAudioPayloadTypes())
            if (pt->enabled()) {
                pt->enable(false);
                disabled.push_back(pt);
            }
        auto restore = qScopeGuard([&disabled]() {
            for (const auto &pt : disabled)
                pt->enable(true);
        });
        auto hold = item(window, "holdTile");
        QVERIFY(hold);
        click(window, hold);
        const QString told = QStringLiteral("The call could not be put on hold (488 Not Acceptable Here).");
        auto notice = [&]() {
            for (auto popup : root->findChildren<QObject *>())
                if (popup->property("title").toString() == QStringLiteral("Error") &&
                    popup->property("description").toString() == told)
                    return true;
            return false;
        };
        QTRY_VERIFY(notice());
        QCOMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QVERIFY(!core->getPaused());
        QTRY_COMPARE(hold->property("actionText").toString(), QStringLiteral("Hold"));
        snap(window, "hold-refused");
        endCallsAndStopPattern(app);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The window's notices leave the call's controls free, and time out with the pointer resting on a control: a
    // hold that the peer refuses, told on the audio card, lies above its tiles and End call (Calls clicked while it
    // shows, the notice then off the opened side panel); in a video call, above the call control bar.
    void noticesLeaveTheCallControlsFree() {
        InstalledCallsWindowContext context;
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> peerCall;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        context.window = window;
        // The peer's codecs go once its side runs too: the answer may still be on its way to it, and left with none of
        // the codecs the answer names, the peer would end the call.
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        std::vector<std::shared_ptr<talvio::PayloadType>> disabled;
        for (const auto &pt : mPeerCore.core()->getAudioPayloadTypes())
            if (pt->enabled()) {
                pt->enable(false);
                disabled.push_back(pt);
            }
        auto restore = qScopeGuard([&disabled]() {
            for (const auto &pt : disabled)
                pt->enable(true);
        });
        const QString told = QStringLiteral("The call could not be put on hold (488 Not Acceptable Here).");
        // Where the notice that tells it shows (the notices lie over the whole window: their places are the
        // window's), once it does; empty otherwise.
        const auto notice = [&]() {
            for (const QVariant &entry : window->property("popupList").toList()) {
                auto popup = entry.value<QObject *>();
                if (popup && popup->property("description").toString() == told && popup->property("opened").toBool())
                    return QRectF(popup->property("x").toReal(), popup->property("y").toReal(),
                                  popup->property("width").toReal(), popup->property("height").toReal());
            }
            return QRectF();
        };
        // What of the named controls the notice lies over, once it has kept its place for a moment.
        const auto covered = [&](const QStringList &names) {
            QStringList found;
            QRectF place = notice();
            QElapsedTimer still;
            still.start();
            if (!QTest::qWaitFor([&]() {
                    const QRectF now = notice();
                    if (now != place) {
                        place = now;
                        still.restart();
                    }
                    return still.elapsed() >= 400;
                }))
                found << QStringLiteral("(the notice never settled)");
            for (const QString &name : names)
                for (auto control : allItems(window->contentItem(), name))
                    if (control->isVisible() &&
                        place.intersects(control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))))
                        found << name;
            return found;
        };
        const QStringList card{"holdTile",  "muteTile", "keypadTile", "transferTile", "addCallTile",
                               "callsTile", "chatTile", "videoTile",  "moreTile",     "cardEndCallButton"};
        QTest::mouseMove(window, item(window, "callsTile")->mapToScene(QPointF(10, 10)).toPoint());
        click(window, item(window, "holdTile"));
        QTRY_VERIFY(!notice().isEmpty());
        QCOMPARE(covered(card), QStringList());
        snap(window, "notice-over-the-card");
        click(window, item(window, "callsTile"));
        auto panel = item(window, "rightPanel");
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(covered(card + QStringList{"rightPanel"}), QStringList());
        snap(window, "notice-beside-the-side-panel");
        // Gone by itself, the pointer on a control all along.
        QTRY_VERIFY(notice().isEmpty());

        // A video call: the notice lies above the call control bar.
        auto video = item(window, "videoTile");
        QVERIFY(video && settled(video));
        click(window, video);
        QTRY_VERIFY(core->getCameraEnabled());
        auto bar = item(window, "bottomButtonsLayout");
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        auto pause = item(window, "pauseButton");
        QVERIFY(pause && settled(pause));
        click(window, pause);
        QTRY_VERIFY(!notice().isEmpty());
        QCOMPARE(covered({"bottomButtonsLayout", "callListButton", "endCallButton"}), QStringList());
        snap(window, "notice-over-a-video-call");
        click(window, item(window, "endCallButton"));
        QTRY_COMPARE(mList->getCount(), 0);
        cleanUp.dismiss();
        endCallsAndStopPattern(app);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // A call makes no conversation by itself, nor does opening its chat: the conversation appears once someone
    // writes. The first message written in the call's chat makes it, and the other side receives it.
    void callChatMadeAtTheFirstMessage() {
        // The conversations are looked up and made while the SIP core runs, as in the program.
        EmptyAppContext context;
        AppContext::install(&context);
        auto uninstall = qScopeGuard([]() { AppContext::install(nullptr); });
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        // The calls come to an account of this core, whose conversations they are.
        QVERIFY(useAliceAccount());
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        // No conversation with Bob (the one an earlier test wrote in goes).
        auto roomsWithBob = [&]() {
            int count = 0;
            mSip.run([&]() {
                for (const auto &room : mSip.core()->getChatRooms())
                    if (auto peer = room->getPeerAddress(); peer && peer->getUsername() == "bob") ++count;
            });
            return count;
        };
        mSip.run([&]() {
            for (const auto &room : mSip.core()->getChatRooms())
                if (auto peer = room->getPeerAddress(); peer && peer->getUsername() == "bob")
                    mSip.core()->deleteChatRoom(room);
        });
        QCOMPARE(roomsWithBob(), 0);
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> peerCall;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        // The window says which call it shows (the main window bears the program's name).
        QCOMPARE(window->title(), QStringLiteral("Call with Bob Peer"));
        // What the window asked of the SIP core when the streams started has been done.
        QCoreApplication::processEvents();
        mSip.run([]() {});
        QCOMPARE(roomsWithBob(), 0);

        // The chat, opened: nothing written yet, and still no conversation.
        auto chatTile = item(window, "chatTile");
        QVERIFY(chatTile && settled(chatTile));
        click(window, chatTile);
        auto empty = item(window, "noCallChatText");
        QVERIFY(empty);
        QCOMPARE(empty->property("text").toString(),
                 QStringLiteral("No messages yet. What you write here starts the conversation."));
        auto composer = item(window, "firstMessageComposer");
        QVERIFY(composer && composer->isEnabled());
        // The line reads as the panel's other texts do: the size of what is written in the composer under it, whose
        // hint shows while it is empty, with the keyboard in it.
        auto area = composer->findChild<QQuickItem *>(QStringLiteral("sendingTextArea"));
        QVERIFY(area);
        QCOMPARE(empty->property("font").value<QFont>().pixelSize(), area->property("font").value<QFont>().pixelSize());
        QTRY_VERIFY(area->hasActiveFocus());
        auto hint = area->findChild<QQuickItem *>(QStringLiteral("placeholder"));
        QVERIFY(hint && hint->isVisible());
        QCoreApplication::processEvents();
        mSip.run([]() {});
        QCOMPARE(roomsWithBob(), 0);
        snap(window, "call-chat-before-the-first-message");

        // The first message makes the conversation, goes to Bob and shows in it.
        composer->setProperty("text", QStringLiteral("first words"));
        QVERIFY(QMetaObject::invokeMethod(composer, "requestSend"));
        auto peerReceived = [this]() {
            for (const auto &room : mPeerCore.core()->getChatRooms())
                if (auto last = room->getLastMessageInHistory(); last && last->getUtf8Text() == "first words")
                    return true;
            return false;
        };
        QTRY_VERIFY(peerReceived());
        QCOMPARE(roomsWithBob(), 1);
        QTRY_VERIFY(item(window, "callChatView", 0));
        auto shown = [window]() {
            for (auto text : visibleItems(window->contentItem(), QStringLiteral("messageText")))
                if (text->property("text").toString().contains(QStringLiteral("first words"))) return true;
            return false;
        };
        QTRY_VERIFY(shown());
        QVERIFY(!item(window, "firstMessageComposer", 0));
        snap(window, "call-chat-after-the-first-message");
        item(window, "rightPanel")->setVisible(false);
        cleanUp.dismiss();
        endCallsAndStopPattern(app);
        QTest::qWait(200);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The call's chat in French and in German: the composer's hint is shown whole beside its buttons ("Écrivez
    // quelque chos…" was cut in French), as the panel's line above it.
    void callChatTextsWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("French") << QStringLiteral("fr");
        QTest::newRow("German") << QStringLiteral("de");
    }
    void callChatTextsWhole() {
        QFETCH(QString, language);
        EmptyAppContext context;
        AppContext::install(&context);
        auto uninstall = qScopeGuard([]() { AppContext::install(nullptr); });
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/data/languages/%1.qm").arg(language)));
        QCoreApplication::installTranslator(&translator);
        const auto english = qScopeGuard([&]() { QCoreApplication::removeTranslator(&translator); });
        QVERIFY(useAliceAccount());
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        // No conversation with Bob yet (an earlier test wrote in one): the chat opens on its first composer.
        mSip.run([&]() {
            for (const auto &room : mSip.core()->getChatRooms())
                if (auto peer = room->getPeerAddress(); peer && peer->getUsername() == "bob")
                    mSip.core()->deleteChatRoom(room);
        });
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> peerCall;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        auto chatTile = item(window, "chatTile");
        QVERIFY(chatTile && settled(chatTile));
        click(window, chatTile);
        auto composer = item(window, "firstMessageComposer");
        QVERIFY(composer && settled(composer));
        auto area = composer->findChild<QQuickItem *>(QStringLiteral("sendingTextArea"));
        QVERIFY(area);
        auto hint = area->findChild<QQuickItem *>(QStringLiteral("placeholder"));
        QVERIFY(hint);
        QTRY_VERIFY(hint->isVisible());
        const QString expected =
                QCoreApplication::translate("ChatDroppableTextArea", "chat_view_send_area_placeholder_text");
        QCOMPARE(hint->property("text").toString(), expected);
        snap(window, qPrintable(QStringLiteral("call-chat-%1").arg(language)));
        // Whole within the field, which its composer clips.
        const qreal room =
                area->width() - area->property("leftPadding").toReal() - area->property("rightPadding").toReal();
        QVERIFY2(!hint->property("truncated").toBool() && hint->property("contentWidth").toReal() <= room,
                 qPrintable(QStringLiteral("\"%1\" %2 px wide in %3 px")
                                    .arg(expected)
                                    .arg(hint->property("contentWidth").toReal())
                                    .arg(room)));
        for (const char *name : {"noCallChatText"}) {
            auto text = item(window, name);
            QVERIFY2(text && !text->property("truncated").toBool(), name);
        }
        item(window, "rightPanel")->setVisible(false);
        cleanUp.dismiss();
        endCallsAndStopPattern(app);
        QTest::qWait(200);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The audio card of a call going on in a calls window of the size it takes on its screen (a 1512x1007 screen at
    // 100 %, and at 150 % where the desktop leaves it 671 pixels of height), in English, French and German: the card
    // lays out whole, every tile whole above End call with its caption whole, none scrolled out of the card.
    void audioCardLaidOutWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QString();
        QTest::newRow("French") << QStringLiteral("fr");
        QTest::newRow("German") << QStringLiteral("de");
    }
    void audioCardLaidOutWhole() {
        QFETCH(QString, language);
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        QTranslator translator;
        if (!language.isEmpty()) {
            QVERIFY(translator.load(QStringLiteral(":/data/languages/%1.qm").arg(language)));
            QCoreApplication::installTranslator(&translator);
        }
        const auto english = qScopeGuard([&]() { QCoreApplication::removeTranslator(&translator); });
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> peerCall;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        auto end = item(window, "cardEndCallButton");
        QVERIFY(end && settled(end));
        auto scroll = item(window, "cardScroll");
        QVERIFY(scroll && settled(scroll));
        const auto boxOf = [](QQuickItem *of) { return of->mapRectToScene(QRectF(0, 0, of->width(), of->height())); };
        const QRectF area = boxOf(scroll);
        const QRectF endBox = boxOf(end);
        snap(window, qPrintable(QStringLiteral("audio-card-%1-%2x%3")
                                        .arg(QString::fromLatin1(QTest::currentDataTag()))
                                        .arg(window->width())
                                        .arg(window->height())));
        QStringList faults;
        if (scroll->property("contentHeight").toReal() > scroll->height() + 0.5)
            faults << QStringLiteral("the card scrolls: %1 px of content in %2")
                              .arg(scroll->property("contentHeight").toReal())
                              .arg(scroll->height());
        for (const char *name :
             {"statusLabel", "partyName", "partyNumber", "elapsedTime", "holdTile", "muteTile", "keypadTile",
              "transferTile", "addCallTile", "callsTile", "chatTile", "videoTile", "moreTile"}) {
            auto shown = item(window, name, 0);
            if (!shown) {
                faults << QStringLiteral("%1 not shown").arg(QString::fromLatin1(name));
                continue;
            }
            const QRectF box = boxOf(shown);
            if (!area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box) || box.bottom() > endBox.top())
                faults << QStringLiteral("%1 at %2,%3 %4x%5, the card's view %6,%7 %8x%9, End call at %10")
                                  .arg(QString::fromLatin1(name))
                                  .arg(box.x())
                                  .arg(box.y())
                                  .arg(box.width())
                                  .arg(box.height())
                                  .arg(area.x())
                                  .arg(area.y())
                                  .arg(area.width())
                                  .arg(area.height())
                                  .arg(endBox.y());
            // A tile's caption whole, on its lines.
            for (auto text : allItems(shown, QString()))
                if (text->inherits("QQuickText") && text->property("truncated").toBool())
                    faults << QStringLiteral("\"%1\" cut").arg(text->property("text").toString());
        }
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("in a window of %1x%2: ").arg(window->width()).arg(window->height()) +
                            faults.join(QStringLiteral("; "))));
        click(window, end);
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        cleanUp.dismiss();
        endCallsAndStopPattern(app);
        QTest::qWait(200);
        finishWindow(root, warnings, app);
    }

    // The transfer panel of a window at its narrowest, in English, French and German: the transfer form's field and
    // the keypad's texts, and the rows of a contact's addresses a name typed in the keypad offers, stand whole.
    void transferPanelWholeInANarrowWindow_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QString();
        QTest::newRow("French") << QStringLiteral("fr");
        QTest::newRow("German") << QStringLiteral("de");
    }
    void transferPanelWholeInANarrowWindow() {
        QFETCH(QString, language);
        QTranslator translator;
        if (!language.isEmpty()) {
            QVERIFY(translator.load(QStringLiteral(":/data/languages/%1.qm").arg(language)));
            QCoreApplication::installTranslator(&translator);
        }
        const auto english = qScopeGuard([&]() { QCoreApplication::removeTranslator(&translator); });
        std::shared_ptr<talvio::Friend> dave;
        mSip.run([&]() {
            auto core = mSip.core();
            dave = core->createFriend();
            dave->setName("Dave Lindqvist");
            dave->addAddress(core->createAddress("sip:dave.lindqvist@127.0.0.1"));
            dave->addPhoneNumber("+33612345678");
            core->getDefaultFriendList()->addFriend(dave);
            emit mSip.model()->friendCreated(dave);
        });
        const auto forget = qScopeGuard([&]() { mSip.run([&]() { dave->remove(); }); });
        CardCall call;
        answerTheCardAndClick(call, "transferTile");
        if (QTest::currentTestFailed()) return;
        const auto window = call.window;
        auto panel = item(window, "rightPanel");
        QVERIFY(panel && item(window, "callTransferPanel"));
        QTRY_VERIFY(window->minimumWidth() > 0);
        window->resize(window->minimumWidth(), window->height());
        QTRY_COMPARE(window->width(), window->minimumWidth());
        auto keypad = item(window, "transferKeypad");
        QVERIFY(keypad && settled(keypad));
        auto field = keypad->findChild<QQuickItem *>(QStringLiteral("callKeypadDestination"));
        QVERIFY(field && settled(field));
        click(window, field);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char typed : {'d', 'a', 'v'})
            QTest::keyClick(window, typed);
        QTRY_COMPARE(visibleItems(keypad, QStringLiteral("callContactAddress")).size(), 2);
        QVERIFY(settled(keypad));
        snap(window, qPrintable(QStringLiteral("transfer-panel-%1-%2x%3")
                                        .arg(QString::fromLatin1(QTest::currentDataTag()))
                                        .arg(window->width())
                                        .arg(window->height())));
        const QStringList cut = cutTexts(panel, panel);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("in a window of %1x%2, a keypad of %3: ")
                                                   .arg(window->width())
                                                   .arg(window->height())
                                                   .arg(keypad->width()) +
                                           cut.join(QStringLiteral("; "))));
        finishCardCall(call);
    }

    // An outgoing call on the card while it rings: the card says so, and hold, transfer, video and the menu wait
    // until the call is answered (none of them can act on a call that rings); answered, the card says the call goes
    // on and they act; held, it says so.
    void cardFollowsAnOutgoingCall() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto ringing = callThePeer(QStringLiteral("bob"));
        QVERIFY(ringing);
        std::unique_ptr<QObject> root;
        QSharedPointer<CallCore> outgoing;
        auto window = showCurrentCall(engine, root, outgoing);
        QVERIFY(window);
        QTRY_COMPARE(outgoing->getState(), TalvioEnums::CallState::OutgoingRinging);
        auto stateLine = [&]() {
            auto line = item(window, "cardCallState", 0);
            return line ? line->property("text").toString() : QString();
        };
        auto enabledTiles = [&]() {
            QStringList enabled;
            for (const char *tile :
                 {"holdTile", "muteTile", "keypadTile", "transferTile", "callsTile", "videoTile", "moreTile"})
                if (auto found = item(window, tile); found && found->isEnabled()) enabled << QString::fromLatin1(tile);
            return enabled;
        };
        QTRY_COMPARE(stateLine(), QStringLiteral("Ringing"));
        QCOMPARE(enabledTiles(), (QStringList{"muteTile", "keypadTile", "callsTile"}));
        snap(window, "card-outgoing-ringing");

        QCOMPARE(ringing->accept(), 0);
        QTRY_COMPARE(outgoing->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(stateLine(), QStringLiteral("In call"));
        QCOMPARE(enabledTiles(), (QStringList{"holdTile", "muteTile", "keypadTile", "transferTile", "callsTile",
                                              "videoTile", "moreTile"}));
        click(window, item(window, "holdTile"));
        QTRY_COMPARE(ringing->getState(), talvio::Call::State::PausedByRemote);
        QTRY_COMPARE(stateLine(), QStringLiteral("On hold"));
        QVERIFY(item(window, "holdTile")->isEnabled());
        snap(window, "card-on-hold");
        click(window, item(window, "cardEndCallButton"));
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        QTest::qWait(200);
        finishWindow(root, warnings, app);
    }

    // A call to an address the other side does not know: the card names the party and, once the call fails, tells
    // why, its actions no longer offered; the window stays on screen with the reason until it closes by itself.
    void failedCallTellsWhy() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto unknown = callThePeer(QStringLiteral("nobody"));
        QVERIFY(unknown);
        std::unique_ptr<QObject> root;
        QSharedPointer<CallCore> outgoing;
        auto window = showCurrentCall(engine, root, outgoing);
        QVERIFY(window);
        auto name = item(window, "partyName");
        QVERIFY(name);
        QTRY_COMPARE(name->property("text").toString(), QStringLiteral("nobody"));
        snap(window, "call-ringing-unknown");
        QCOMPARE(unknown->decline(talvio::Reason::NotFound), 0);
        QTRY_COMPARE(outgoing->getLastErrorMessage(), QStringLiteral("User was not found"));
        auto failure = item(window, "cardCallFailure");
        QVERIFY(failure);
        QTRY_COMPARE(failure->property("text").toString(), QStringLiteral("User was not found"));
        // Still told a turn of the event loop later, when an ended call's window would have gone.
        QTest::qWait(300);
        QVERIFY(window->isVisible());
        QVERIFY(failure->isVisible());
        for (const char *tile : {"holdTile", "muteTile", "transferTile", "videoTile"})
            QVERIFY2(!item(window, tile)->isEnabled(), tile);
        snap(window, "call-failed");
        // The window closes by itself (the application's close, which this test has none of, at the timer's end).
        auto closing = root->findChild<QObject *>(QStringLiteral("autoCloseWindow"));
        QVERIFY(closing);
        QTRY_VERIFY(closing->property("running").toBool());
        QTRY_COMPARE(mList->getCount(), 0);
        finishWindow(root, warnings, app);
    }

    // A call whose other side goes silent (SIPp sends three seconds of sound, then nothing; the core told to notice
    // after 1 s and to end after 8 s, 5 s and 30 s by default: a busy machine takes seconds between the notice and
    // what the test looks at): the card says no audio comes, the statistics show nothing arriving, and the call ends
    // saying why, the window staying to tell it.
    void silentPeerIsShownThenEnds() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        QFile sound(mDir.filePath("three-seconds.pcmu"));
        QVERIFY(sipp::writeSound(sound, 3));
        QFile scenario(mDir.filePath("silent.xml"));
        QVERIFY(scenario.open(QIODevice::WriteOnly));
        scenario.write(sipp::silentPeerScenario(sound.fileName()).toUtf8());
        scenario.close();
        talvio_test::PortReservation sippPort(1, true), mediaPort(6, true);
        QProcess sippProcess;
        sippProcess.setProcessChannelMode(QProcess::MergedChannels);
        sippPort.release();
        mediaPort.release();
        sippProcess.start(QString::fromLatin1(sipp::Binary),
                          {"-sf", scenario.fileName(), "-i", "127.0.0.1", "-p", QString::number(sippPort.port()), "-mp",
                           QString::number(mediaPort.port()), "-m", "1", "-timeout", "60s", "-nostdin"});
        QVERIFY(sippProcess.waitForStarted(5000));
        auto stopSipp = qScopeGuard([&]() {
            if (sippProcess.state() != QProcess::NotRunning) {
                sippProcess.kill();
                sippProcess.waitForFinished(2000);
            }
        });
        QTest::qWait(300);
        mSip.run([&]() {
            auto config = mSip.core()->getConfig();
            config->setInt("rtp", "no_rtp_notice", 1);
            config->setInt("rtp", "no_rtp_timeout", 8);
            mSip.core()->invite(QStringLiteral("sip:sipp@127.0.0.1:%1").arg(sippPort.port()).toStdString());
        });
        auto restore = qScopeGuard([&]() {
            mSip.run([&]() {
                auto config = mSip.core()->getConfig();
                config->setInt("rtp", "no_rtp_notice", 5);
                config->setInt("rtp", "no_rtp_timeout", 30);
            });
        });
        std::unique_ptr<QObject> root;
        QSharedPointer<CallCore> outgoing;
        auto window = showCurrentCall(engine, root, outgoing);
        QVERIFY(window);
        QTRY_COMPARE(outgoing->getState(), TalvioEnums::CallState::StreamsRunning);
        auto sign = item(window, "noRemoteAudioSign");
        QVERIFY(sign);
        // No sign while the sound comes (one shown before its first packets goes as they come).
        auto received = [&]() {
            unsigned long long count = 0;
            mSip.run([&]() {
                if (auto call = mSip.core()->getCurrentCall()) count = call->getAudioStats()->getPacketsReceived();
            });
            return count;
        };
        QTRY_VERIFY(received() > 25);
        QTRY_VERIFY(!sign->isVisible());
        QTRY_VERIFY(outgoing->getRemoteAudioMissing());
        snap(window, "call-no-remote-audio");
        QTRY_VERIFY(sign->isVisible());
        QVERIFY(texts(sign).contains(QStringLiteral("No audio from the other side")));
        // The statistics at the notice: nothing arrives, everything is lost.
        QTRY_VERIFY2(
                outgoing->getAudioStats().bandwidth.endsWith(QString(QChar(0x2193)) + QStringLiteral(" 0 kbits/s")),
                qPrintable(outgoing->getAudioStats().bandwidth));
        QTRY_VERIFY2(outgoing->getAudioStats().lossRate.endsWith(QStringLiteral(" 100%")),
                     qPrintable(outgoing->getAudioStats().lossRate));
        snap(window, "call-no-remote-audio");
        const QString ended = QStringLiteral("The call was ended: no audio from the other side");
        QTRY_COMPARE(outgoing->getLastErrorMessage(), ended);
        auto failure = item(window, "cardCallFailure");
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->property("text").toString(), ended);
        QVERIFY(!sign->isVisible());
        QVERIFY(window->isVisible());
        snap(window, "call-ended-no-remote-audio");
        // (Waiting for a process that has already ended fails.)
        QVERIFY2(sippProcess.state() == QProcess::NotRunning || sippProcess.waitForFinished(15000),
                 sippProcess.readAll().right(3000).constData());
        QVERIFY2(sippProcess.exitCode() == 0, sippProcess.readAll().right(1500).constData());
        QTRY_COMPARE(mList->getCount(), 0);
        finishWindow(root, warnings, app);
    }

    // A video call whose other side stops altogether (its streams send nothing more; the core told to notice after
    // 1 s, and to end the call once its figures have fallen, however long a loaded machine takes to show them): the
    // statistics of its pictures fall as those of its sound do, and the call's end is told over the video with its
    // own reason, not as ended by the other side.
    void frozenVideoPeerEndsWithItsReason() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        QVERIFY(sendTestPattern());
        QCOMPARE(mPeerCore.core()->setVideoDevice("TestPattern: Colour bars"), 0);
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        mSip.run([&]() {
            auto config = mSip.core()->getConfig();
            config->setInt("rtp", "no_rtp_notice", 1);
            config->setInt("rtp", "no_rtp_timeout", 0);
        });
        auto restore = qScopeGuard([&]() {
            mSip.run([&]() {
                auto config = mSip.core()->getConfig();
                config->setInt("rtp", "no_rtp_notice", 5);
                config->setInt("rtp", "no_rtp_timeout", 30);
            });
        });
        std::shared_ptr<talvio::Call> peerCall;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        auto video = item(window, "videoTile");
        QVERIFY(video && settled(video));
        click(window, video);
        QTRY_VERIFY(core->getCameraEnabled());
        // The peer has answered the offer of video (a call in the middle of answering one offers nothing itself).
        QTRY_VERIFY(peerCall->getState() == talvio::Call::State::StreamsRunning && peerCall->getRemoteParams() &&
                    peerCall->getRemoteParams()->videoEnabled());
        auto peerVideo = mPeerCore.core()->createCallParams(peerCall);
        peerVideo->enableVideo(true);
        peerVideo->enableCamera(true);
        peerVideo->setVideoDirection(talvio::MediaDirection::SendRecv);
        QCOMPARE(peerCall->update(peerVideo), 0);
        QTRY_VERIFY(core->getRemoteVideoEnabled());
        const QString down = QString(QChar(0x2193));
        // The peer's pictures come, and the statistics say so. Both lines are empty until the first figures of the
        // video are told (at a report of the peer), which the peer stopped before them would never send: a peer
        // whose pictures never came has none that can be told missing.
        QTRY_VERIFY2(!core->getVideoStats().fps.isEmpty() &&
                             !core->getVideoStats().fps.endsWith(down + QStringLiteral(" 0")),
                     qPrintable(core->getVideoStats().fps));
        QTRY_VERIFY2(!core->getVideoStats().bandwidth.isEmpty() &&
                             !core->getVideoStats().bandwidth.endsWith(down + QStringLiteral(" 0 kbits/s")),
                     qPrintable(core->getVideoStats().bandwidth));
        // The peer stops: nothing of its streams comes any more.
        peerCall->priv()->stopMedia();
        QTRY_VERIFY(core->getRemoteAudioMissing());
        QTRY_VERIFY2(core->getVideoStats().bandwidth.endsWith(down + QStringLiteral(" 0 kbits/s")),
                     qPrintable(core->getVideoStats().bandwidth));
        QTRY_VERIFY2(core->getVideoStats().lossRate.endsWith(QStringLiteral(" 100%")),
                     qPrintable(core->getVideoStats().lossRate));
        QTRY_VERIFY2(core->getVideoStats().fps.endsWith(down + QStringLiteral(" 0")),
                     qPrintable(core->getVideoStats().fps));
        // The silence has lasted more than a second: the call ends at the core's next look.
        mSip.run([&]() { mSip.core()->getConfig()->setInt("rtp", "no_rtp_timeout", 1); });
        const QString ended = QStringLiteral("The call was ended: no audio from the other side");
        QTRY_COMPARE(core->getLastErrorMessage(), ended);
        auto told = item(window, "callTerminatedText");
        QVERIFY(told);
        QTRY_VERIFY(told->isVisible());
        QCOMPARE(told->property("text").toString(), ended);
        QVERIFY(window->isVisible());
        snap(window, "video-call-ended-no-remote-audio");
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // A video call that rings here, declined with the window's End call: the call's end, which the SIP core gives the
    // reason "declined", is told over the video as the user's own ("You have ended the call"), not as the other side
    // declining it.
    void declinedVideoCallIsToldAsTheUsersOwnEnd() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        QCOMPARE(mPeerCore.core()->setVideoDevice("TestPattern: Colour bars"), 0);
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        auto params = mPeerCore.core()->createCallParams(nullptr);
        params->enableVideo(true);
        params->setVideoDirection(talvio::MediaDirection::SendRecv);
        auto peerCall = mPeerCore.core()->inviteAddressWithParams(
                talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString()), params);
        QVERIFY(peerCall);
        QTRY_VERIFY(mList->getCurrentCallCore() &&
                    mList->getCurrentCallCore()->getState() == TalvioEnums::CallState::IncomingReceived);
        auto core = mList->getCurrentCallCore();
        std::unique_ptr<QObject> root;
        auto window = showCallsWindow(engine, root);
        QVERIFY(window);
        QTRY_VERIFY(window->property("callCore").value<QObject *>() == core.get());
        QTRY_VERIFY(!window->property("audioOnlyCall").toBool());
        QQuickItem *end = nullptr;
        QTRY_VERIFY((end = visibleItem(window->contentItem(), QStringLiteral("endCallButton"))) && settled(end));
        click(window, end);
        QTRY_VERIFY(core->getState() == TalvioEnums::CallState::End ||
                    core->getState() == TalvioEnums::CallState::Released);
        // The SIP core's reason of a call declined here is there, for the history and the card of an audio call.
        QTRY_VERIFY(!core->getLastErrorMessage().isEmpty());
        auto told = item(window, "callTerminatedText");
        QVERIFY(told);
        QTRY_VERIFY(told->isVisible());
        snap(window, "video-call-declined-here");
        QCOMPARE(told->property("text").toString(), QStringLiteral("You have ended the call"));
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Retrieving a parked call from the control bar while no account is registered (this core has none that
    // registers): the window says at once that it was not retrieved, and nothing waits to be dialled.
    void retrievingWithoutAnAccountIsTold() {
        InstalledCallsWindowContext context;
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto cleanUp = qScopeGuard([&]() { endCallsAndStopPattern(app); });
        mSip.run([&]() {
            auto config = mSip.core()->getConfig();
            config->setBool("brevane_parking", "enabled", true);
            config->setString("brevane_parking", "park_code_prefix", "*85");
            config->setString("brevane_parking", "pickup_code_prefix", "*86");
            config->setString("brevane_parking", "slots", "1,2");
        });
        RemotePhonebookSync parking;
        parking.onCoreStartedChanged(true);
        QTRY_VERIFY(parking.getParkingAvailable());
        app->setProperty("blfPresence", QVariant::fromValue<QObject *>(&parking));
        auto noParking = qScopeGuard([&]() {
            app->setProperty("blfPresence", QVariant::fromValue<QObject *>(nullptr));
            mSip.run([&]() { mSip.core()->getConfig()->setBool("brevane_parking", "enabled", false); });
        });
        QVERIFY(sendTestPattern());
        std::shared_ptr<talvio::Call> peerCall;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        context.window = window;
        auto video = item(window, "videoTile");
        QVERIFY(video && settled(video));
        click(window, video);
        auto park = item(window, "parkCallButton");
        QTRY_VERIFY(park && park->isVisible());
        QVERIFY(settled(park));
        click(window, park);
        QQuickItem *retrieve = nullptr;
        QTRY_VERIFY((retrieve = visibleItem(window->contentItem(), QStringLiteral("retrieveSlotButton"))) &&
                    settled(retrieve));
        click(window, retrieve);
        const QString told = QStringLiteral("The call parked in slot 1 was not retrieved: no account is connected.");
        const auto shown = [&]() {
            QStringList texts;
            for (const QVariant &popup : window->property("popupList").toList())
                if (auto object = popup.value<QObject *>()) texts << object->property("description").toString();
            return texts;
        };
        QTRY_VERIFY2(shown().contains(told), qPrintable(shown().join(QLatin1String(" | "))));
        snap(window, "parked-call-not-retrieved");
        bool pending = true;
        mSip.run([&]() { pending = ToolModel::hasPendingCall(); });
        QVERIFY(!pending);
        QCOMPARE(mSip.core()->getCallsNb(), 1);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // A ZRTP call of the peer: once the keys are agreed the window opens the code check with the call's own code
    // and four choices holding the peer's; picking the code the peer reads closes it, slides the "Device trusted"
    // toast in and the call is verified; the encryption panel shows ZRTP with the algorithms agreed. With
    // BREVANE_ZRTP_SNAPSHOTS set to a folder, the dialog and the verified window are saved there as PNG files.
    void zrtpCodeCheck() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        const QString snapshots = qEnvironmentVariable("BREVANE_ZRTP_SNAPSHOTS");

        // The check opens by itself once the call is encrypted with ZRTP.
        CodeCheck check;
        QVERIFY(openCodeCheck(engine, check));
        auto &[peerCall, root, window, core, dialog, grid] = check;
        const QString peerCode = QString::fromStdString(peerCall->getLocalAuthenticationToken());
        QVERIFY(!peerCode.isEmpty());
        const auto peerChoices = peerCall->getRemoteAuthenticationTokens();
        QVERIFY(std::find(peerChoices.begin(), peerChoices.end(), core->getLocalToken().toStdString()) !=
                peerChoices.end());
        QVERIFY(texts(window->contentItem()).contains(core->getLocalToken()));
        auto right = withText(grid, peerCode);
        QVERIFY(right);
        QVERIFY(settled(right));
        if (!snapshots.isEmpty()) QVERIFY(window->grabWindow().save(snapshots + QStringLiteral("/zrtp-dialog.png")));
        // Escape closes the check without an answer; the encryption panel opens it again.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(!core->getTokenVerified());
        QVERIFY(!dialog->property("securityError").toBool());
        QVERIFY(openCodeCheckAgain(window, dialog));
        QVERIFY(right->isVisible() && settled(right));

        click(window, right);
        QTRY_VERIFY(core->getTokenVerified());
        QVERIFY(!core->isMismatch());
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY(item(window, "zrtpValidationToastText"));
        QCOMPARE(item(window, "zrtpValidationToastText")->property("text").toString(),
                 QStringLiteral("Device trusted"));

        // The encryption panel of the window, from the card's "More" menu: ZRTP and its algorithms.
        auto more = item(window, "moreTile");
        QVERIFY(more);
        click(window, more);
        auto entry = item(window, "encryptionMenuEntry");
        QVERIFY(entry);
        QVERIFY(settled(entry));
        click(window, entry);
        auto panel = item(window, "encryptionPanel");
        QVERIFY(panel);
        QTRY_VERIFY(texts(panel).contains(QStringLiteral("Media encryption: ZRTP")));
        QVERIFY(texts(panel).contains(QStringLiteral("Key agreement algorithm: X25519")));
        QVERIFY(texts(panel).contains(QStringLiteral("SAS algorithm: Base32")));
        QTest::qWait(1200); // the toast has slid in
        if (!snapshots.isEmpty()) QVERIFY(window->grabWindow().save(snapshots + QStringLiteral("/zrtp-verified.png")));

        peerCall->terminate();
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        QTest::qWait(200);
        finishWindow(root, warnings, app);
    }

    // The code check open, a second call rings: the window shows that call and puts the check away; declined on its
    // card, the first call shows again with its check, its code still unchecked (the check was gone for good
    // before). A check the user closed unanswered (Escape) stays closed through the same, and the encryption panel
    // still opens it.
    void zrtpCodeCheckComesBackWithItsCall() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        CodeCheck check;
        QVERIFY(openCodeCheck(engine, check));
        auto &[peerCall, root, window, core, dialog, grid] = check;
        auto shown = [shownWindow = window]() { return shownWindow->property("callCore").value<QObject *>(); };
        const auto declineAWaitingCall = [&, window = check.window, core = check.core.get(), dialog = check.dialog]() {
            auto second = mPeerCore.ring(QStringLiteral("alice"), mCorePort);
            QVERIFY(second);
            QTRY_VERIFY(shown() && shown() != core);
            QTRY_VERIFY(!dialog->property("visible").toBool());
            auto decline = item(window, "cardDeclineButton");
            QVERIFY(decline && settled(decline));
            click(window, decline);
            QTRY_VERIFY(second->getState() == talvio::Call::State::End ||
                        second->getState() == talvio::Call::State::Released);
            QTRY_COMPARE(mList->getCount(), 1);
            QTRY_COMPARE(shown(), core);
        };
        declineAWaitingCall();
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(!core->getTokenVerified());
        QVERIFY(grid->isVisible());
        snap(window, "zrtp-check-back-with-its-call");

        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        declineAWaitingCall();
        // The window took its call back at once, and with it what it shows.
        QVERIFY(!dialog->property("visible").toBool());
        QVERIFY(openCodeCheckAgain(window, dialog));

        peerCall->terminate();
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTest::qWait(200);
        finishWindow(root, warnings, app);
    }

    // An attended transfer asked from the transfer panel's list of calls, which the other side refuses (carol takes
    // only encrypted calls, and the first caller, asked to call her, calls without encryption): the window waits
    // while the transfer starts, then says it failed, and keeps both calls, as the other call reports the transfer.
    void attendedTransferFromThePanelRefused() {
        ExtraPeer carol;
        QVERIFY(carol.start());
        QCOMPARE(carol.core()->setMediaEncryption(talvio::MediaEncryption::Srtp), 0);
        carol.core()->setMediaEncryptionMandatory(true);
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        // Bob calls and is answered; carol is consulted while Bob waits.
        constexpr int Step = 15000;
        auto bob = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::Srtp);
        QVERIFY(bob);
        QTRY_VERIFY_WITH_TIMEOUT(mList->getCurrentCallCore(), Step);
        auto held = mList->getCurrentCallCore();
        emit held->lAccept(false);
        // Both sides run the streams: the call list starts a second call only beside a call whose streams run.
        QTRY_COMPARE_WITH_TIMEOUT(bob->getState(), talvio::Call::State::StreamsRunning, Step);
        QTRY_COMPARE_WITH_TIMEOUT(held->getState(), TalvioEnums::CallState::StreamsRunning, Step);
        std::shared_ptr<talvio::Call> carolCall;
        auto consulted = consult(carol, held, carolCall, Step);
        QVERIFY(consulted);

        // The window shows carol's call; its transfer panel lists Bob's, whose row transfers after a question.
        std::unique_ptr<QObject> root;
        auto window = showCallsWindow(engine, root);
        QVERIFY(window);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), consulted.get());
        auto tile = item(window, "transferTile");
        QVERIFY(tile && settled(tile));
        click(window, tile);
        auto row = item(window, "transferButton");
        QVERIFY(row && settled(row));
        QVERIFY(texts(row->parentItem()).contains(held->getRemoteName()));
        QList<TalvioEnums::CallState> heldStates;
        QObject receiver; // the call outlives this test
        connect(held.get(), &CallCore::transferStateChanged, &receiver,
                [&]() { heldStates << held->getTransferState(); });
        click(window, row);
        auto yes = transferQuestionYes(root.get());
        QVERIFY(yes);
        click(window, yes);

        // The transfer starts (the window waits), then fails: the window says why (carol takes no call without
        // SRTP) and both calls stay.
        auto loading = root->property("loadingPopup").value<QObject *>();
        QVERIFY(loading);
        QTRY_VERIFY_WITH_TIMEOUT(heldStates.contains(TalvioEnums::CallState::OutgoingInit), Step);
        auto failedNotice = [&]() {
            for (auto popup : root->findChildren<QObject *>())
                if (popup->property("title").toString() == QStringLiteral("Error") &&
                    popup->property("description").toString() ==
                            QStringLiteral("Transfer failed: the target cannot take this call (488)."))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(failedNotice(), Step);
        QCOMPARE(heldStates.last(), TalvioEnums::CallState::Error);
        QTRY_VERIFY(!loading->property("visible").toBool());
        QVERIFY(root->property("transferLoading").isNull());
        QCOMPARE(mList->getCount(), 2);
        QCOMPARE(carolCall->getState(), talvio::Call::State::StreamsRunning);
        QVERIFY(bob->getState() != talvio::Call::State::End && bob->getState() != talvio::Call::State::Released);
        QCOMPARE(window->property("callCore").value<QObject *>(), consulted.get());

        mSip.run([&]() { mSip.core()->terminateAllCalls(); });
        QTRY_COMPARE_WITH_TIMEOUT(mList->getCount(), 0, Step);
        QTest::qWait(200);
        finishWindow(root, warnings, app);
    }

    // An attended transfer between two other phones, asked from the transfer panel's list of calls: the user called
    // bob, consulted charlie, and from charlie's call hands charlie over to bob. Charlie's phone stops: the consulted
    // call ends for want of sound (3 s here), the window turns to bob's call, and bob's phone, whose call to charlie
    // goes unanswered, reports that the transfer failed once its request times out: the window still tells it.
    void attendedTransferToOtherPhonesFailsAfterTheConsultedCallEnds() {
        if (!coretest::BaresipPeer::installed()) QSKIP("baresip is not installed (scripts/setup installs it)");
        QTemporaryDir peersDir;
        QVERIFY(peersDir.isValid());
        // What the phones say lasts the test: they hang up at its end.
        QVERIFY(talvio_test::writeTone(peersDir.filePath(QStringLiteral("tone.wav")), 8000, 440, 0.3, 120));
        coretest::BaresipPeer bob, charlie;
        QVERIFY2(bob.start(peersDir.filePath(QStringLiteral("bob")), QStringLiteral("bob"),
                           peersDir.filePath(QStringLiteral("tone.wav"))),
                 qPrintable(bob.error()));
        QVERIFY2(charlie.start(peersDir.filePath(QStringLiteral("charlie")), QStringLiteral("charlie"),
                               peersDir.filePath(QStringLiteral("tone.wav"))),
                 qPrintable(charlie.error()));
        auto peersOutput = qScopeGuard([&]() {
            if (QTest::currentTestFailed())
                qWarning("bob:\n%s\ncharlie:\n%s", bob.output().constData(), charlie.output().constData());
        });
        int noSoundTimeout = 0;
        mSip.run([&]() {
            noSoundTimeout = mSip.core()->getConfig()->getInt("rtp", "no_rtp_timeout", 30);
            mSip.core()->getConfig()->setInt("rtp", "no_rtp_timeout", 3);
        });
        auto restoreTimeout = qScopeGuard([&]() {
            mSip.run([&]() { mSip.core()->getConfig()->setInt("rtp", "no_rtp_timeout", noSoundTimeout); });
        });
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        constexpr int Step = 15000;
        mSip.run([&]() { mSip.core()->invite(bob.address().toStdString()); });
        QTRY_VERIFY_WITH_TIMEOUT(mList->getCurrentCallCore() && mList->getCurrentCallCore()->getState() ==
                                                                        TalvioEnums::CallState::StreamsRunning,
                                 Step);
        auto held = mList->getCurrentCallCore();
        emit mList->lStartSecondCall(charlie.address(), false);
        QTRY_VERIFY_WITH_TIMEOUT(mList->getCallSession().value("ready").toBool(), Step);
        auto consulted = mList->getCurrentCallCore();
        QVERIFY(consulted && consulted != held);

        std::unique_ptr<QObject> root;
        auto window = showCallsWindow(engine, root);
        QVERIFY(window);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), consulted.get());
        auto tile = item(window, "transferTile");
        QVERIFY(tile && settled(tile));
        click(window, tile);
        auto row = item(window, "transferButton");
        QVERIFY(row && settled(row));
        QList<TalvioEnums::CallState> heldStates;
        QObject receiver;
        connect(held.get(), &CallCore::transferStateChanged, &receiver,
                [&]() { heldStates << held->getTransferState(); });
        click(window, row);
        auto yes = transferQuestionYes(root.get());
        QVERIFY(yes);
        // Charlie's phone answers nothing and sends nothing from now on.
        charlie.pause();
        click(window, yes);
        QTRY_VERIFY_WITH_TIMEOUT(heldStates.contains(TalvioEnums::CallState::OutgoingInit), Step);
        QTRY_COMPARE_WITH_TIMEOUT(window->property("callCore").value<QObject *>(), held.get(), Step);
        QVERIFY(!heldStates.contains(TalvioEnums::CallState::Error));

        // Bob's phone says the transfer failed; the window tells it.
        auto failedNotice = [&]() {
            for (auto popup : root->findChildren<QObject *>())
                if (popup->property("title").toString() == QStringLiteral("Error") &&
                    popup->property("description").toString().startsWith(QStringLiteral("Transfer failed")))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(heldStates.contains(TalvioEnums::CallState::Error), 60000);
        QTRY_VERIFY(failedNotice());
        if (const QString snapshots = qEnvironmentVariable("BREVANE_TEST_SNAPSHOTS"); !snapshots.isEmpty())
            QVERIFY(window->grabWindow().save(snapshots + QStringLiteral("/attended-transfer-failed.png")));

        charlie.resume();
        mSip.run([&]() { mSip.core()->terminateAllCalls(); });
        QTRY_COMPARE_WITH_TIMEOUT(mList->getCount(), 0, Step);
        QTest::qWait(200);
        finishWindow(root, warnings, app);
    }

    // The transfer panel opened for Bob's call, while a second call (Carol, consulted from the main window's call
    // panel) becomes the call shown: the panel then transfers Carol's call, and says so in its header, and lists
    // Bob's call as a target, drawn across the panel (its header named Bob still, its list of calls stayed as it was
    // when it opened, and that list was drawn nowhere).
    void transferPanelFollowsTheCallShown() {
        ExtraPeer carol;
        QVERIFY(carol.start());
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        std::unique_ptr<QObject> root;
        // No call left for the next test, also after a failed check.
        const auto endCalls = [&]() {
            mSip.run([&]() { mSip.core()->terminateAllCalls(); });
            (void)QTest::qWaitFor([&]() { return mList->getCount() == 0; });
            QTest::qWait(200);
            root.reset();
            app->setProperty("calls", QVariant::fromValue<QObject *>(nullptr));
        };
        auto cleanUp = qScopeGuard(endCalls);
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> bob;
        auto held = answerOnTheCard(engine, root, window, bob);
        QVERIFY(held);
        auto tile = item(window, "transferTile");
        QVERIFY(tile && settled(tile));
        click(window, tile);
        auto panel = item(window, "rightPanel");
        QVERIFY(panel);
        const auto header = [&]() { return panel->property("headerTitleText").toString(); };
        QTRY_VERIFY(header().contains(held->getRemoteName()));

        std::shared_ptr<talvio::Call> carolCall;
        auto consulted = consult(carol, held, carolCall);
        QVERIFY(consulted);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), consulted.get());
        QVERIFY(item(window, "callTransferPanel"));
        QVERIFY(held->getRemoteName() != consulted->getRemoteName());
        QTRY_VERIFY(header().contains(consulted->getRemoteName()));
        QVERIFY(!header().contains(held->getRemoteName()));
        // The list of calls to transfer to holds Bob's call alone.
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = visibleItem(window->contentItem(), QStringLiteral("transferButton"))) &&
                    texts(row->parentItem()).contains(held->getRemoteName()));
        QCOMPARE(visibleItems(window->contentItem(), QStringLiteral("transferButton")).size(), 1);
        // Drawn across the panel, where it was as narrow as nothing (the list clips its rows).
        auto area = visibleItem(window->contentItem(), QStringLiteral("ongoingCallsArea"));
        auto list = visibleItem(window->contentItem(), QStringLiteral("ongoingCallList"));
        QVERIFY(area && list);
        QTRY_VERIFY(list->width() > area->width() / 2);
        const auto shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        QVERIFY2(shown.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height()))),
                 "the row's transfer button lies outside its list");
        snap(window, "transfer-panel-second-call");

        cleanUp.dismiss();
        endCalls();
        QCOMPARE(mList->getCount(), 0);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // A blind transfer from the calls window, its outcome told in the window where it was asked (not in the main
    // window behind it) with the reason in words: a target refused at once (a port of no one), one that says it does
    // not know the number, or the other side hangs up, as some phones do once they have tried the target, before it
    // reports anything (at once, or while it calls a target out of reach: meanwhile the wait has given way to a
    // notice, the window usable).
    void blindTransferOutcomeIsToldInTheWindow_data() {
        QTest::addColumn<TransferTarget>("target");
        QTest::addColumn<bool>("peerHangsUp");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("told");
        QTest::newRow("refused at once") << TransferTarget::NoOne << false << QStringLiteral("Error")
                                         << QStringLiteral("Transfer failed: the service is unavailable (503).");
        QTest::newRow("not found") << TransferTarget::Refusing << false << QStringLiteral("Error")
                                   << QStringLiteral("Transfer failed: the number was not found (404).");
        QTest::newRow("out of reach, then ended")
                << TransferTarget::Silent << false << QStringLiteral("Transfer not confirmed")
                << QStringLiteral("The other side ended the call before the transfer was confirmed.");
        QTest::newRow("call ended first")
                << TransferTarget::Silent << true << QStringLiteral("Transfer not confirmed")
                << QStringLiteral("The other side ended the call before the transfer was confirmed.");
    }
    void blindTransferOutcomeIsToldInTheWindow() {
        QFETCH(TransferTarget, target);
        QFETCH(bool, peerHangsUp);
        QFETCH(QString, title);
        QFETCH(QString, told);
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        std::shared_ptr<talvio::Call> peerCall;
        // Whatever happens, the next row starts without calls.
        auto cleanUp = qScopeGuard([&]() {
            mPeerCore.core()->terminateAllCalls();
            endCallsAndStopPattern(app);
        });
        auto core = answerOnTheCard(engine, root, window, peerCall);
        QVERIFY(core);
        QList<TalvioEnums::CallState> states;
        QObject receiver; // the call outlives this test
        connect(core.get(), &CallCore::transferStateChanged, &receiver, [&]() { states << core->getTransferState(); });
        click(window, item(window, "transferTile"));
        auto keypad = item(window, "transferKeypad");
        QVERIFY(keypad);
        QTRY_VERIFY(keypad->property("callAvailable").toBool());
        auto destination = visibleItem(keypad, QStringLiteral("callKeypadDestination"));
        QVERIFY(destination);
        // The target: a port of no one (the system refuses the other side's call to it at once), one held by the
        // test that never answers (the other side's call to it waits), or a peer that refuses the call.
        talvio_test::PortReservation silent(1, true);
        QTemporaryDir refusingDir;
        coretest::PeerCore refusing;
        int port = silent.port();
        if (target == TransferTarget::NoOne) silent.release();
        if (target == TransferTarget::Refusing) {
            QVERIFY(refusing.start(refusingDir));
            port = refusing.port();
        }
        auto stopRefusing = qScopeGuard([&]() { refusing.stop(); });
        QVERIFY(typeAndReturn(window, destination, QStringLiteral("sip:nobody@127.0.0.1:%1").arg(port)));
        auto yes = transferQuestionYes(root.get());
        QVERIFY(yes);
        click(window, yes);
        QTRY_VERIFY(states.contains(TalvioEnums::CallState::OutgoingProgress));
        // A popup of the window with that title and text, shown.
        auto shown = [&](const QString &popupTitle, const QString &text) {
            int count = 0;
            for (auto popup : root->findChildren<QObject *>())
                if (popup->property("description").toString() == text &&
                    popup->property("title").toString() == popupTitle && popup->property("visible").toBool())
                    ++count;
            return count;
        };
        bool hungUp = peerHangsUp;
        if (peerHangsUp) QCOMPARE(peerCall->terminate(), 0);
        if (target == TransferTarget::Refusing) {
            auto call = refusing.incoming();
            QVERIFY(call);
            QCOMPARE(call->decline(talvio::Reason::NotFound), 0);
        }
        if (target == TransferTarget::Silent && !peerHangsUp) {
            // The wait gives way to a notice while the other side still calls the target, and the window is usable.
            QTRY_COMPARE(shown(QStringLiteral("Transfer under way"),
                               QStringLiteral("The other side is calling the transfer target; how the transfer ends "
                                              "is told here.")),
                         1);
            QVERIFY(root->property("transferLoading").isNull());
            QVERIFY(!root->property("loadingPopup").value<QObject *>()->property("visible").toBool());
            QCOMPARE(states.last(), TalvioEnums::CallState::OutgoingProgress);
            snap(window, "blind-transfer-calling-the-target");
            // The other side would call the target for half a minute (then report 408: "the target could not be
            // reached"); it hangs up first.
            QCOMPARE(peerCall->terminate(), 0);
            hungUp = true;
        }
        // Told once, in words, under a title of its own (not the button's verb).
        auto popups = [&]() {
            QStringList all;
            for (auto popup : root->findChildren<QObject *>())
                if (popup->property("visible").toBool() && !popup->property("description").toString().isEmpty())
                    all << popup->property("title").toString() + QStringLiteral(": ") +
                                    popup->property("description").toString();
            return all.join(QStringLiteral(" | "));
        };
        QTRY_VERIFY2(shown(title, told) > 0, qPrintable(popups()));
        QVERIFY(root->property("transferLoading").isNull());
        QVERIFY(window->isVisible());
        snap(window, QStringLiteral("blind-transfer-%1")
                             .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'))
                             .toLatin1()
                             .constData());
        if (hungUp) {
            // Kept on screen to be read, then closed by itself.
            QTest::qWait(3000);
            QVERIFY(window->isVisible());
            auto closing = root->findChild<QObject *>(QStringLiteral("autoCloseWindow"));
            QVERIFY(closing && closing->property("running").toBool());
            QCOMPARE(shown(title, told), 1);
        } else {
            QCOMPARE(states.last(), TalvioEnums::CallState::Error);
            QCOMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        }
        cleanUp.dismiss();
        mPeerCore.core()->terminateAllCalls();
        endCallsAndStopPattern(app);
        root.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // A failed code check: a code the peer does not read turns the check into the alert, which Escape and its Close
    // leave without ending the call (the window takes clicks again), and which comes back when the check is opened
    // again; the audio card marks the call; "Hang up" ends it.
    void failedZrtpCheck() {
        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        CodeCheck check;
        QVERIFY(openCodeCheck(engine, check));
        auto &[peerCall, root, window, core, dialog, grid] = check;
        // A code that is not the one the peer reads.
        const QString peerCode = QString::fromStdString(peerCall->getLocalAuthenticationToken());
        QQuickItem *wrong = nullptr;
        for (auto child : grid->childItems()) {
            const QString text = child->property("text").toString();
            if (!text.isEmpty() && text != peerCode && !wrong) wrong = child;
        }
        QVERIFY(wrong && settled(wrong));
        click(window, wrong);
        QTRY_VERIFY(dialog->property("securityError").toBool());
        QVERIFY(!core->getTokenVerified());
        auto hangUp = item(window, "hangUpButton");
        QVERIFY(hangUp);
        QTRY_VERIFY(hangUp->isVisible());
        QVERIFY(item(window, "closeAlertButton"));
        snap(window, "zrtp-security-alert");
        // Escape closes the alert; the call goes on, and the window takes clicks again.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QCOMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        click(window, item(window, "keypadTile"));
        QTRY_VERIFY(item(window, "rightPanel"));
        // The audio card keeps the mark of the failed check.
        QTRY_VERIFY(item(window, "cardSecurityAlert")->isVisible());
        QCOMPARE(item(window, "cardSecurityAlert")->property("text").toString(),
                 QStringLiteral("Security check failed: this call is not verified"));
        QVERIFY(item(window, "cardAvatar")->property("securityBreach").toBool());
        snap(window, "zrtp-security-alert-closed");
        // Opened again from the encryption panel, the check is the alert still; its Close leaves it, the call going
        // on.
        QVERIFY(openCodeCheckAgain(window, dialog));
        QVERIFY(dialog->property("securityError").toBool());
        auto closeAlert = item(window, "closeAlertButton");
        QVERIFY(closeAlert && settled(closeAlert));
        click(window, closeAlert);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        QVERIFY(item(window, "cardSecurityAlert"));
        // A second caller is answered (this call is held) and the window shows that call, whose check is its own;
        // once it has gone, the window is back on this call, with its mark and its alert.
        auto second = mPeerCore.ring(QStringLiteral("alice"), mCorePort);
        QVERIFY(second);
        QTRY_COMPARE_WITH_TIMEOUT(mList->getCount(), 2, 8000);
        for (const auto &other : mList->itemsAs<CallCore>())
            if (other != core) emit other->lAccept(false);
        auto shown = [shownWindow = window]() { return shownWindow->property("callCore").value<QObject *>(); };
        QTRY_VERIFY_WITH_TIMEOUT(shown() && shown() != core.get(), 8000);
        QVERIFY(!dialog->property("securityError").toBool());
        auto alert = window->contentItem()->findChild<QQuickItem *>(QStringLiteral("cardSecurityAlert"));
        QVERIFY(!alert || !alert->isVisible());
        second->terminate();
        QTRY_COMPARE_WITH_TIMEOUT(shown(), core.get(), 8000);
        QVERIFY2(item(window, "cardSecurityAlert"), "the card of the call shown again keeps its mark");
        QVERIFY(item(window, "cardAvatar")->property("securityBreach").toBool());
        QVERIFY(openCodeCheckAgain(window, dialog));
        QVERIFY(dialog->property("securityError").toBool());
        QTRY_VERIFY(hangUp->isVisible() && settled(hangUp));
        click(window, hangUp);
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTest::qWait(200);
        finishWindow(root, warnings, app);
    }

    // The trust ring of a verified address: on a conference participant who is a contact verified by a code check,
    // and in a call history entry, for the entry's own address rather than its contact's default one.
    void trustRingsOfVerifiedAddresses() {
        QVERIFY(useAliceAccount());
        // Bob's code is checked in a ZRTP call: his address is verified.
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::Zrtp);
        QVERIFY(peerCall);
        QTRY_VERIFY(mList->getCurrentCallCore());
        auto checked = mList->getCurrentCallCore();
        emit checked->lAccept(false);
        QTRY_VERIFY(!checked->getLocalToken().isEmpty());
        QTRY_VERIFY(!peerCall->getLocalAuthenticationToken().empty());
        emit checked->lCheckAuthenticationTokenSelected(
                QString::fromStdString(peerCall->getLocalAuthenticationToken()));
        QTRY_VERIFY(checked->getTokenVerified());
        const QString bobAddress = checked->getRemoteAddress();
        peerCall->terminate();
        QTRY_COMPARE(mList->getCount(), 0);
        // Bob is a contact; Carla's contact has another address first and Bob's after it.
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        const QString carolAddress = QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port());
        std::shared_ptr<talvio::Friend> bob;
        QSharedPointer<FriendCore> carla;
        mSip.run([&]() {
            auto core = mSip.core();
            bob = core->createFriend();
            bob->setName("Bob");
            bob->addAddress(core->createAddress(bobAddress.toStdString()));
            core->getDefaultFriendList()->addFriend(bob);
            // As the program announces a contact it made.
            emit mSip.model()->friendCreated(bob);
            auto other = core->createFriend();
            other->setName("Carla");
            other->addAddress(core->createAddress(carolAddress.toStdString()));
            other->addAddress(core->createAddress(bobAddress.toStdString()));
            carla = FriendCore::create(other);
        });
        // The avatars ask the SIP core for the trust of their address, as in the program, once it has started.
        WindowContext context;
        AppContext::install(&context);
        auto forget = qScopeGuard([&]() {
            AppContext::install(nullptr);
            mSip.run([&]() { bob->remove(); });
            carol.stop();
        });

        QStringList warnings;
        QQmlEngine engine;
        auto app = prepareEngine(engine, warnings);
        QVERIFY(app);
        auto ringShown = [](QQuickItem *avatar) {
            for (auto ring : allItems(avatar, QStringLiteral("securityRing")))
                if (ring->isVisible()) return true;
            return false;
        };

        // The history entry of a call with Bob's address, shown with Carla's contact.
        QQmlComponent history(&engine);
        history.setData("import QtQuick\nimport Talvio\nCallHistoryLayout { width: 360; height: 600 }", QUrl());
        std::unique_ptr<QObject> layout(history.create());
        QVERIFY2(layout, qPrintable(history.errorString()));
        QQuickWindow holder;
        holder.resize(400, 700);
        qobject_cast<QQuickItem *>(layout.get())->setParentItem(holder.contentItem());
        holder.show();
        auto carlaGui = new FriendGui(carla);
        QQmlEngine::setObjectOwnership(carlaGui, QQmlEngine::JavaScriptOwnership);
        layout->setProperty("contact", QVariant::fromValue<QObject *>(carlaGui));
        layout->setProperty("specificAddress", bobAddress);
        auto detail = qobject_cast<QQuickItem *>(layout->findChild<QObject *>(QStringLiteral("detailAvatar")));
        QVERIFY(detail);
        QTRY_VERIFY(ringShown(detail));
        layout->setProperty("specificAddress", carolAddress);
        QTRY_VERIFY(!ringShown(detail));
        layout.reset();

        // A conference with Bob and Carol: Bob's row carries the ring, Carol's none.
        std::shared_ptr<talvio::Call> bobCall, carolCall;
        auto member = mergeBobAndCarol(carol, bobCall, carolCall);
        QVERIFY(member);
        std::unique_ptr<QObject> root;
        auto window = showCallsWindow(engine, root);
        QVERIFY(window);
        QTRY_COMPARE(window->property("callCore").value<QObject *>(), member.get());
        auto button = item(window, "participantListButton");
        QVERIFY(button && settled(button));
        click(window, button);
        auto panel = item(window, "participantListView");
        QVERIFY(panel);
        QTRY_COMPARE(panel->property("count").toInt(), 3);
        auto avatarOf = [&](const QString &address) -> QQuickItem * {
            for (auto avatar : visibleItems(panel, QStringLiteral("participantAvatar")))
                if (avatar->property("_address").toString() == address) return avatar;
            return nullptr;
        };
        QTRY_VERIFY(avatarOf(bobAddress) && avatarOf(carolAddress));
        QTRY_VERIFY(ringShown(avatarOf(bobAddress)));
        QVERIFY(!ringShown(avatarOf(carolAddress)));
        // The panel's device list: one row per device, the user's own too, named; Bob's device carries the ring,
        // Carol's and the user's none.
        auto devices = item(window, "participantDeviceListView");
        QVERIFY(devices);
        QTRY_COMPARE_WITH_TIMEOUT(devices->property("count").toInt(), 3, 5000);
        auto deviceAvatarOf = [&](const QString &address) -> QQuickItem * {
            for (auto avatar : visibleItems(devices, QStringLiteral("deviceAvatar")))
                if (avatar->property("_address").toString().startsWith(address)) return avatar;
            return nullptr;
        };
        QTRY_VERIFY(deviceAvatarOf(bobAddress) && deviceAvatarOf(carolAddress));
        QCOMPARE(visibleItems(devices, QStringLiteral("deviceAvatar")).size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(ringShown(deviceAvatarOf(bobAddress)), 5000);
        QVERIFY(deviceAvatarOf(bobAddress)->property("secured").toBool());
        for (auto avatar : visibleItems(devices, QStringLiteral("deviceAvatar"))) {
            if (avatar == deviceAvatarOf(bobAddress)) continue;
            QVERIFY2(!avatar->property("secured").toBool(), qPrintable(avatar->property("_address").toString()));
            QVERIFY(!ringShown(avatar));
        }
        for (auto name : visibleItems(devices, QStringLiteral("deviceName")))
            QVERIFY(!name->property("text").toString().isEmpty());

        mSip.run([&]() {
            if (auto conference = mSip.core()->getCalls().front()->getConference()) conference->terminate();
        });
        QTRY_COMPARE(mList->getCount(), 0);
        QTest::qWait(200);
        finishWindow(root, warnings, app);
    }
};

QTEST_MAIN(CallsWindowCallTest)

#include "tst_calls_window_call.moc"
