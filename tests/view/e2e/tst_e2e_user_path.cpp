// The user's path through the program's own windows, from a fresh start: the application object of this process opens
// the main window on the login page; the user fetches a remote configuration from a server on 127.0.0.1 that holds a
// SIP account at kamailio on 127.0.0.1, sees the account registered in the main layout, dials a second SIP core
// (registered at the same kamailio under two numbers) from the dialler, follows the call in the calls window and hangs
// up there, then calls the core's other number by its address from the header's search bar; the calls tab lists both
// calls, and deleting the history with the first number leaves the other's. In the conversations tab the user starts a
// conversation with the core, writes to it from the composer, receives its text and a file and reacts to its text;
// a group with the core is made through the conference server of the test (behind the same kamailio), the core
// receives it and the program opens it.
#include "../SceneLookup.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallList.hpp"
#include "common/FakePbx.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/LoopbackHttpServer.hpp"
#include "common/PeerCore.hpp"
#include "settings/SettingsCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/TestFocus.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <functional>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
// The folder of the provisioning server's certificates, whose authority the SIP core's configuration trusts.
QString gCertificateFolder;
// What the test's desktop opener was handed, a line each; the file whose presence makes it succeed.
QString gOpenerLog;
QString gOpenerAnswer;
QStringList opened() {
    QFile file(gOpenerLog);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Serves one configuration document at /provisioning.xml over https (the sign-in takes no other) and counts the
// requests for it.
class ProvisioningServer {
public:
    explicit ProvisioningServer(const QByteArray &document) {
        mStarted = mServer.start(gCertificateFolder);
        mServer.setAnswer("/provisioning.xml", pbxtest::Answer{200, "application/xml", document});
    }
    bool started() const { return mStarted; }
    QString url() const { return mServer.base() + QStringLiteral("/provisioning.xml"); }
    int requests() const { return int(mServer.requests("/provisioning.xml").size()); }

private:
    pbxtest::FakePbx mServer;
    bool mStarted = false;
};

// The warnings logged while the test runs, and what the program said of its chat sound (from any thread); each
// still reaches the handler that was there before.
QStringList gWarnings;
QStringList gChatSounds;
QMutex gChatSoundsMutex;
QtMessageHandler gPreviousHandler = nullptr;
void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    // The engine tells of an item whose making was cut short by its context going as information.
    if (type == QtWarningMsg || type == QtCriticalMsg || message.contains(QLatin1String("destroyed during incubation")))
        gWarnings << message;
    if (message.contains(QLatin1String("[Notifier]: Chat sound ")) ||
        message.contains(QLatin1String("[Notifier]: The chat sound "))) {
        QMutexLocker locker(&gChatSoundsMutex);
        gChatSounds << message;
    }
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}
QString chatSounds() {
    QMutexLocker locker(&gChatSoundsMutex);
    return gChatSounds.join(QLatin1Char('\n'));
}

// The configuration document: one account of the user at the registrar, with its password and its conference server.
QByteArray accountDocument(const kamailio::Registrar &registrar, const QString &user,
                           const QString &conferenceFactory) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config xmlns=\"urn:talvio:xml:config\">\n"
                          "<section name=\"proxy_0\">\n"
                          "<entry name=\"reg_identity\">%1</entry>\n"
                          "<entry name=\"reg_proxy\">&lt;sip:127.0.0.1:%2;transport=udp&gt;</entry>\n"
                          "<entry name=\"reg_expires\">60</entry>\n"
                          "<entry name=\"reg_sendregister\">1</entry>\n"
                          "<entry name=\"conference_factory_uri\">%5</entry>\n"
                          "</section>\n"
                          "<section name=\"auth_info_0\">\n"
                          "<entry name=\"username\">%3</entry>\n"
                          "<entry name=\"passwd\">%4</entry>\n"
                          "<entry name=\"domain\">127.0.0.1</entry>\n"
                          "</section>\n</config>\n")
            .arg(registrar.aor(user))
            .arg(registrar.port)
            .arg(user, QString::fromLatin1(kamailio::Registrar::Password), conferenceFactory)
            .toUtf8();
}
} // namespace

class UserPathTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    kamailio::Registrar mRegistrar;
    coretest::PeerCore mPeerCore;
    // The conference server, registered at the registrar and stepped by a timer of this thread.
    std::unique_ptr<focus_test::Focus> mFocus;
    QTimer mFocusStep;
    std::unique_ptr<ProvisioningServer> mProvisioning;

    static App *app() { return App::getInstance(); }

    // The first item under the root that has that property.
    static QQuickItem *withProperty(QQuickItem *root, const char *name) {
        if (!root) return nullptr;
        if (root->metaObject()->indexOfProperty(name) >= 0) return root;
        for (auto child : root->childItems())
            if (auto found = withProperty(child, name)) return found;
        return nullptr;
    }

    // The remote address of a call history entry (a CallHistoryGui) as QML reads it.
    static QString remoteAddress(const QVariant &entry) {
        auto gui = entry.value<QObject *>();
        auto core = gui ? gui->property("core").value<QObject *>() : nullptr;
        return core ? core->property("remoteAddress").toString() : QString();
    }

    // The visible row of the list view that shows the text.
    static QQuickItem *rowWith(QQuickItem *list, const QString &text) {
        auto content = list->property("contentItem").value<QQuickItem *>();
        if (!content) return nullptr;
        for (auto row : content->childItems())
            if (row->isVisible() && texts(row).contains(text)) return row;
        return nullptr;
    }

    // Saves a picture of the window under the name when the run asks for pictures (BREVANE_E2E_SNAPSHOT_DIR), once
    // what it shows has settled.
    static void snap(QQuickWindow *window, const char *name) {
        const QString folder = qEnvironmentVariable("BREVANE_E2E_SNAPSHOT_DIR");
        if (folder.isEmpty() || !window) return;
        QTest::qWait(700);
        QVERIFY(window->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name) + QLatin1String(".png"))));
    }

    // The main window's page, by the name of its stack's current item.
    static QString pageName(QQuickWindow *window) { return window->property("currentPageName").toString(); }

    // Types the text into the item as the user does: a click to focus it, then the keys.
    static void type(QQuickWindow *window, QQuickItem *field, const QString &text) {
        click(window, field);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }

    // The main window's tab bar once the window shows it, the window set; null without it.
    QQuickItem *mainTabBar(QQuickWindow *&window) {
        window = app()->getMainWindow();
        return window ? item(window, "mainTabBar") : nullptr;
    }

    // The main window's notices closed (they lie over the page's bottom right): true once none is shown.
    static bool closeNotices(QQuickWindow *window) {
        for (const QVariant &popup : window->property("popupList").toList())
            if (auto object = popup.value<QObject *>()) QMetaObject::invokeMethod(object, "close");
        return QTest::qWaitFor([&]() { return informationTexts(window).isEmpty(); });
    }

    // Clicks the action of the tab bar's bottom row at that place (Settings, About, Quit), once it has settled.
    static void clickBottomAction(QQuickWindow *window, QQuickItem *tabBar, int index) {
        auto actions = tabBar->findChild<QQuickItem *>(QStringLiteral("bottomActions"));
        QVERIFY(actions && actions->childItems().size() > index);
        auto action = actions->childItems().at(index);
        QVERIFY(settled(action));
        click(window, action);
    }

private Q_SLOTS:
    void initTestCase() {
        gPreviousHandler = qInstallMessageHandler(recordWarning);
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QVERIFY(mDir.isValid());
        QVERIFY(mPeerCore.start(mDir));
        // The peer answers two numbers at the registrar.
        for (const QString number : {QStringLiteral("1003"), QStringLiteral("1002")}) {
            auto peerAccount = mRegistrar.addAccount(mPeerCore.core(), number);
            QVERIFY(peerAccount);
            QTRY_COMPARE(peerAccount->getState(), talvio::RegistrationState::Ok);
        }
        mFocus = std::make_unique<focus_test::Focus>();
        mFocus->registrar = "127.0.0.1:" + std::to_string(mRegistrar.port);
        mFocus->password = kamailio::Registrar::Password;
        QVERIFY(mFocus->start());
        QVERIFY(mFocus->registerUser("chat-factory", [] {}));
        connect(&mFocusStep, &QTimer::timeout, this, [this]() { mFocus->step(); });
        mFocusStep.start(5);
        mProvisioning = std::make_unique<ProvisioningServer>(
                accountDocument(mRegistrar, QStringLiteral("alice"), QString::fromStdString(mFocus->chatFactory())));
        QVERIFY(mProvisioning->started());
    }

    void cleanupTestCase() {
        qInstallMessageHandler(gPreviousHandler);
        mProvisioning.reset();
        mFocusStep.stop();
        mPeerCore.stop();
        mRegistrar.stop();
    }

    // Remote provisioning from the login page; the account registers and the main layout shows it.
    void signInWithRemoteProvisioning() {
        QTRY_VERIFY_WITH_TIMEOUT(app()->getMainWindow(), 30000);
        auto window = app()->getMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(pageName(window), QStringLiteral("loginPage"));
        snap(window, "login-page");

        click(window, item(window, "provisioningOnlyButton"));
        auto dialog = window->findChild<QObject *>(QStringLiteral("fetchConfigDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        type(window, item(window, "configUrl"), mProvisioning->url());
        click(window, dialog->property("secondButton").value<QQuickItem *>());

        QTRY_COMPARE(mProvisioning->requests(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(pageName(window), QStringLiteral("mainPage"), 30000);
        // The account button's avatar follows the default account: registered, its dot turns to the presence.
        auto avatarItem = withProperty(item(window, "accountButton"), "_dotSource");
        QVERIFY(avatarItem);
        QTRY_VERIFY(avatarItem->property("account").value<QObject *>());
        auto accountCore = avatarItem->property("account").value<QObject *>()->property("core").value<QObject *>();
        QVERIFY(accountCore);
        QCOMPARE(accountCore->property("identityAddress").toString(), mRegistrar.aor(QStringLiteral("alice")));
        QTRY_COMPARE(accountCore->property("registrationState").toInt(), int(TalvioEnums::RegistrationState::Ok));
        QTRY_COMPARE(avatarItem->property("_dotSource").toString(), accountCore->property("presenceIcon").toString());
        if (!qEnvironmentVariableIsEmpty("BREVANE_E2E_SNAPSHOT_DIR")) {
            // The calls tab before any call, for the picture of its empty state; then the tab the path starts from.
            auto tabBar = item(window, "mainTabBar");
            QVERIFY(tabBar);
            const QVariant startTab = tabBar->property("currentIndex");
            tabBar->setProperty("currentIndex", 0);
            QVERIFY(item(window, "callPage"));
            snap(window, "calls-tab-empty");
            tabBar->setProperty("currentIndex", startTab);
            QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("callPage")));
        }
    }

    // The calls settings show the ringtone that ships with the program, found from the program's place.
    void ringtoneShipped() {
        QQuickWindow *window = nullptr;
        auto tabBar = mainTabBar(window);
        QVERIFY(tabBar);
        const QVariant startTab = tabBar->property("currentIndex");
        clickBottomAction(window, tabBar, 0); // Settings
        if (QTest::currentTestFailed()) return;
        auto name = item(window, "ringtoneName", 10000);
        QVERIFY(name);
        QTRY_VERIFY(name->isVisible());
        QCOMPARE(name->property("text").toString(), QStringLiteral("classic.wav"));
        const QString path = app()->getSettings()->property("ringtonePath").toString();
        QVERIFY2(QFileInfo(path).isAbsolute() && QFileInfo(path).size() > 1000, qPrintable(path));
        snap(window, "settings-calls-ringtone");
        tabBar->setProperty("currentIndex", startTab);
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("ringtoneName")));
    }

    // Dials the text from the main layout's dialler as the user does; the call that then rings at the peer.
    void dial(const QString &text, std::shared_ptr<talvio::Call> &peerCall) {
        auto window = app()->getMainWindow();
        QVERIFY(window);
        QCOMPARE(pageName(window), QStringLiteral("mainPage"));
        auto searchBar = item(window, "magicSearchBar");
        QVERIFY(searchBar);
        click(window, searchBar->property("numericPadButton").value<QQuickItem *>());
        QVERIFY(item(window, "enterprisePreCallDialer"));
        auto input = item(window, "preCallInput");
        QVERIFY(input);
        type(window, input, text);
        QTRY_COMPARE(input->property("text").toString(), text);
        snap(window, "dialler");
        auto callButton = item(window, "diallerCallButton");
        QVERIFY(callButton);
        QTRY_VERIFY(callButton->isEnabled());
        click(window, callButton);
        peerCall = mPeerCore.incoming();
        QVERIFY(peerCall);
    }

    // The calls window once it shows a call in that state.
    static QQuickWindow *callsWindowIn(TalvioEnums::CallState state) {
        QQuickWindow *window = nullptr;
        (void)QTest::qWaitFor(
                [&]() {
                    window = app()->getCallsWindow();
                    auto call =
                            window && window->isVisible() ? window->property("callCore").value<QObject *>() : nullptr;
                    return call && call->property("state").toInt() == int(state);
                },
                10000);
        return window;
    }

    // The dialler places the call to the peer's number through the registrar; the calls window follows it until the
    // user hangs up there.
    void dialFollowAndHangUp() {
        std::shared_ptr<talvio::Call> peerCall;
        dial(QStringLiteral("1002"), peerCall);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QString::fromStdString(peerCall->getRemoteAddress()->asStringUriOnly()),
                 mRegistrar.aor(QStringLiteral("alice")));
        auto callsWindow = callsWindowIn(TalvioEnums::CallState::OutgoingRinging);
        QVERIFY(callsWindow);
        QCOMPARE(item(callsWindow, "statusLabel")->property("text").toString(), QStringLiteral("OUTGOING CALL"));

        QCOMPARE(peerCall->accept(), 0);
        QVERIFY(callsWindowIn(TalvioEnums::CallState::StreamsRunning));
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        snap(callsWindow, "call-in-progress");

        click(callsWindow, item(callsWindow, "cardEndCallButton"));
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::Released);
        QTRY_VERIFY(!app()->getCallList()->getHaveCall());
    }

    // A call to the peer's other number, typed as an address in the header's search bar and called with Return; the
    // peer answers, then hangs up.
    void callAnotherAddress() {
        auto window = app()->getMainWindow();
        QVERIFY(window);
        auto searchBar = item(window, "magicSearchBar");
        QVERIFY(searchBar);
        const QString address = mRegistrar.aor(QStringLiteral("1003"));
        type(window, visibleItem(searchBar, QStringLiteral("searchTextField")), address);
        QTRY_COMPARE(searchBar->property("text").toString(), address);
        // The suggestions list the typed address; Return calls the first one.
        auto suggestions = window->findChild<QObject *>(QStringLiteral("searchSuggestionsPopup"));
        QVERIFY(suggestions);
        QTRY_VERIFY(suggestions->property("visible").toBool());
        auto list = suggestions->property("contentItem").value<QQuickItem *>();
        QVERIFY(list);
        // The row shows the address with the searched text in bold.
        const auto shown = [list]() {
            return texts(list)
                    .replaceInStrings(QStringLiteral("<b>"), QString())
                    .replaceInStrings(QStringLiteral("</b>"), QString());
        };
        QTRY_VERIFY2(shown().contains(address), qPrintable(texts(list).join(QLatin1String(" | "))));
        QTest::keyClick(window, Qt::Key_Return);
        auto peerCall = mPeerCore.incoming();
        QVERIFY(peerCall);
        QCOMPARE(QString::fromStdString(peerCall->getToAddress()->asStringUriOnly()), address);
        QCOMPARE(peerCall->accept(), 0);
        QVERIFY(callsWindowIn(TalvioEnums::CallState::StreamsRunning));
        QCOMPARE(peerCall->terminate(), 0);
        QTRY_VERIFY(!app()->getCallList()->getHaveCall());
    }

    // The calls tab lists both calls, newest first; deleting the history "with this user" of the first number leaves
    // the other number's call, in the list and in the SIP core's call logs.
    void historyWithThisUser() {
        auto window = app()->getMainWindow();
        QVERIFY(window);
        auto page = item(window, "callPage");
        QVERIFY(page);
        auto list = visibleItem(page, QStringLiteral("historyListView"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QTRY_VERIFY(remoteAddress(page->property("selectedRowHistoryGui")) == mRegistrar.aor(QStringLiteral("1003")));

        // The older call, with 1002: its row, then its details.
        auto row = rowWith(list, QStringLiteral("1002"));
        QVERIFY2(row, qPrintable(texts(list).join(QLatin1String(" | "))));
        click(window, row);
        QTRY_COMPARE(remoteAddress(page->property("selectedRowHistoryGui")), mRegistrar.aor(QStringLiteral("1002")));
        auto details = item(window, "contactDetail");
        QVERIFY(details);
        auto entries = visibleItem(details, QStringLiteral("detailListView"));
        QVERIFY(entries);
        QTRY_COMPARE(entries->property("count").toInt(), 1);

        // Its options: delete the history with this user, confirmed.
        auto options = details->property("detailOptions").value<QQuickItem *>();
        QVERIFY(options);
        click(window, options);
        auto popup = options->property("popup").value<QObject *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("visible").toBool());
        auto deleteButton = visibleItem(popup->property("contentItem").value<QQuickItem *>(),
                                        QStringLiteral("deleteHistoryButton"));
        QVERIFY(deleteButton);
        QVERIFY(settled(deleteButton));
        click(window, deleteButton);
        auto confirmation = window->findChild<QObject *>(QStringLiteral("deleteForUserPopup"));
        QVERIFY(confirmation);
        QTRY_VERIFY(confirmation->property("opened").toBool());
        auto confirm = confirmation->property("firstButton").value<QQuickItem *>();
        QVERIFY(confirm);
        QTRY_VERIFY(confirm->isVisible() && confirm->isEnabled() && confirm->width() > 0);
        QVERIFY(settled(confirm));
        click(window, confirm);
        QTRY_VERIFY(!confirmation->property("visible").toBool());

        QTRY_COMPARE(list->property("count").toInt(), 1);
        // The list counts the removal at once; the removed row's item goes at the list's next layout.
        QTRY_VERIFY(!rowWith(list, QStringLiteral("1002")));
        QVERIFY(rowWith(list, QStringLiteral("1003")));
        QStringList stored;
        QMetaObject::invokeMethod(
                App::getThread()->getContext(),
                [&stored]() {
                    for (const auto &log : CoreModel::getInstance()->getCore()->getCallLogs())
                        stored << QString::fromStdString(log->getRemoteAddress()->asStringUriOnly());
                },
                Qt::BlockingQueuedConnection);
        QCOMPARE(stored, QStringList{mRegistrar.aor(QStringLiteral("1003"))});
        snap(window, "calls-tab-history");
    }

    // A saved contact's exact address typed in the header's search bar (a contact with a number too): the
    // suggestions list the contact, and Return calls what was typed, not the question which of its addresses.
    void callASavedContactsAddress() {
        auto window = app()->getMainWindow();
        QVERIFY(window);
        const QString address = mRegistrar.aor(QStringLiteral("1002"));
        std::shared_ptr<talvio::Friend> saved;
        QMetaObject::invokeMethod(
                App::getThread()->getContext(),
                [address, &saved]() {
                    auto core = CoreModel::getInstance()->getCore();
                    saved = core->createFriend();
                    saved->setName("Bob Saved");
                    saved->addAddress(core->createAddress(address.toStdString()));
                    saved->addPhoneNumber("+4930123457");
                    core->getDefaultFriendList()->addFriend(saved);
                },
                Qt::BlockingQueuedConnection);
        auto searchBar = item(window, "magicSearchBar");
        QVERIFY(searchBar);
        auto removeContact = qScopeGuard([&saved, searchBar]() {
            QMetaObject::invokeMethod(searchBar, "clearText");
            QMetaObject::invokeMethod(
                    App::getThread()->getContext(),
                    [&saved]() {
                        CoreModel::getInstance()->getCore()->getDefaultFriendList()->removeFriend(saved);
                        saved.reset();
                    },
                    Qt::BlockingQueuedConnection);
        });
        type(window, visibleItem(searchBar, QStringLiteral("searchTextField")), address);
        QTRY_COMPARE(searchBar->property("text").toString(), address);
        auto suggestions = window->findChild<QObject *>(QStringLiteral("searchSuggestionsPopup"));
        QVERIFY(suggestions);
        QTRY_VERIFY(suggestions->property("visible").toBool());
        auto list = suggestions->property("contentItem").value<QQuickItem *>();
        QVERIFY(list);
        QTRY_VERIFY2(texts(list).join(QLatin1Char(' ')).contains(QStringLiteral("Bob Saved")),
                     qPrintable(texts(list).join(QLatin1String(" | "))));
        snap(window, "search-saved-contact");
        QTest::keyClick(window, Qt::Key_Return);
        auto peerCall = mPeerCore.incoming();
        QVERIFY2(peerCall, "Return called nothing");
        QCOMPARE(QString::fromStdString(peerCall->getToAddress()->asStringUriOnly()), address);
        QCOMPARE(peerCall->accept(), 0);
        QVERIFY(callsWindowIn(TalvioEnums::CallState::StreamsRunning));
        QCOMPARE(peerCall->terminate(), 0);
        QTRY_VERIFY(!app()->getCallList()->getHaveCall());
        // The next steps begin with the bar empty, its suggestions gone and the calls window closed.
        QMetaObject::invokeMethod(searchBar, "clearText");
        QTRY_VERIFY(!suggestions->property("visible").toBool());
        QTRY_VERIFY(!app()->getCallsWindow() || !app()->getCallsWindow()->isVisible());
    }

    // Return pressed right after the last key typed in the header's search bar, before the search has taken the
    // text: it calls what was typed all the same, an address as it is (a saved contact's too), a contact's name
    // the first contact found for it, also when the whole name was typed before the search took any of it.
    void returnRightAfterTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("takenFirst"); // the search took all but the last key before Return, else none
        QTest::newRow("an address of nobody saved") << mRegistrar.aor(QStringLiteral("1003")) << false << true;
        QTest::newRow("a saved contact's address") << mRegistrar.aor(QStringLiteral("1002")) << true << true;
        QTest::newRow("a saved contact's name") << QStringLiteral("Carol Sav") << true << true;
        QTest::newRow("a saved contact's name typed at once") << QStringLiteral("Carol Sav") << true << false;
    }
    void returnRightAfterTyping() {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(bool, takenFirst);
        auto window = app()->getMainWindow();
        QVERIFY(window);
        // A contact with one address, the peer's number 1002.
        const QString address = mRegistrar.aor(QStringLiteral("1002"));
        std::shared_ptr<talvio::Friend> contact;
        if (saved)
            QMetaObject::invokeMethod(
                    App::getThread()->getContext(),
                    [address, &contact]() {
                        auto core = CoreModel::getInstance()->getCore();
                        contact = core->createFriend();
                        contact->setName("Carol Saved");
                        contact->addAddress(core->createAddress(address.toStdString()));
                        core->getDefaultFriendList()->addFriend(contact);
                    },
                    Qt::BlockingQueuedConnection);
        auto searchBar = item(window, "magicSearchBar");
        QVERIFY(searchBar);
        auto removeContact = qScopeGuard([&contact, searchBar]() {
            QMetaObject::invokeMethod(searchBar, "clearText");
            if (!contact) return;
            QMetaObject::invokeMethod(
                    App::getThread()->getContext(),
                    [&contact]() {
                        CoreModel::getInstance()->getCore()->getDefaultFriendList()->removeFriend(contact);
                        contact.reset();
                    },
                    Qt::BlockingQueuedConnection);
        });
        // All but the last key, taken by the search (or none); then the last key (or all of them) and Return, the
        // search's pause held longer than the test takes between them (a busy machine may take more than the pause
        // between two keys).
        auto field = visibleItem(searchBar, QStringLiteral("searchTextField"));
        const QString taken = takenFirst ? typed.chopped(1) : QString();
        if (takenFirst) {
            type(window, field, taken);
            QTRY_COMPARE(searchBar->property("text").toString(), taken);
        }
        auto pause = searchBar->findChild<QObject *>(QStringLiteral("searchDelayTimer"));
        QVERIFY(pause);
        const int interval = pause->property("interval").toInt();
        pause->setProperty("interval", 3600000);
        if (takenFirst)
            QTest::keyClick(window, typed.back().toLatin1());
        else
            type(window, field, typed);
        QCOMPARE(field->property("text").toString(), typed);
        QCOMPARE(searchBar->property("text").toString(), taken); // the search has not taken it yet
        QTest::keyClick(window, Qt::Key_Return);
        pause->setProperty("interval", interval);
        auto peerCall = mPeerCore.incoming();
        QVERIFY2(peerCall, "Return called nothing");
        QCOMPARE(QString::fromStdString(peerCall->getToAddress()->asStringUriOnly()),
                 typed.startsWith(QLatin1String("sip:")) ? typed : address);
        QCOMPARE(peerCall->accept(), 0);
        QVERIFY(callsWindowIn(TalvioEnums::CallState::StreamsRunning));
        QCOMPARE(peerCall->terminate(), 0);
        QTRY_VERIFY(!app()->getCallList()->getHaveCall());
        // Once: no second call follows.
        QTest::qWait(500);
        QCOMPARE(mPeerCore.core()->getCallsNb(), 0);
        QMetaObject::invokeMethod(searchBar, "clearText");
        auto suggestions = window->findChild<QObject *>(QStringLiteral("searchSuggestionsPopup"));
        QVERIFY(suggestions);
        QTRY_VERIFY(!suggestions->property("visible").toBool());
        QTRY_VERIFY(!app()->getCallsWindow() || !app()->getCallsWindow()->isVisible());
    }

    // The history rows of the conversation view, oldest first (row 0 of the view is the newest), each as the texts it
    // shows.
    static QList<QQuickItem *> historyRows(QQuickItem *history) {
        QList<QQuickItem *> rows;
        auto content = history->property("contentItem").value<QQuickItem *>();
        if (!content) return rows;
        for (auto row : content->childItems())
            if (row->isVisible() && row->metaObject()->indexOfProperty("eventType") >= 0) rows << row;
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("index").toInt() > b->property("index").toInt();
        });
        return rows;
    }
    // The delivery mark of an own message ("envelope", "check", "checks", ...), empty for none.
    static QString deliveryMark(QQuickItem *row) {
        auto icon = visibleItem(row, QStringLiteral("messageDeliveryIcon"));
        return icon ? icon->property("stateName").toString() : QString();
    }
    static bool delivered(QQuickItem *row) {
        const QString mark = deliveryMark(row);
        return mark == QLatin1String("envelope") || mark == QLatin1String("check") || mark == QLatin1String("checks");
    }
    static QString rowText(QQuickItem *row, const char *name) {
        auto found = visibleItem(row, QString::fromLatin1(name));
        if (!found) return QString();
        // A rich text edit: the plain text the user reads.
        if (found->metaObject()->indexOfMethod("getText(int,int)") >= 0) {
            QString shown;
            QMetaObject::invokeMethod(found, "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0),
                                      Q_ARG(int, found->property("length").toInt()));
            return shown;
        }
        return found->property("text").toString();
    }

    // The peer's room with the user, once the peer has one.
    std::shared_ptr<talvio::ChatRoom> peerRoom() {
        std::shared_ptr<talvio::ChatRoom> room;
        (void)QTest::qWaitFor(
                [&]() {
                    for (const auto &each : mPeerCore.core()->getChatRooms())
                        if (each && each->getPeerAddress() &&
                            QString::fromStdString(each->getPeerAddress()->asStringUriOnly()) ==
                                    mRegistrar.aor(QStringLiteral("alice")))
                            room = each;
                    return room != nullptr;
                },
                10000);
        return room;
    }

    // The conversations tab: the user starts a conversation with the peer's number from the new-conversation form and
    // writes in the composer; the peer answers with text and a file, the user reacts to the peer's text; the history
    // shows the three messages in order, the user's own one marked delivered, the reaction under the peer's text.
    void conversationWithPeer() {
        QQuickWindow *window = nullptr;
        auto tabBar = mainTabBar(window);
        QVERIFY(tabBar);
        tabBar->setProperty("currentIndex", 3);
        auto newChat = item(window, "newChatButton", 10000);
        QVERIFY(newChat);
        QVERIFY(settled(newChat));
        click(window, newChat);
        auto stack = item(window, "listStackView");
        QVERIFY(stack);
        QTRY_VERIFY(!stack->property("busy").toBool());
        auto form = visibleItem(stack->property("currentItem").value<QQuickItem *>(), QStringLiteral("newChatForm"));
        QVERIFY(form);
        const QString peer = mRegistrar.aor(QStringLiteral("1002"));
        auto search = visibleItem(form, QStringLiteral("searchBar"));
        QVERIFY(search);
        // Once the form has slid in, the user types the peer's address into its search.
        auto searchField = visibleItem(search, QStringLiteral("searchTextField"));
        QVERIFY(searchField);
        QVERIFY(settled(searchField));
        type(window, searchField, peer);
        if (QTest::currentTestFailed()) return;
        // The typed address is offered; a click on it opens the conversation.
        QQuickItem *offered = nullptr;
        auto contacts = visibleItem(form, QStringLiteral("contactList"));
        QVERIFY(contacts);
        QTRY_VERIFY2((offered = withText(contacts, QStringLiteral("<b>%1</b>").arg(peer))) != nullptr,
                     qPrintable(texts(contacts).join(QLatin1String(" | "))));
        QVERIFY(settled(offered));
        click(window, offered);
        auto view = item(window, "selectedChatView", 10000);
        QVERIFY(view);
        auto history = visibleItem(view, QStringLiteral("historyView"));
        QVERIFY(history);
        snap(window, "conversation-new");

        // The user's text, typed in the composer and sent with Return.
        auto composer = item(window, "sendingTextArea");
        QVERIFY(composer);
        QTRY_VERIFY(composer->isEnabled());
        QVERIFY(settled(composer));
        type(window, composer, QStringLiteral("Hello Bob"));
        if (QTest::currentTestFailed()) return;
        QTest::keyClick(window, Qt::Key_Return);
        auto room = peerRoom();
        QVERIFY(room);
        QTRY_COMPARE(room->getHistorySize(), 1);
        QCOMPARE(QString::fromStdString(room->getLastMessageInHistory()->getUtf8Text()), QStringLiteral("Hello Bob"));
        QTRY_VERIFY2(historyRows(history).size() == 1,
                     qPrintable(QStringLiteral("count %1: ").arg(history->property("count").toInt()) +
                                texts(view).join(QLatin1String(" | "))));
        // Delivered to the peer: its delivery mark.
        QTRY_VERIFY2(delivered(historyRows(history).last()), qPrintable(deliveryMark(historyRows(history).last())));

        // The peer's text, then a file through its file server.
        room->createMessageFromUtf8("Hi Alice")->send();
        QTRY_COMPARE(historyRows(history).size(), 2);
        const QByteArray payload = "the minutes of the meeting";
        loopback::TcpServer server;
        QVERIFY(server.port() > 0);
        const int port = server.port();
        server.start([payload, port](int connection) {
            const auto request = loopback::readHttpRequest(connection);
            if (request.method == "POST") {
                const QByteArray description =
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<file xmlns=\"urn:gsma:params:xml:ns:rcs:rcs:fthttp\"><file-info type=\"file\">"
                        "<file-size>" +
                        QByteArray::number(payload.size()) +
                        "</file-size><file-name>minutes.txt</file-name><content-type>text/plain</content-type>"
                        "<data url=\"http://127.0.0.1:" +
                        QByteArray::number(port) + "/files/1\" until=\"2099-01-01T00:00:00Z\"/></file-info></file>\n";
                loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", {}, "application/vnd.gsma.rcs-ft-http+xml",
                                           description);
            } else {
                loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", {}, "application/octet-stream", payload);
            }
        });
        const QString source = mDir.filePath(QStringLiteral("minutes.txt"));
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(payload);
        }
        mPeerCore.core()->setFileTransferServer(QStringLiteral("http://127.0.0.1:%1/upload").arg(port).toStdString());
        auto fileMessage = room->createEmptyMessage();
        fileMessage->addFileContent(talvio::Factory::get()->createContentFromFile(source.toStdString()));
        fileMessage->send();
        QTRY_COMPARE(historyRows(history).size(), 3);
        // The messages that came rang the chat sound, whose file was there.
        QTRY_VERIFY(chatSounds().contains(QStringLiteral("[Notifier]: Chat sound ")));
        QVERIFY2(!chatSounds().contains(QStringLiteral("cannot be played")), qPrintable(chatSounds()));

        // In order, oldest first: the user's text, the peer's text, the peer's file.
        auto rows = historyRows(history);
        QCOMPARE(rowText(rows[0], "messageText"), QStringLiteral("Hello Bob"));
        QCOMPARE(rowText(rows[1], "messageText"), QStringLiteral("Hi Alice"));
        auto file = visibleItem(rows[2], QStringLiteral("messageFile"));
        QVERIFY2(file && file->property("name").toString() == QStringLiteral("minutes.txt"),
                 qPrintable(texts(rows[2]).join(QLatin1String(" | "))));
        QVERIFY(rows[1]->property("isRemoteMessage").toBool());
        QVERIFY(!rows[0]->property("isRemoteMessage").toBool());
        QVERIFY(delivered(rows[0]));
        // The peer's messages carry no delivery mark of the user's.
        QVERIFY(!visibleItem(rows[1], QStringLiteral("messageDeliveryIcon")));

        // The user reacts to the peer's text from its quick reactions.
        auto bubble = visibleItem(rows[1], QStringLiteral("messageBubble"));
        QVERIFY(bubble);
        QTest::mouseMove(window, bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height() / 2)).toPoint());
        auto reactions = visibleItem(rows[1], QStringLiteral("messageReactionsMenu"));
        QTRY_VERIFY((reactions = visibleItem(rows[1], QStringLiteral("messageReactionsMenu"))) != nullptr);
        click(window, reactions);
        auto popup = reactions->property("popup").value<QObject *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        auto quick = visibleItem(popup->property("contentItem").value<QQuickItem *>(), QStringLiteral("quickReaction"));
        QVERIFY(quick);
        QVERIFY(settled(quick));
        click(window, quick);
        const QString heart = QStringLiteral("\u2764\uFE0F");
        QTRY_COMPARE(rowText(rows[1], "messageReactions"), heart);
        std::shared_ptr<talvio::ChatMessage> peerText;
        for (const auto &event : room->getHistory(0, 0))
            if (event->getChatMessage() && event->getChatMessage()->getUtf8Text() == "Hi Alice")
                peerText = event->getChatMessage();
        QVERIFY(peerText);
        QTRY_COMPARE(int(peerText->getReactions().size()), 1);
        QCOMPARE(QString::fromStdString(peerText->getReactions().front()->getBody()), heart);
        server.stop();

        // An emoji picked in the composer's picker and sent: drawn in colour, large (alone in its message), its bubble
        // no taller than its line.
        auto pickerButton = item(window, "emojiPickerButton");
        QVERIFY(pickerButton);
        QVERIFY(settled(pickerButton));
        click(window, pickerButton);
        auto pickerPopup = pickerButton->property("popup").value<QObject *>();
        QVERIFY(pickerPopup);
        QTRY_VERIFY(pickerPopup->property("opened").toBool());
        QQuickItem *cell = nullptr;
        QTRY_VERIFY((cell = visibleItem(pickerPopup->property("contentItem").value<QQuickItem *>(),
                                        QStringLiteral("emojiCell"))) != nullptr);
        QVERIFY(settled(cell));
        click(window, cell);
        QTRY_VERIFY(!composer->property("text").toString().isEmpty());
        const QString picked = composer->property("text").toString();
        click(window, composer);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(historyRows(history).size(), 4);
        auto emojiText = visibleItem(historyRows(history).last(), QStringLiteral("messageText"));
        QVERIFY(emojiText);
        QCOMPARE(rowText(historyRows(history).last(), "messageText"), picked);
        snap(window, "conversation-history");
        QVERIFY(emojiText->property("isOnlyEmojis").toBool());
        const qreal pixelSize = emojiText->property("font").value<QFont>().pixelSize();
        QVERIFY2(emojiText->height() < 1.6 * pixelSize, qPrintable(QString::number(emojiText->height())));
        QTRY_VERIFY2(colouredPixels(window, emojiText) > 50,
                     qPrintable(QString::number(colouredPixels(window, emojiText))));
    }

    // The pixels of the item, as the window shows it, that are of a colour (not white, grey or black).
    static int colouredPixels(QQuickWindow *window, QQuickItem *item) {
        const QImage image = window->grabWindow();
        const qreal ratio = image.devicePixelRatio();
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        int coloured = 0;
        for (int y = int(area.top() * ratio); y < int(area.bottom() * ratio); ++y)
            for (int x = int(area.left() * ratio); x < int(area.right() * ratio); ++x) {
                if (!image.rect().contains(x, y)) continue;
                const QColor pixel = image.pixelColor(x, y);
                const int high = std::max({pixel.red(), pixel.green(), pixel.blue()});
                const int low = std::min({pixel.red(), pixel.green(), pixel.blue()});
                if (high - low > 80) ++coloured;
            }
        return coloured;
    }

    // The descriptions of the information popups the window shows.
    static QStringList informationTexts(QQuickWindow *window) {
        QStringList shown;
        for (const QVariant &popup : window->property("popupList").toList())
            if (auto object = popup.value<QObject *>()) shown << object->property("description").toString();
        return shown;
    }
    // The item's place in the window.
    static QRectF sceneRect(QQuickItem *target) {
        return QRectF(target->mapToScene(QPointF(0, 0)), QSizeF(target->width(), target->height()));
    }

    // A new group with the peer: the account names a conference server, so the form offers groups; the group is made
    // there (a plain group: the SIP core has no end-to-end encryption), the peer receives it, and the program opens it
    // under its subject with the participants in its information panel.
    void groupCreated() {
        auto window = app()->getMainWindow();
        QVERIFY(window);
        auto stack = item(window, "listStackView");
        QVERIFY(stack);
        auto newChat = item(window, "newChatButton");
        QVERIFY(newChat);
        QVERIFY(settled(newChat));
        click(window, newChat);
        QTRY_VERIFY(!stack->property("busy").toBool());
        auto groupButton = visibleItem(stack->property("currentItem").value<QQuickItem *>(),
                                       QStringLiteral("groupCreationButton"));
        QVERIFY(groupButton);
        QVERIFY(settled(groupButton));
        click(window, groupButton);
        QTRY_VERIFY(!stack->property("busy").toBool());
        auto form = stack->property("currentItem").value<QQuickItem *>();
        QVERIFY(form);
        QCOMPARE(form->objectName(), QStringLiteral("groupChatItem"));
        auto name = visibleItem(form, QStringLiteral("groupName"));
        QVERIFY(name);
        QVERIFY(settled(name));
        type(window, name, QStringLiteral("Team"));
        if (QTest::currentTestFailed()) return;
        // The peer, found by its address and picked from the suggestions.
        const QString peer = mRegistrar.aor(QStringLiteral("1002"));
        auto participantSearch = visibleItem(visibleItem(form, QStringLiteral("participantSearchBar")),
                                             QStringLiteral("searchTextField"));
        QVERIFY(participantSearch);
        type(window, participantSearch, peer);
        if (QTest::currentTestFailed()) return;
        auto contacts = visibleItem(form, QStringLiteral("participantContactList"));
        QVERIFY(contacts);
        QQuickItem *offered = nullptr;
        // The row as the list keeps it: one made before the search's last results may go with them.
        QTRY_VERIFY2((offered = withText(contacts, QStringLiteral("<b>%1</b>").arg(peer))) != nullptr &&
                             settled(offered),
                     qPrintable(texts(contacts).join(QLatin1String(" | "))));
        click(window, offered);
        QTRY_COMPARE(form->property("selectedParticipantsCount").toInt(), 1);
        auto create = visibleItem(form, QStringLiteral("groupCallButton"));
        QVERIFY(create);
        click(window, create);
        QTRY_VERIFY([&]() {
            for (const auto &room : mPeerCore.core()->getChatRooms())
                if (room->getSubject() == "Team" && room->getState() == talvio::ChatRoom::State::Created) return true;
            return false;
        }());
        // Nothing waits any more, and the group is open under its subject.
        QTRY_VERIFY(window->property("_loadingOperations").toList().isEmpty());
        QVERIFY2(!informationTexts(window).contains(QStringLiteral("Creation failed")),
                 qPrintable(informationTexts(window).join(QLatin1String(" | "))));
        snap(window, "group-created");
        // The conversations tab's view shows the group under its subject (other views keep their conversations).
        std::function<bool(QQuickItem *)> showsGroup = [&](QQuickItem *root) {
            if (!root || !root->isVisible()) return false;
            if (root->objectName() == QLatin1String("chatTitle") &&
                root->property("text").toString() == QLatin1String("Team"))
                return true;
            const auto children = root->childItems();
            return std::any_of(children.begin(), children.end(), showsGroup);
        };
        QTRY_VERIFY(showsGroup(item(window, "currentChatItem")));
    }

    // The help page hands the user guide and the licence text that ship with the program, from the build folder as
    // from the installation, to the desktop's opener; where the desktop has no program to open them (the opener says
    // so once it has looked), it says where they are instead of asking for a reinstallation. An opener that opens
    // them leaves the page as it is.
    void helpOpensItsDocuments() {
        QQuickWindow *window = nullptr;
        auto tabBar = mainTabBar(window);
        QVERIFY(tabBar);
        const QVariant startTab = tabBar->property("currentIndex");
        // Whatever happens, the next test finds an opener that opens nothing, the dialog closed and the start tab.
        auto restore = qScopeGuard([&]() {
            QFile::remove(gOpenerAnswer);
            if (auto dialog = window->findChild<QObject *>(QStringLiteral("legalNoticeDialog")))
                QMetaObject::invokeMethod(dialog, "close");
            tabBar->setProperty("currentIndex", startTab);
        });
        clickBottomAction(window, tabBar, 1); // About
        if (QTest::currentTestFailed()) return;
        const QString guide = app()->userGuideFile(), licence = app()->licenceFile();
        QVERIFY2(QFileInfo(guide).size() > 1000 && QFileInfo(licence).size() > 1000,
                 qPrintable(guide + QLatin1Char(' ') + licence));
        auto manual = item(window, "userManualTile", 10000);
        QVERIFY(manual);
        QVERIFY(settled(manual));
        click(window, manual);
        QTRY_VERIFY2(informationTexts(window).join(QLatin1Char('|')).contains(guide),
                     qPrintable(informationTexts(window).join(QLatin1Char('|'))));
        QCOMPARE(opened(), QStringList{guide});
        // With a program for it, the guide opens and nothing is said (checked once the licence's notice, asked
        // after it, is there).
        {
            QFile answer(gOpenerAnswer);
            QVERIFY(answer.open(QIODevice::WriteOnly));
        }
        click(window, manual);
        QTRY_COMPARE(opened().size(), 2);
        QVERIFY(QFile::remove(gOpenerAnswer));
        click(window, item(window, "legalNoticeTile"));
        auto dialog = window->findChild<QObject *>(QStringLiteral("legalNoticeDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        auto gpl =
                visibleItem(dialog->property("contentItem").value<QQuickItem *>(), QStringLiteral("gplLicenceButton"));
        if (!gpl) gpl = item(window, "gplLicenceButton");
        QVERIFY(gpl);
        QVERIFY(settled(gpl));
        // The licence's notice is the dialog's own, in it above its buttons, not a notice of the window over them.
        const auto dialogItem = dialog->property("contentItem").value<QQuickItem *>();
        const auto noticeOf = [&]() { return visibleItem(dialogItem, QStringLiteral("licenceNotice")); };
        QVERIFY(!noticeOf());
        click(window, gpl);
        QTRY_VERIFY(noticeOf());
        QVERIFY2(noticeOf()->property("text").toString().contains(licence),
                 qPrintable(noticeOf()->property("text").toString()));
        QCOMPARE(opened().last(), licence);
        QVERIFY(settled(noticeOf()));
        const QRectF notice = sceneRect(noticeOf());
        auto close = visibleItem(dialogItem, QStringLiteral("legalNoticeCloseButton"));
        QVERIFY(close);
        for (auto button : {gpl, close})
            QVERIFY(!notice.intersects(sceneRect(button)) && notice.bottom() <= sceneRect(button).top());
        QVERIFY(sceneRect(dialogItem).contains(notice));
        QVERIFY2(informationTexts(window).filter(licence).isEmpty(),
                 qPrintable(informationTexts(window).join(QLatin1Char('|'))));
        QVERIFY2(informationTexts(window).filter(guide).size() <= 1,
                 qPrintable(informationTexts(window).join(QLatin1Char('|'))));
        snap(window, "help-licence-not-opened");
        // The notice is of that attempt: a later one that opens the licence leaves none, nor does the dialog opened
        // again.
        {
            QFile answer(gOpenerAnswer);
            QVERIFY(answer.open(QIODevice::WriteOnly));
        }
        const qsizetype asked = opened().size();
        click(window, gpl);
        QTRY_COMPARE(opened().size(), asked + 1);
        QCOMPARE(opened().last(), licence);
        QVERIFY(!noticeOf());
        QVERIFY(QFile::remove(gOpenerAnswer));
        click(window, gpl);
        QTRY_VERIFY(noticeOf());
        click(window, close);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        click(window, item(window, "legalNoticeTile"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(!noticeOf());
        restore.dismiss();
        QMetaObject::invokeMethod(dialog, "close");
        tabBar->setProperty("currentIndex", startTab);
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("userManualTile")));
    }

    // The recordings tab, with no PBX service behind it, still leads to the user's own recordings: it names their
    // folder and hands it to the desktop's opener; where no file manager opens it, it says where it is.
    void recordingsTabLeadsToTheOwnRecordings() {
        QQuickWindow *window = nullptr;
        auto tabBar = mainTabBar(window);
        QVERIFY(tabBar);
        const QVariant startTab = tabBar->property("currentIndex");
        // The notices of the help page go first: they lie over the page's bottom right.
        QVERIFY(closeNotices(window));
        tabBar->setProperty("currentIndex", 5);
        const QString folder = QDir::cleanPath(Paths::getCapturesDirPath());
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        auto line = item(window, "localRecordingsText", 10000);
        QVERIFY(line);
        QTRY_COMPARE(line->property("text").toString(),
                     QStringLiteral("Calls you record yourself are saved in %1").arg(folder));
        auto open = item(window, "openRecordingsFolderButton");
        QVERIFY(open);
        QVERIFY(settled(open));
        snap(window, "recordings-own-folder");
        const qsizetype before = opened().size();
        click(window, open);
        QTRY_COMPARE(opened().size(), before + 1);
        QCOMPARE(opened().last(), folder);
        QTRY_VERIFY2(informationTexts(window).join(QLatin1Char('|')).contains(folder),
                     qPrintable(informationTexts(window).join(QLatin1Char('|'))));
        tabBar->setProperty("currentIndex", startTab);
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("localRecordingsText")));
    }

    // The PBX services of a provider that set none up (this configuration has no PBX): each page says so in one line,
    // invites nothing, and what cannot act there is disabled; the voicemail call says why under its button.
    void pbxServicesNotSetUp() {
        QQuickWindow *window = nullptr;
        auto tabBar = mainTabBar(window);
        QVERIFY(tabBar);
        const QVariant startTab = tabBar->property("currentIndex");
        QVERIFY(closeNotices(window));
        const auto disabled = [](QQuickItem *page, const char *name) {
            auto found = visibleItem(page, QString::fromLatin1(name));
            return found && !found->isEnabled();
        };

        // Reporting: the catalogue says it; a report opened says it beside its export, in one line, with its filters,
        // export and reload disabled, no figures and no rows or heads of rows that cannot come.
        tabBar->setProperty("currentIndex", 4);
        auto reporting = item(window, "reportingPageLoader", 10000);
        QVERIFY(reporting);
        QTRY_VERIFY(visibleItem(reporting, QStringLiteral("catalogueNotConfigured")));
        QCOMPARE(visibleItem(reporting, QStringLiteral("catalogueNotConfigured"))->property("text").toString(),
                 QStringLiteral("Reporting is not configured"));
        snap(window, "reporting-catalogue-not-configured");
        auto callLog = withText(reporting, QStringLiteral("›  Call Log"));
        QVERIFY(callLog);
        QVERIFY(settled(callLog));
        click(window, callLog);
        QTRY_VERIFY(visibleItem(reporting, QStringLiteral("exportUnavailableText")));
        QCOMPARE(visibleItem(reporting, QStringLiteral("exportUnavailableText"))->property("text").toString(),
                 QStringLiteral("Reporting is not configured"));
        QCOMPARE(texts(reporting).filter(QStringLiteral("not configured")).size(), 1);
        QVERIFY(!visibleItem(reporting, QStringLiteral("stateText")));
        QVERIFY(!texts(reporting).contains(QStringLiteral("No calls match these filters")));
        for (const char *name :
             {"searchField", "directionBox", "statusBox", "rangeBox", "exportButton", "refreshButton"})
            QVERIFY2(disabled(reporting, name), name);
        const auto scopes = visibleItems(reporting, QStringLiteral("scopeButton"));
        QCOMPARE(scopes.size(), 3);
        for (auto scope : scopes)
            QVERIFY(!scope->isEnabled());
        const auto figures = visibleItems(reporting, QStringLiteral("tileValue"));
        QCOMPARE(figures.size(), 5);
        for (auto figure : figures)
            QCOMPARE(figure->property("text").toString(), QStringLiteral("–"));
        QVERIFY(visibleItems(reporting, QStringLiteral("columnHead")).isEmpty());
        // Nor the table's frame and its divider, which would stand empty at the report's foot.
        for (const char *name : {"resultsPanel", "resultsDivider"})
            QVERIFY2(!visibleItem(reporting, QString::fromLatin1(name)), name);
        snap(window, "reporting-report-not-configured");
        click(window, visibleItem(reporting, QStringLiteral("backButton")));
        QTRY_VERIFY(visibleItem(reporting, QStringLiteral("catalogueNotConfigured")));

        // Recordings: the list says it, the detail invites no choice, search and reload disabled.
        tabBar->setProperty("currentIndex", 5);
        auto recordings = item(window, "recordPageLoader", 10000);
        QVERIFY(recordings);
        QTRY_VERIFY(visibleItem(recordings, QStringLiteral("statusText")));
        QCOMPARE(visibleItem(recordings, QStringLiteral("statusText"))->property("text").toString(),
                 QStringLiteral("Recordings are not configured"));
        QVERIFY(!visibleItem(recordings, QStringLiteral("detailHeading")));
        QVERIFY(!texts(recordings).contains(QStringLiteral("Select a recording")));
        QVERIFY(disabled(recordings, "searchField"));
        QVERIFY(disabled(recordings, "refreshButton"));
        snap(window, "recordings-not-configured");

        // Voicemail: the list says it, the detail invites no choice, reload disabled; the account has no voicemail
        // number, so its call is disabled with the reason right under it.
        tabBar->setProperty("currentIndex", 6);
        auto voicemail = item(window, "voicemailPageLoader", 10000);
        QVERIFY(voicemail);
        QTRY_VERIFY(visibleItem(voicemail, QStringLiteral("statusText")));
        QCOMPARE(visibleItem(voicemail, QStringLiteral("statusText"))->property("text").toString(),
                 QStringLiteral("Visual voicemail is not configured"));
        QVERIFY(!visibleItem(voicemail, QStringLiteral("detailTitle")));
        QVERIFY(!texts(voicemail).contains(QStringLiteral("Select a voicemail")));
        QVERIFY(disabled(voicemail, "refreshButton"));
        QVERIFY(disabled(voicemail, "callButton"));
        auto why = visibleItem(voicemail, QStringLiteral("callUnavailableText"));
        QVERIFY(why);
        QCOMPARE(why->property("text").toString(), QStringLiteral("No voicemail number is set up for your account."));
        const QRectF button = sceneRect(visibleItem(voicemail, QStringLiteral("callButton")));
        const QRectF reason = sceneRect(why);
        QVERIFY(reason.top() >= button.bottom() && reason.top() - button.bottom() < 40);
        QVERIFY(reason.left() < button.right() && reason.right() > button.left());
        snap(window, "voicemail-not-configured");

        tabBar->setProperty("currentIndex", startTab);
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("voicemailPageLoader")));
    }

    // A restart of the SIP core while the main page shows (what an applied provisioning does): the page goes with the
    // core and comes back once it runs again, with the account registered.
    void coreRestartWithTheMainPage() {
        auto window = app()->getMainWindow();
        QVERIFY(window);
        QCOMPARE(pageName(window), QStringLiteral("mainPage"));
        QSignalSpy started(app(), &App::coreStartedChanged);
        app()->restartCore();
        QTRY_VERIFY(!started.isEmpty() && !app()->getCoreStarted());
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(pageName(window), QStringLiteral("mainPage"), 30000);
        auto avatarItem = withProperty(item(window, "accountButton"), "_dotSource");
        QVERIFY(avatarItem);
        QTRY_VERIFY(avatarItem->property("account").value<QObject *>());
        auto accountCore = avatarItem->property("account").value<QObject *>()->property("core").value<QObject *>();
        QVERIFY(accountCore);
        QTRY_COMPARE(accountCore->property("registrationState").toInt(), int(TalvioEnums::RegistrationState::Ok));
    }

    // Neither the documents nor the type registration warned on the way, the restart of the core included.
    void noDocumentWarned() {
        QStringList documentWarnings;
        for (const QString &warning : gWarnings)
            if (warning.contains(QLatin1String("qrc:/")) || warning.contains(QLatin1String("Cannot install")))
                documentWarnings << warning;
        QVERIFY2(documentWarnings.isEmpty(), qPrintable(documentWarnings.join(QLatin1Char('\n'))));
    }
};

// The application object is made as the program's main makes it, in folders of its own, with a SIP configuration
// that listens on 127.0.0.1 only; the test then drives the windows it opens.
int main(int argc, char *argv[]) {
    QTemporaryDir sandbox;
    for (const char *sub : {"home", "runtime", "config", "data", "cache", "tmp"})
        QDir(sandbox.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(sandbox.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", sandbox.filePath("home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", sandbox.filePath("runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", sandbox.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", sandbox.filePath("data").toUtf8());
    qputenv("XDG_CACHE_HOME", sandbox.filePath("cache").toUtf8());
    qputenv("TMPDIR", sandbox.filePath("tmp").toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The desktop's opener: an xdg-open of the test's, first on the path, that writes down what it is handed and
    // answers as the file "opener-answer" says (no file: as xdg-open does on a desktop with no program for it).
    QDir(sandbox.path()).mkpath(QStringLiteral("bin"));
    gOpenerLog = sandbox.filePath("opened.txt");
    gOpenerAnswer = sandbox.filePath("opener-answer");
    QFile opener(sandbox.filePath("bin/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly) ||
        opener.write("#!/bin/sh\nanswer=3\nif [ -f '" + QFile::encodeName(gOpenerAnswer) +
                     "' ]; then answer=0; fi\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(gOpenerLog) +
                     "'\nif [ $answer = 3 ]; then echo \"xdg-open: no method available for opening '$1'\" >&2; fi\n"
                     "exit $answer\n") < 0)
        qFatal("The opener cannot be written");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(sandbox.filePath("bin")) + ':' + qgetenv("PATH"));

    QByteArray program = argc > 0 ? QByteArray(argv[0]) : QByteArray("tst_e2e_user_path");
    char *appArgv[] = {program.data(), nullptr};
    int appArgc = 1;
    auto app = App::create(appArgc, appArgv);
    // The SIP core trusts the authority of the test's provisioning server (made by the test, in this folder).
    // Its file is there from the start (the program takes the packaged authorities instead of a missing file); the
    // test writes the authority into it before the first fetch.
    gCertificateFolder = sandbox.filePath("certificates");
    QDir().mkpath(gCertificateFolder);
    QFile authority(gCertificateFolder + "/pbx-ca.pem");
    if (!authority.open(QIODevice::WriteOnly)) qFatal("The authority's file cannot be made");
    authority.close();
    QFile config(Paths::getConfigFilePath());
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\nroot_ca=" +
                     QFile::encodeName(gCertificateFolder + "/pbx-ca.pem") + "\n") < 0)
        qFatal("The SIP configuration cannot be written");
    config.close();
    app->setSelf(app);
    app->initCore();
    app->sendCommand(true);

    UserPathTest test;
    const int result = QTest::qExec(&test, argc, argv);
    app->clean();
    app.reset();
    return result;
}

#include "tst_e2e_user_path.moc"
