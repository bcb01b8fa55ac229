// A call followed in both windows of the program, as the user follows it: the application object of this process, as
// the program's main makes it, registered at a kamailio on 127.0.0.1 beside two peer SIP cores (Bob and Carol). On an
// X server of its own, where the windows take the keyboard as on a desktop: the call shortcuts pressed in either
// window, what the main window's call panel shows of a call, and where the outcome of what the user asked is told.
// The run has no session bus (no notification service, no tray); the test of a desktop that has them runs in a run of
// this program of its own (tst_app_call_windows_desktop), on a session bus of its own.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "common/BaresipPeer.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "common/TestWaits.hpp"
#include "conference/ConferenceCore.hpp"
#include "notifications/NotificationServer.hpp"
#include "platform/TrayIcon.hpp"
#include "settings/SettingsCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/TalvioTestSupport.hpp"

#include "talvio/talvio.hh"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <algorithm>
#include <functional>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
// Set for a run of this program on a desktop of the test's own (a session bus with a notification service and a
// tray): the test entry of its own that runs the test of that desktop sets it.
constexpr auto OnADesktop = "BREVANE_TEST_ON_A_DESKTOP";

// Saves a picture of the window under the name when the run asks for pictures (BREVANE_APP_SNAPSHOT_DIR), once what
// it shows has settled.
void snap(QQuickWindow *window, const QString &name) {
    const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR");
    if (folder.isEmpty() || !window) return;
    QTest::qWait(700);
    QVERIFY(window->grabWindow().save(QDir(folder).filePath(name + QLatin1String(".png"))));
}

// The shown notices of the window, "title: text" each.
QStringList notices(QQuickWindow *window) {
    QStringList shown;
    if (!window) return shown;
    for (const QVariant &entry : window->property("popupList").toList())
        if (auto popup = entry.value<QObject *>(); popup && popup->property("visible").toBool())
            shown << popup->property("title").toString() + QStringLiteral(": ") +
                             popup->property("description").toString();
    return shown;
}

// Where the window's notice with that text shows, once it has kept its place for a moment (the notices lie over the
// whole window: their places are the window's); empty when none shows.
QRectF noticePlace(QQuickWindow *window, const QString &text) {
    const auto now = [&]() {
        for (const QVariant &entry : window->property("popupList").toList())
            if (auto popup = entry.value<QObject *>();
                popup && popup->property("description").toString() == text && popup->property("opened").toBool())
                return QRectF(popup->property("x").toReal(), popup->property("y").toReal(),
                              popup->property("width").toReal(), popup->property("height").toReal());
        return QRectF();
    };
    QRectF place = now();
    QElapsedTimer still;
    still.start();
    (void)QTest::qWaitFor([&]() {
        if (now() != place) {
            place = now();
            still.restart();
        }
        return still.elapsed() >= 400;
    });
    return place;
}
// Three minutes of silence, 8 kHz mono 16-bit WAV: what a baresip party says (it leaves the call at the file's end).
bool writeSilence(const QString &path) {
    const auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
        return out;
    };
    const QByteArray samples(3 * 60 * 16000, '\0');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write("RIFF" + le(36 + samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
                      le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(samples.size(), 4) + samples) > 0;
}

// A place and the window it should lie in, for a failure's message: "x,y wxh in a window of wxh".
QString placeIn(const QRectF &place, const QQuickWindow *window) {
    return QStringLiteral("%1,%2 %3x%4 in a window of %5x%6")
            .arg(place.x())
            .arg(place.y())
            .arg(place.width())
            .arg(place.height())
            .arg(window->width())
            .arg(window->height());
}

// The named items of the window, shown, that the place lies over.
QStringList coveredAt(QQuickWindow *window, const QRectF &place, const QStringList &names) {
    QStringList found;
    for (const QString &name : names)
        for (auto control : visibleItems(window->contentItem(), name))
            if (place.intersects(control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))))
                found << name;
    return found;
}

// What a page shows wrongly, as the user would see it: a text cut ("…") or drawn over another text, a text broken a
// word a line, a control (or a text) standing out of the page's area into what lies beside it. Only what shows: items
// hidden, faded out or scrolled out of their clipping area are left out.
struct PageFaults {
    QRectF page;
    QStringList faults;

    static QRectF sceneRect(QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    static QString label(QQuickItem *item) {
        QString text = item->property("text").toString();
        if (text.isEmpty()) text = item->objectName();
        if (text.isEmpty()) text = QString::fromLatin1(item->metaObject()->className());
        return text.left(40);
    }
    // The part of the scene the item's clipping ancestors leave it.
    static QRectF shownArea(QQuickItem *item, QRectF area) {
        for (auto up = item->parentItem(); up; up = up->parentItem())
            if (up->clip()) area &= sceneRect(up);
        return area;
    }
    static bool isText(QQuickItem *item) { return item->inherits("QQuickText"); }
    static bool isControl(QQuickItem *item) {
        return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") ||
               item->inherits("QQuickTextEdit") || item->inherits("QQuickComboBox") || item->inherits("QQuickSlider");
    }
    // The rectangle the text's glyphs take in the scene.
    static QRectF glyphs(QQuickItem *text) {
        const qreal width = std::min<qreal>(text->property("contentWidth").toReal(), text->width());
        const qreal height = std::min<qreal>(text->property("contentHeight").toReal(), text->height());
        const int align = text->property("horizontalAlignment").toInt();
        qreal x = 0;
        if (align & Qt::AlignHCenter)
            x = (text->width() - width) / 2;
        else if (align & Qt::AlignRight)
            x = text->width() - width;
        const int valign = text->property("verticalAlignment").toInt();
        qreal y = 0;
        if (valign & Qt::AlignVCenter)
            y = (text->height() - height) / 2;
        else if (valign & Qt::AlignBottom)
            y = text->height() - height;
        return text->mapRectToScene(QRectF(x, y, width, height));
    }

    void look(QQuickItem *item, QList<QPair<QQuickItem *, QRectF>> &shownTexts) {
        if (!item->isVisible() || item->opacity() <= 0.01) return;
        const QRectF place = sceneRect(item);
        const QRectF shown = shownArea(item, place);
        if (shown.width() >= 1 && shown.height() >= 1 && shown.intersects(page)) {
            const bool wholeInView = shown.height() >= place.height() - 1;
            if (isText(item) && !item->property("text").toString().trimmed().isEmpty()) {
                const QString text = item->property("text").toString();
                if (item->property("truncated").toBool()) faults << QStringLiteral("cut: \"%1\"").arg(label(item));
                const int lines = item->property("lineCount").toInt();
                const QStringList words = text.simplified().split(QLatin1Char(' '));
                if (words.size() >= 3 && lines >= words.size())
                    faults << QStringLiteral("a word a line: \"%1\"").arg(label(item));
                // A wrapped text whose word is wider than its line: broken inside the word ("Conversati ons") or
                // standing past the line's end.
                if (lines > 1 && item->property("wrapMode").toInt() != 0) {
                    const QFontMetricsF metrics(item->property("font").value<QFont>());
                    // An address or a path has no word to break at: it wraps where it must.
                    static const QRegularExpression noWords(QStringLiteral("[/@:]"));
                    for (const QString &word : words)
                        if (!word.contains(noWords) && metrics.horizontalAdvance(word) > item->width() + 1) {
                            faults << QStringLiteral("a word broken: \"%1\" in \"%2\"").arg(word, label(item));
                            break;
                        }
                }
                const QRectF drawn = glyphs(item) & shownArea(item, QRectF(-1e6, -1e6, 2e6, 2e6));
                if (wholeInView && (drawn.right() > page.right() + 1 || drawn.left() < page.left() - 1))
                    faults << QStringLiteral("out of the page: \"%1\"").arg(label(item));
                else if (wholeInView && !drawn.isEmpty() && glyphs(item).width() > drawn.width() + 1)
                    faults << QStringLiteral("cut by its area: \"%1\"").arg(label(item));
                if (!drawn.isEmpty()) shownTexts.append({item, drawn});
            } else if (isControl(item) && item->isEnabled() && wholeInView &&
                       (place.right() > page.right() + 1 || place.left() < page.left() - 1)) {
                faults << QStringLiteral("control out of the page: \"%1\"").arg(label(item));
            }
        }
        for (auto child : item->childItems())
            look(child, shownTexts);
    }
    // Texts drawn over each other (not a text inside the other's own item, as a button's label in it).
    void overlaps(const QList<QPair<QQuickItem *, QRectF>> &shownTexts) {
        for (int i = 0; i < shownTexts.size(); ++i)
            for (int j = i + 1; j < shownTexts.size(); ++j) {
                const QRectF common = shownTexts[i].second & shownTexts[j].second;
                if (common.width() > 2 && common.height() > 2)
                    faults << QStringLiteral("\"%1\" over \"%2\"")
                                      .arg(label(shownTexts[i].first), label(shownTexts[j].first));
            }
    }
    static QStringList of(QQuickItem *root, const QRectF &page) {
        PageFaults found{page, {}};
        QList<QPair<QQuickItem *, QRectF>> shownTexts;
        found.look(root, shownTexts);
        found.overlaps(shownTexts);
        found.faults.removeDuplicates();
        return found.faults;
    }
};

// What the call panel draws under the controls it keeps in place, its button to the calls window and its recording's
// sign, as its content scrolls, and under the head's texts or just below them (the content scrolled up under the
// head): a text's glyphs, any other drawn item's area, as far as they show.
QStringList coveredInTheCallPanel(QQuickWindow *window) {
    QStringList found;
    auto panel = visibleItem(window->contentItem(), QStringLiteral("embeddedCallPanel"));
    if (!panel) return found;
    // What is drawn under the place among the items under the root, the kept item itself left out.
    const auto drawnUnder = [&](QQuickItem *root, QQuickItem *kept, const QRectF &place, const QString &name) {
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *under) {
            for (auto child : under->childItems()) {
                if (child == kept || !child->isVisible() || child->opacity() <= 0.01) continue;
                if (child->flags() & QQuickItem::ItemHasContents) {
                    const QRectF drawn =
                            PageFaults::isText(child) ? PageFaults::glyphs(child) : PageFaults::sceneRect(child);
                    const QRectF common = PageFaults::shownArea(child, drawn) & place;
                    if (common.width() > 1 && common.height() > 0)
                        found << QStringLiteral("\"%1\" under %2").arg(PageFaults::label(child), name);
                }
                look(child);
            }
        };
        look(root);
    };
    for (const QString &name : {QStringLiteral("openCallsWindowButton"), QStringLiteral("callPanelRecordingSign")})
        if (auto kept = visibleItem(panel, name)) drawnUnder(panel, kept, PageFaults::sceneRect(kept), name);
    // The head's texts, with a gap under them, clear of the content scrolled under the head.
    if (auto scroll = visibleItem(panel, QStringLiteral("callPanelScroll")))
        for (const QString &name : {QStringLiteral("callPanelHeading"), QStringLiteral("callPanelState")})
            if (auto text = visibleItem(panel, name))
                drawnUnder(scroll, text, PageFaults::glyphs(text).adjusted(0, 0, 0, 4), name);
    found.removeDuplicates();
    return found;
}
} // namespace

// Each moment the calls window showed no call while a call went on: its call read as none as it changed.
class NoCallWatch : public QObject {
    Q_OBJECT

public:
    NoCallWatch(QQuickWindow *window, CallList *list) : mWindow(window), mList(list) {
        QQmlProperty(window, QStringLiteral("call")).connectNotifySignal(this, SLOT(changed()));
    }
    int moments = 0;

public Q_SLOTS:
    void changed() {
        if (mWindow && mList && !mWindow->property("call").value<QObject *>() && mList->getHaveCall()) ++moments;
    }

private:
    QPointer<QQuickWindow> mWindow;
    QPointer<CallList> mList;
};

class AppCallWindowsTest : public QObject {
    Q_OBJECT

public:
    // The desktop this run is on, when it is on one: its session bus (which the program is given), the desktop's
    // notification service and its tray's watcher, which answer on a thread of their own as a desktop's own
    // programs answer whatever the program's windows are doing. False when one of them cannot start.
    bool startDesktop() {
        mOnADesktop = true;
        if (!mDesktopDir.isValid() || !mBus.start(mDesktopDir)) return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", mBus.address().toUtf8());
        mNotifications = new notificationtest::NotificationServer;
        mTrayWatcher = new notificationtest::TrayWatcher;
        mDesktopThread.start();
        mNotifications->moveToThread(&mDesktopThread);
        mTrayWatcher->moveToThread(&mDesktopThread);
        // Registered on the thread they answer on.
        bool started = false;
        onDesktop([&]() {
            mTray = mBus.connect(QStringLiteral("tray"));
            started = mNotifications->start(mBus) && mTray.isConnected() &&
                      mTray.registerObject(QStringLiteral("/StatusNotifierWatcher"), mTrayWatcher,
                                           QDBusConnection::ExportAllContents) &&
                      mTray.interface()->registerService(QStringLiteral("org.kde.StatusNotifierWatcher")).isValid();
        });
        return started;
    }
    ~AppCallWindowsTest() override {
        if (!mDesktopThread.isRunning()) return;
        onDesktop([this]() {
            delete mNotifications;
            delete mTrayWatcher;
        });
        mDesktopThread.quit();
        mDesktopThread.wait();
    }

private:
    bool mOnADesktop = false;
    QTemporaryDir mDesktopDir;
    notificationtest::SessionBus mBus;
    QThread mDesktopThread;
    notificationtest::NotificationServer *mNotifications = nullptr;
    notificationtest::TrayWatcher *mTrayWatcher = nullptr;
    QDBusConnection mTray{QString()};

    // Runs the work on the desktop's thread and waits for it.
    template <class Work> void onDesktop(Work work) {
        QMetaObject::invokeMethod(mNotifications, work, Qt::BlockingQueuedConnection);
    }
    // What the desktop shows of the notification whose title is this (an empty record while it shows none), and
    // whether it took the notification away.
    notificationtest::NotificationServer::Shown shownNotification(const QString &summary) {
        notificationtest::NotificationServer::Shown shown;
        onDesktop([&]() { shown = mNotifications->find(summary); });
        return shown;
    }
    bool notificationClosed(uint id) {
        bool closed = false;
        onDesktop([&]() { closed = mNotifications->closed.contains(id); });
        return closed;
    }
    // The user clicks the notification's button: the desktop reports the action.
    void clickNotification(uint id, const char *action) {
        onDesktop([&]() { mNotifications->invokeAction(id, QString::fromLatin1(action)); });
    }

    QTemporaryDir mBobDir;
    QTemporaryDir mCarolDir;
    QTemporaryDir mBaresipDir;
    coretest::PeerCore mBob;
    coretest::PeerCore mCarol;
    kamailio::Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;

    static App *app() { return App::getInstance(); }
    static QQuickWindow *mainWindow() { return app()->getMainWindow(); }

    // Runs the work on the SIP core's thread, as the program's models do, and waits for it.
    static void onCore(const std::function<void(const std::shared_ptr<talvio::Core> &)> &work) {
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(), [&work]() { work(CoreModel::getInstance()->getCore()); },
                Qt::BlockingQueuedConnection);
    }
    // The program's calls, by their state on the SIP core's side.
    static std::vector<std::shared_ptr<talvio::Call>> programCalls() {
        std::vector<std::shared_ptr<talvio::Call>> calls;
        onCore([&](const auto &core) {
            for (const auto &call : core->getCalls())
                calls.push_back(call);
        });
        return calls;
    }

    // The window given the keyboard, as a click on it gives it on a desktop.
    static bool activate(QQuickWindow *window) {
        if (!window) return false;
        if (!window->isVisible()) window->show();
        window->raise();
        window->requestActivate();
        return QTest::qWaitForWindowActive(window);
    }
    // The keyboard on a plain area of the window (a click where no control lies gives it to the window's content),
    // or on one of the calls window's tiles, reached with Tab as the user reaches it.
    static bool focusPlainArea(QQuickWindow *window) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(4, window->height() - 4));
        return QTest::qWaitFor([&]() {
            auto focused = window->activeFocusItem();
            return !focused || focused == window->contentItem() ||
                   focused->metaObject()->indexOfProperty("cursorPosition") < 0;
        });
    }
    static bool focusTile(QQuickWindow *window) {
        for (int step = 0; step < 40; ++step) {
            auto focused = window->activeFocusItem();
            if (focused && focused->objectName().endsWith(QLatin1String("Tile")) && focused->isEnabled()) return true;
            QTest::keyClick(window, Qt::Key_Tab);
        }
        return false;
    }
    static void press(QQuickWindow *window, Qt::Key key) {
        QTest::keyClick(window, key, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // The window the row's keys go to, given the keyboard, with the focus where the row puts it.
    static QQuickWindow *keyboardIn(const QString &where) {
        const bool calls = where.startsWith(QLatin1String("calls"));
        QQuickWindow *window = calls ? app()->getOrCreateCallsWindow(QVariant()) : mainWindow();
        if (!activate(window)) return nullptr;
        if (where.endsWith(QLatin1String("tile")) ? !focusTile(window) : !focusPlainArea(window)) return nullptr;
        return window;
    }

    // Bob calls the user, and the call rings in the program: its core, or null.
    QSharedPointer<CallCore> bobCalls() {
        auto address = mBob.core()->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString());
        if (!mBob.core()->inviteAddressWithParams(address, mBob.core()->createCallParams(nullptr))) return nullptr;
        auto list = app()->getCallList();
        if (!list || !QTest::qWaitFor([&]() {
                auto current = list->getCurrentCallCore();
                return current && current->getState() == TalvioEnums::CallState::IncomingReceived;
            }))
            return nullptr;
        return list->getCurrentCallCore();
    }

    // A collection of the script engine's garbage, as the engine makes one at any moment (a page built, a list
    // scrolled), and the deletions it leaves to the event loop.
    static void collectGarbage() {
        app()->getEngine()->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The program's outgoing call to the user that goes on, or null.
    static QSharedPointer<CallCore> runningCallTo(const QString &user) {
        for (const auto &call : app()->getCallList()->itemsAs<CallCore>())
            if (call && call->getState() == TalvioEnums::CallState::StreamsRunning &&
                call->getDir() == TalvioEnums::CallDir::Outgoing &&
                call->getRemoteAddress().contains(QStringLiteral("sip:%1@").arg(user)))
                return call;
        return nullptr;
    }
    // The user calls a party registered at the registrar: its address typed in the main window's search bar, then
    // Enter; the call once the party (which answers at once) takes it, or null.
    QSharedPointer<CallCore> userCalls(const QString &user) {
        QSharedPointer<CallCore> running;
        [&]() {
            auto window = mainWindow();
            QVERIFY(activate(window));
            auto bar = item(window, "magicSearchBar");
            auto field = bar ? visibleItem(bar, QStringLiteral("searchTextField")) : nullptr;
            QVERIFY(field && settled(field));
            click(window, field);
            QTRY_VERIFY(field->hasActiveFocus());
            for (const QChar c : mRegistrar.aor(user))
                QTest::keyClick(window, c.toLatin1());
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY((running = runningCallTo(user)));
        }();
        return running;
    }
    // The calls window shows the call going on, once a garbage collection has run: the party's name (or the
    // conference's) in its title and on what it shows, its End call enabled; and it never showed no call meanwhile.
    // The End call shown, or null.
    static QQuickItem *shownCall(QQuickWindow *calls, const QSharedPointer<CallCore> &call, const QString &name,
                                 const NoCallWatch &watch, const QString &picture = {}) {
        QQuickItem *end = nullptr;
        [&]() {
            collectGarbage();
            QVERIFY(calls && calls->isVisible());
            QCOMPARE(watch.moments, 0);
            const bool conference = call->isConference();
            QTRY_COMPARE(calls->property("callCore").value<QObject *>(), call.get());
            if (conference) {
                auto core = call->getConferenceCore();
                QVERIFY(core);
                QCOMPARE(calls->title(), core->getSubject());
                QVERIFY(item(calls, "callLayout"));
                QTRY_VERIFY2(withText(calls->contentItem(), name), qPrintable(name));
            } else {
                QCOMPARE(calls->title(), QStringLiteral("Call with ") + name);
                auto party = item(calls, "partyName");
                QVERIFY(party);
                QCOMPARE(party->property("text").toString(), name);
            }
            end = item(calls, conference ? "endCallButton" : "cardEndCallButton");
            QVERIFY(end);
            QTRY_VERIFY(end->isEnabled());
        }();
        if (!picture.isEmpty()) snap(calls, QStringLiteral("calls-window-") + picture);
        return QTest::currentTestFailed() ? nullptr : end;
    }
    // The tab of the main window opened with a click, as the user opens it.
    static void openTab(const QString &name) {
        auto window = mainWindow();
        auto tabBar = item(window, "mainTabBar");
        QVERIFY(tabBar);
        auto button = withText(tabBar, name);
        QVERIFY2(button && settled(button), qPrintable(name));
        QVERIFY2(wheeledIntoSight(window, button), qPrintable(name));
        click(window, button);
        QTRY_VERIFY(button->property("checked").toBool() || tabBar->property("currentIndex").toInt() >= 0);
    }
    // The wheel turned over the middle of the main window's page, down and back up.
    static void scrollThePage() {
        auto window = mainWindow();
        auto stack = item(window, "mainStackView");
        QVERIFY(stack);
        const QRectF area = PageFaults::sceneRect(stack);
        const QPoint over = area.center().toPoint();
        for (const int towards : {-120, -120, -120, 120, 120, 120}) {
            QWheelEvent wheel(over, window->mapToGlobal(over), QPoint(), QPoint(0, towards), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &wheel);
            QTest::qWait(60);
        }
    }

    // The calls window shown for the current call, as the call panel's corner button shows it.
    static void openCallsWindow() {
        click(mainWindow(), item(mainWindow(), "openCallsWindowButton"));
        QTRY_VERIFY(app()->getCallsWindow() && app()->getCallsWindow()->isVisible());
    }

    // The call answered with the main window's call panel's Answer, as the user clicks it: true once it runs.
    static bool answerOnThePanel(QQuickWindow *window, const QSharedPointer<CallCore> &call) {
        bool running = false;
        [&]() {
            auto answer = item(window, "callAnswer");
            QVERIFY(answer && settled(answer));
            click(window, answer);
            QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);
            running = true;
        }();
        return running;
    }
    // The calls window opened for the ringing call and the call answered on its card: the window once the call runs,
    // or null.
    static QQuickWindow *answerInTheCallsWindow(const QSharedPointer<CallCore> &call) {
        QQuickWindow *shown = nullptr;
        [&]() {
            openCallsWindow();
            if (QTest::currentTestFailed()) return;
            auto calls = app()->getCallsWindow();
            auto answer = item(calls, "cardAnswerButton");
            QVERIFY(answer && settled(answer));
            click(calls, answer);
            QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);
            shown = calls;
        }();
        return shown;
    }

    // The address of a user at the registrar typed into a keypad's destination field as the user types it, then
    // Enter (a transfer's keypad: its confirmation or its request follows).
    void dialOnTheKeypad(QQuickWindow *window, QQuickItem *keypad, const QString &user) {
        QVERIFY(keypad);
        auto destination = visibleItem(keypad, QStringLiteral("callKeypadDestination"));
        QVERIFY(destination && settled(destination));
        click(window, destination);
        QTRY_VERIFY(destination->hasActiveFocus());
        for (const QChar c : mRegistrar.aor(user))
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Return);
    }

    // The window at that size until the guard that it gives goes, which gives the window its size back.
    [[nodiscard]] static auto resizedFor(QQuickWindow *window, const QSize &size) {
        auto restore = qScopeGuard([window, before = window->size()]() { window->resize(before); });
        window->resize(size);
        return restore;
    }

    // No call left anywhere, the calls window gone: the next test starts from the main window alone. (Waited for
    // also after a failed check, which ends the test's own waits at once.)
    // Turns the mouse wheel, as the user does, over the area that scrolls the item (its nearest flickable, within the
    // window) until the item shows whole and stays so once the page is still; false if it never does.
    static bool wheeledIntoSight(QQuickWindow *window, QQuickItem *target) {
        const QRectF windowArea(0, 0, window->width(), window->height());
        const auto whole = [&]() {
            const QRectF place = PageFaults::sceneRect(target);
            const QRectF shown = PageFaults::shownArea(target, place) & windowArea;
            return shown.height() >= place.height() - 1 && shown.width() >= place.width() - 1;
        };
        QQuickItem *holder = target->parentItem();
        while (holder && !holder->inherits("QQuickFlickable"))
            holder = holder->parentItem();
        const QRectF area = (holder ? PageFaults::sceneRect(holder) : windowArea) & windowArea;
        for (int turn = 0; turn < 40; ++turn) {
            // Whole once the page has come to rest: a wheel's flick may carry it on past the item.
            if (whole() && settled(target) && whole()) return true;
            const QRectF place = PageFaults::sceneRect(target);
            const QPoint over = QPointF(area.center().x(), area.center().y()).toPoint();
            const int towards = place.center().y() > area.center().y() ? -120 : 120;
            QWheelEvent wheel(over, window->mapToGlobal(over), QPoint(), QPoint(0, towards), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Stamped as the desktop stamps its events: a flickable measures the wheel's pace by them.
            static QElapsedTimer clock;
            if (!clock.isValid()) clock.start();
            wheel.setTimestamp(quint64(clock.elapsed()) + 1000);
            QCoreApplication::sendEvent(window, &wheel);
            QTest::qWait(80);
        }
        return false;
    }
    void endEveryCall() {
        mBob.core()->terminateAllCalls();
        mCarol.core()->terminateAllCalls();
        if (!QTest::qWaitFor([&]() {
                return programCalls().empty() && app()->getCallList()->getCount() == 0 && !app()->getCallsWindow();
            }))
            QFAIL("calls are left after the test");
    }

    // A baresip party, in a folder of the test's own, that calls the program's own address at once: its call, once
    // it rings in the program, or null (the step that failed is told).
    QSharedPointer<CallCore> baresipCalls(coretest::BaresipPeer &peer, const QString &user, const QString &name) {
        QSharedPointer<CallCore> ringing;
        [&]() {
            int port = 0;
            onCore([&](const auto &core) { port = core->getListeningPort(talvio::TransportType::Udp); });
            QVERIFY(port > 0);
            QVERIFY2(peer.start(mBaresipDir.filePath(user), user, mBaresipDir.filePath(QStringLiteral("silence.wav")),
                                {QStringLiteral("/dial sip:alice@127.0.0.1:%1").arg(port)}, name),
                     qPrintable(peer.error()));
            auto list = app()->getCallList();
            QTRY_VERIFY([&]() {
                for (const auto &call : list->itemsAs<CallCore>())
                    if (call && call->getState() == TalvioEnums::CallState::IncomingReceived &&
                        call->getRemoteAddress().contains(QStringLiteral("sip:%1@").arg(user)))
                        ringing = call;
                return !ringing.isNull();
            }());
        }();
        return ringing;
    }
    // How many samples of the program's sound the party heard in a second: about 8000 while the program sends to it,
    // none once it sends nothing.
    static int heardInASecond(const coretest::BaresipPeer &peer) {
        int rate = 0;
        const auto before = peer.heard(&rate).size();
        QTest::qWait(1000);
        return int(peer.heard(&rate).size() - before);
    }
    // What the main window's call panel shows in the named text, empty when it is hidden.
    static QString panelText(const char *name) {
        auto found = visibleItem(mainWindow()->contentItem(), QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }
    // The rows of the calls window's list of calls, "name: state" each, once it shows them.
    static QStringList callListRows(QQuickWindow *calls) {
        QStringList rows;
        for (auto name : visibleItems(calls->contentItem(), QStringLiteral("callName"))) {
            auto row = name->parentItem() ? name->parentItem()->parentItem() : nullptr;
            auto state = row ? visibleItem(row, QStringLiteral("callStateText")) : nullptr;
            rows << name->property("text").toString() + QStringLiteral(": ") +
                            (state ? state->property("text").toString() : QString());
        }
        rows.sort();
        return rows;
    }

    // The notification of the call of that party (the caller's name, the address under it), once the desktop shows
    // it: its id, or 0.
    uint callNotification(const QString &user, const QString &caller) {
        uint id = 0;
        [&]() {
            QTRY_VERIFY(shownNotification(caller).id != 0);
            const auto shown = shownNotification(caller);
            QVERIFY2(shown.body.contains(QStringLiteral("sip:%1@").arg(user)), qPrintable(shown.body));
            QCOMPARE(shown.hints.value(QStringLiteral("category")).toString(), QStringLiteral("call.incoming"));
            // Its buttons, by key and label, and the click on its body.
            QCOMPARE(shown.actions,
                     (QStringList{QStringLiteral("default"), QString(), QStringLiteral("accept"),
                                  QStringLiteral("Accept"), QStringLiteral("decline"), QStringLiteral("Decline")}));
            id = shown.id;
        }();
        return id;
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY(mainWindow());
        QTRY_VERIFY(app()->getCoreStarted());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QVERIFY(mBob.start(mBobDir));
        QVERIFY(mCarol.start(mCarolDir));
        onCore([&](const auto &core) { mAccount = mRegistrar.addAccount(core, QStringLiteral("alice")); });
        QVERIFY(mAccount);
        auto bob = mRegistrar.addAccount(mBob.core(), QStringLiteral("bob"));
        auto carol = mRegistrar.addAccount(mCarol.core(), QStringLiteral("carol"));
        QVERIFY(bob && carol);
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        QTRY_VERIFY(bob->getState() == talvio::RegistrationState::Ok);
        QTRY_VERIFY(carol->getState() == talvio::RegistrationState::Ok);
        QTRY_COMPARE(mainWindow()->property("currentPageName").toString(), QStringLiteral("mainPage"));
    }

    // Ctrl+Shift+A answers the ringing call, M mutes and unmutes the microphone, H holds and resumes, E ends the
    // call: in either window, with the keyboard on a plain area or on one of the card's tiles.
    void callShortcutsInEitherWindow_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("main window") << QStringLiteral("main");
        QTest::newRow("calls window") << QStringLiteral("calls");
        QTest::newRow("calls window, on a tile") << QStringLiteral("calls tile");
    }
    void callShortcutsInEitherWindow() {
        QFETCH(QString, where);
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        auto bobCall = mBob.core()->getCurrentCall();
        QVERIFY(bobCall);

        // The calls window of a ringing call is opened from the call panel's corner button.
        if (where.startsWith(QLatin1String("calls"))) openCallsWindow();
        auto window = keyboardIn(where);
        QVERIFY(window);
        press(window, Qt::Key_A);
        QTRY_COMPARE(bobCall->getState(), talvio::Call::State::StreamsRunning);
        QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);

        // The answer opens the calls window; the keys go on in the row's window.
        QVERIFY(window = keyboardIn(where));
        const auto microphoneMuted = [&]() {
            bool muted = false;
            onCore([&](const auto &core) {
                muted = core->getCurrentCall() && core->getCurrentCall()->getMicrophoneMuted();
            });
            return muted;
        };
        for (const bool muted : {true, false}) {
            press(window, Qt::Key_M);
            QTRY_COMPARE(call->getMicrophoneMuted(), muted);
            QCOMPARE(microphoneMuted(), muted);
        }
        QVERIFY(window = keyboardIn(where));
        press(window, Qt::Key_H);
        QTRY_COMPARE(bobCall->getState(), talvio::Call::State::PausedByRemote);
        QTRY_VERIFY(call->getPaused());
        QVERIFY(window = keyboardIn(where));
        press(window, Qt::Key_H);
        QTRY_COMPARE(bobCall->getState(), talvio::Call::State::StreamsRunning);
        QTRY_VERIFY(!call->getPaused());
        QVERIFY(window = keyboardIn(where));
        press(window, Qt::Key_E);
        QTRY_VERIFY(bobCall->getState() == talvio::Call::State::End ||
                    bobCall->getState() == talvio::Call::State::Released);
        QTRY_VERIFY(programCalls().empty());
    }

    // A conference of Bob and Carol merged here: Ctrl+Shift+H takes the user out of the mix and back in, Ctrl+Shift+M
    // mutes and unmutes the user, and Ctrl+Shift+E ends every party's call, as End call does, from either window; the
    // main window's call panel follows each (its Hold offered Resume while the user was back in the mix), and the
    // calls window follows the panel's own Hold and Mute.
    void conferenceShortcutsInEitherWindow_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("main window") << QStringLiteral("main");
        QTest::newRow("calls window") << QStringLiteral("calls");
    }
    void conferenceShortcutsInEitherWindow() {
        QFETCH(QString, where);
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto list = app()->getCallList();
        auto first = bobCalls();
        QVERIFY(first);
        emit first->lAccept(false);
        auto address = mCarol.core()->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString());
        QVERIFY(mCarol.core()->inviteAddressWithParams(address, mCarol.core()->createCallParams(nullptr)));
        QTRY_COMPARE(list->getCount(), 2);
        onCore([&](const auto &core) {
            for (const auto &call : core->getCalls())
                if (call->getState() == talvio::Call::State::IncomingReceived) call->accept();
        });
        const auto running = [](coretest::PeerCore &peer) {
            auto call = peer.core()->getCurrentCall();
            return call && call->getState() == talvio::Call::State::StreamsRunning;
        };
        QTRY_VERIFY(running(mBob) && running(mCarol));
        QTRY_VERIFY([&]() {
            const auto calls = programCalls();
            return calls.size() == 2 && std::all_of(calls.cbegin(), calls.cend(), [](const auto &call) {
                       return call->getState() == talvio::Call::State::StreamsRunning;
                   });
        }());
        emit list->lMergeAll();
        const auto conference = [&]() {
            std::shared_ptr<talvio::Conference> found;
            onCore([&](const auto &core) {
                const auto calls = core->getCalls();
                if (calls.size() == 2 && calls.front()->getConference() &&
                    calls.front()->getConference() == calls.back()->getConference())
                    found = calls.front()->getConference();
            });
            return found;
        };
        QTRY_VERIFY(conference());
        QTRY_VERIFY(list->getCurrentCallCore() && list->getCurrentCallCore()->getConferenceCore());
        const auto userIn = [&]() {
            auto merged = conference();
            bool in = false;
            if (merged) onCore([&](const auto &) { in = merged->isIn(); });
            return in;
        };
        if (auto merged = conference(); merged && !userIn()) onCore([&](const auto &) { merged->enter(); });
        QTRY_VERIFY(userIn());
        if (where == QLatin1String("calls")) openCallsWindow();
        // The main window's call panel says where the user stands, whichever window the keys went to.
        const auto panelSays = [&](const char *name) {
            auto found = visibleItem(mainWindow()->contentItem(), QString::fromLatin1(name));
            return found ? found->property("text").toString() : QString();
        };
        const auto microphoneMuted = [&]() {
            auto merged = conference();
            bool muted = false;
            if (merged) onCore([&](const auto &) { muted = merged->getMicrophoneMuted(); });
            return muted;
        };
        QQuickWindow *window = nullptr;
        for (const bool in : {false, true}) {
            QVERIFY(window = keyboardIn(where));
            press(window, Qt::Key_H);
            QTRY_COMPARE(userIn(), in);
            QTRY_COMPARE(panelSays("callControlLabelhold"), in ? QStringLiteral("Hold") : QStringLiteral("Resume"));
            QCOMPARE(panelSays("callPanelState"), in ? QStringLiteral("In call") : QStringLiteral("On hold"));
        }
        for (const bool muted : {true, false}) {
            QVERIFY(window = keyboardIn(where));
            press(window, Qt::Key_M);
            QTRY_COMPARE(microphoneMuted(), muted);
            QTRY_COMPARE(panelSays("callControlLabelmute"), muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
        }
        // The panel's own Hold and Mute act on the conference the calls window shows, and it follows them.
        if (where == QLatin1String("calls")) {
            auto calls = app()->getCallsWindow();
            QVERIFY(activate(mainWindow()));
            click(mainWindow(), item(mainWindow(), "callControlmute"));
            QTRY_VERIFY(microphoneMuted());
            QTRY_COMPARE(item(calls, "audioMicrophoneButton")->property("actionText").toString(),
                         QStringLiteral("Unmute"));
            click(mainWindow(), item(mainWindow(), "callControlhold"));
            QTRY_VERIFY(!userIn());
            QTRY_COMPARE(item(calls, "pauseButton")->property("actionText").toString(), QStringLiteral("Resume"));
            QTRY_COMPARE(panelSays("callControlLabelhold"), QStringLiteral("Resume"));
            click(mainWindow(), item(mainWindow(), "callControlhold"));
            QTRY_VERIFY(userIn());
            QTRY_COMPARE(item(calls, "pauseButton")->property("actionText").toString(), QStringLiteral("Hold"));
        }
        QVERIFY(window = keyboardIn(where));
        press(window, Qt::Key_E);
        QTRY_COMPARE(mBob.core()->getCallsNb(), 0);
        QTRY_COMPARE(mCarol.core()->getCallsNb(), 0);
        QTRY_VERIFY(programCalls().empty());
    }

    // A call in progress with one baresip party, and a second one calls: the waiting call is shown where the user is
    // (the main window, which comes forward, with the caller in its call panel; the calls window, on its card and as
    // a ringing row of its list), with Answer and Decline. Answered by a click or by Ctrl+Shift+A, the first call is
    // held (its party no longer hears the user) and the second goes on; a third party calling then is shown likewise
    // and declined by a click: it is refused, and the second call goes on.
    void waitingCallShownAnsweredAndDeclined_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("byShortcut");
        QTest::newRow("main window, answered by a click") << QStringLiteral("main") << false;
        QTest::newRow("main window, answered by the shortcut") << QStringLiteral("main") << true;
        QTest::newRow("calls window, answered by a click") << QStringLiteral("calls") << false;
        QTest::newRow("calls window, answered by the shortcut") << QStringLiteral("calls") << true;
    }
    void waitingCallShownAnsweredAndDeclined() {
        QFETCH(QString, where);
        QFETCH(bool, byShortcut);
        if (!coretest::BaresipPeer::installed()) QSKIP("baresip is not installed (scripts/setup installs it)");
        QVERIFY(writeSilence(mBaresipDir.filePath(QStringLiteral("silence.wav"))));
        coretest::BaresipPeer bob, carol, dave;
        auto cleanUp = qScopeGuard([&]() {
            bob.stop();
            carol.stop();
            dave.stop();
            endEveryCall();
        });
        const bool inCallsWindow = where == QLatin1String("calls");
        auto first = baresipCalls(bob, QStringLiteral("bob"), QStringLiteral("Bob Baresip"));
        QVERIFY(first);
        QVERIFY(answerOnThePanel(mainWindow(), first));
        QTRY_VERIFY(heardInASecond(bob) > 4000);
        QQuickWindow *window = mainWindow();
        if (inCallsWindow) {
            openCallsWindow();
            window = app()->getCallsWindow();
            // Its list of calls open beside the call.
            auto callsTile = item(window, "callsTile");
            QVERIFY(callsTile && settled(callsTile));
            click(window, callsTile);
            QTRY_COMPARE(callListRows(window), QStringList{QStringLiteral("Bob Baresip: Ongoing Call")});
        }
        QVERIFY(activate(window));

        // The waiting call, shown where the user is and in the main window, which comes forward.
        const auto shownWaiting = [&](const QSharedPointer<CallCore> &waiting, const QString &name) {
            QTRY_COMPARE(panelText("callPanelName"), name);
            QCOMPARE(panelText("callPanelHeading"), QStringLiteral("INCOMING CALL"));
            QCOMPARE(panelText("callPanelState"), QStringLiteral("Ringing"));
            QVERIFY(visibleItem(mainWindow()->contentItem(), QStringLiteral("callAnswer")));
            QVERIFY(visibleItem(mainWindow()->contentItem(), QStringLiteral("callHangUp")));
            QVERIFY(mainWindow()->isVisible() && !(mainWindow()->windowStates() & Qt::WindowMinimized));
            if (!inCallsWindow) return;
            auto calls = app()->getCallsWindow();
            QTRY_COMPARE(calls->property("callCore").value<QObject *>(), waiting.get());
            QTRY_VERIFY(visibleItem(calls->contentItem(), QStringLiteral("cardAnswerButton")));
            QVERIFY(visibleItem(calls->contentItem(), QStringLiteral("cardDeclineButton")));
            QTRY_VERIFY2(callListRows(calls).contains(name + QStringLiteral(": Incoming call, ringing")),
                         qPrintable(callListRows(calls).join(QStringLiteral(", "))));
            QVERIFY(!callListRows(calls).contains(name + QStringLiteral(": Ongoing Call")));
            QVERIFY(visibleItem(calls->contentItem(), QStringLiteral("callListAnswerButton")));
            snap(calls, QStringLiteral("waiting-call-calls-window"));
        };
        auto second = baresipCalls(carol, QStringLiteral("carol"), QStringLiteral("Carol Baresip"));
        QVERIFY(second);
        shownWaiting(second, QStringLiteral("Carol Baresip"));
        if (QTest::currentTestFailed()) return;
        snap(mainWindow(), QStringLiteral("waiting-call-main-window"));
        QVERIFY(activate(window));
        if (byShortcut) {
            QVERIFY(inCallsWindow ? focusPlainArea(window) : focusPlainArea(window));
            press(window, Qt::Key_A);
        } else {
            auto answer = inCallsWindow ? item(window, "cardAnswerButton") : item(window, "callAnswer");
            QVERIFY(answer && settled(answer));
            click(window, answer);
        }
        QTRY_COMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(first->getState(), TalvioEnums::CallState::Paused);
        // Bob is held: what the user says reaches Carol, not him.
        QTRY_VERIFY(heardInASecond(carol) > 4000);
        QTRY_COMPARE(heardInASecond(bob), 0);
        QTRY_COMPARE(panelText("callPanelName"), QStringLiteral("Carol Baresip"));

        // A third party calls meanwhile: shown likewise, and declined by a click.
        auto third = baresipCalls(dave, QStringLiteral("dave"), QStringLiteral("Dave Baresip"));
        QVERIFY(third);
        shownWaiting(third, QStringLiteral("Dave Baresip"));
        if (QTest::currentTestFailed()) return;
        QVERIFY(activate(window));
        auto decline = inCallsWindow ? item(window, "cardDeclineButton") : item(window, "callHangUp");
        QVERIFY(decline && settled(decline));
        click(window, decline);
        QTRY_VERIFY(dave.output().contains("603"));
        QTRY_VERIFY(programCalls().size() == 2);
        QTRY_COMPARE(panelText("callPanelName"), QStringLiteral("Carol Baresip"));
        QCOMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);
        QCOMPARE(first->getState(), TalvioEnums::CallState::Paused);
        QVERIFY(heardInASecond(carol) > 4000);
        QCOMPARE(heardInASecond(bob), 0);
    }

    // On a desktop with a notification service and a tray, a call in progress with one baresip party, and a second
    // one calls: the waiting call is shown as the desktop's notification, with the caller and the buttons Accept and
    // Decline. Its Accept, clicked as the desktop reports a click on it, holds the first call (its party no longer
    // hears the user) and the second goes on; the notification goes. A third party calling then is shown likewise,
    // and its Decline refuses the call: the second call goes on.
    void waitingCallOnADesktop() {
        if (!coretest::BaresipPeer::installed()) QSKIP("baresip is not installed (scripts/setup installs it)");
        // The session bus is the process's: this one runs in a program run of its own (tst_app_call_windows_desktop).
        if (!mOnADesktop) QSKIP("run on a desktop of its own, by its own test entry");
        QVERIFY(writeSilence(mBaresipDir.filePath(QStringLiteral("silence.wav"))));
        QTRY_VERIFY(app()->getSystemTrayIcon() && app()->getSystemTrayIcon()->isSystemTrayAvailable());
        coretest::BaresipPeer bob, carol, dave;
        auto cleanUp = qScopeGuard([&]() {
            bob.stop();
            carol.stop();
            dave.stop();
            endEveryCall();
        });
        auto first = baresipCalls(bob, QStringLiteral("bob"), QStringLiteral("Bob Baresip"));
        QVERIFY(first);
        const uint bobs = callNotification(QStringLiteral("bob"), QStringLiteral("Bob Baresip"));
        QVERIFY(bobs);
        clickNotification(bobs, "accept");
        QTRY_COMPARE(first->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_VERIFY(heardInASecond(bob) > 4000);

        auto second = baresipCalls(carol, QStringLiteral("carol"), QStringLiteral("Carol Baresip"));
        QVERIFY(second);
        const uint carols = callNotification(QStringLiteral("carol"), QStringLiteral("Carol Baresip"));
        QVERIFY(carols);
        clickNotification(carols, "accept");
        QTRY_COMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(first->getState(), TalvioEnums::CallState::Paused);
        QTRY_VERIFY(notificationClosed(carols));
        // Bob is held: what the user says reaches Carol, not him.
        QTRY_VERIFY(heardInASecond(carol) > 4000);
        QTRY_COMPARE(heardInASecond(bob), 0);
        QTRY_COMPARE(panelText("callPanelName"), QStringLiteral("Carol Baresip"));

        auto third = baresipCalls(dave, QStringLiteral("dave"), QStringLiteral("Dave Baresip"));
        QVERIFY(third);
        const uint daves = callNotification(QStringLiteral("dave"), QStringLiteral("Dave Baresip"));
        QVERIFY(daves);
        clickNotification(daves, "decline");
        QTRY_VERIFY(dave.output().contains("603"));
        QTRY_VERIFY(notificationClosed(daves));
        QTRY_VERIFY(programCalls().size() == 2);
        QCOMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);
        QCOMPARE(first->getState(), TalvioEnums::CallState::Paused);
        QVERIFY(heardInASecond(carol) > 4000);
        QCOMPARE(heardInASecond(bob), 0);
        QCOMPARE(panelText("callPanelName"), QStringLiteral("Carol Baresip"));
    }

    // A conference of Bob and Carol merged here, and a baresip party calls: the call panel shows the ringing call
    // in place of the conference, with Answer and Decline; its red button declines it (the conference is not ended),
    // and the panel shows the conference again, which goes on.
    void callBesideAConferenceShownAndDeclined() {
        if (!coretest::BaresipPeer::installed()) QSKIP("baresip is not installed (scripts/setup installs it)");
        QVERIFY(writeSilence(mBaresipDir.filePath(QStringLiteral("silence.wav"))));
        coretest::BaresipPeer dave;
        auto cleanUp = qScopeGuard([&]() {
            dave.stop();
            endEveryCall();
        });
        auto list = app()->getCallList();
        auto first = bobCalls();
        QVERIFY(first);
        emit first->lAccept(false);
        auto address = mCarol.core()->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString());
        QVERIFY(mCarol.core()->inviteAddressWithParams(address, mCarol.core()->createCallParams(nullptr)));
        QTRY_COMPARE(list->getCount(), 2);
        onCore([&](const auto &core) {
            for (const auto &call : core->getCalls())
                if (call->getState() == talvio::Call::State::IncomingReceived) call->accept();
        });
        QTRY_VERIFY([&]() {
            const auto calls = programCalls();
            return calls.size() == 2 && std::all_of(calls.cbegin(), calls.cend(), [](const auto &call) {
                       return call->getState() == talvio::Call::State::StreamsRunning;
                   });
        }());
        emit list->lMergeAll();
        QTRY_VERIFY(list->getCurrentCallCore() && list->getCurrentCallCore()->getConferenceCore());
        QTRY_COMPARE(panelText("callPanelName"), QStringLiteral("Conference call"));
        QVERIFY(activate(mainWindow()));

        auto ringing = baresipCalls(dave, QStringLiteral("dave"), QStringLiteral("Dave Baresip"));
        QVERIFY(ringing);
        QTRY_COMPARE(panelText("callPanelName"), QStringLiteral("Dave Baresip"));
        QCOMPARE(panelText("callPanelHeading"), QStringLiteral("INCOMING CALL"));
        QVERIFY(visibleItem(mainWindow()->contentItem(), QStringLiteral("callAnswer")));
        snap(mainWindow(), QStringLiteral("call-beside-a-conference"));
        auto decline = item(mainWindow(), "callHangUp");
        QVERIFY(decline && settled(decline));
        click(mainWindow(), decline);
        QTRY_VERIFY(dave.output().contains("603"));
        QTRY_COMPARE(panelText("callPanelName"), QStringLiteral("Conference call"));
        QCOMPARE(int(programCalls().size()), 2);
        QCOMPARE(mBob.core()->getCallsNb(), 1);
        QCOMPARE(mCarol.core()->getCallsNb(), 1);
    }

    // A blind transfer to an unknown address asked from the main window's call panel: its failure is told there at
    // once and the call goes on; the calls window, opened afterwards, tells nothing of it.
    void blindTransferFromTheCallPanelIsToldThere() {
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        auto window = mainWindow();
        QVERIFY(activate(window));
        QVERIFY(answerOnThePanel(window, call));
        auto transfer = item(window, "callControltransfer");
        QVERIFY(transfer);
        QTRY_VERIFY(transfer->isEnabled());
        QVERIFY(settled(transfer));
        click(window, transfer);
        dialOnTheKeypad(window, item(window, "embeddedKeypad"), QStringLiteral("nobody"));
        if (QTest::currentTestFailed()) return;
        const QString told = QStringLiteral("Transfer failed: the number was not found (404).");
        const auto toldIn = [&](QQuickWindow *in) { return notices(in).filter(told).size(); };
        QTRY_VERIFY2(toldIn(window) == 1, qPrintable(notices(window).join(QLatin1Char('\n'))));
        // Beside the call panel, whose controls it leaves free.
        const QRectF place = noticePlace(window, told);
        QVERIFY(!place.isEmpty());
        QCOMPARE(coveredAt(window, place, {"embeddedCallPanel", "bottomActions"}), QStringList());
        snap(window, QStringLiteral("transfer-failed-in-the-main-window"));
        QCOMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);
        QCOMPARE(toldIn(window), 1);
        if (auto calls = app()->getCallsWindow()) QCOMPARE(notices(calls), QStringList());
        openCallsWindow();
        auto calls = app()->getCallsWindow();
        QTRY_COMPARE(calls->property("callCore").value<QObject *>(), call.get());
        QVERIFY(item(calls, "cardEndCallButton"));
        QCoreApplication::processEvents();
        QCOMPARE(notices(calls), QStringList());
    }

    // An attended transfer completed from the main window's call panel whose last step fails at the far side: Bob,
    // asked to call the consulted party in place of the user's call with it, is refused (404) by that party, SIPp
    // here (its scenario answers a call, and refuses one that would replace another). The failure is told in the main
    // window with its cause, as a blind transfer's is, and the calls stay as they were: Bob held, the consulted call
    // going on, the transfer ready to be tried again.
    void attendedTransferRefusedByTheConsultedPartyIsTold() {
        QTemporaryDir sippDir;
        QFile scenario(sippDir.filePath(QStringLiteral("refuses-replaces.xml")));
        QVERIFY(scenario.open(QIODevice::WriteOnly));
        scenario.write(R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="answers a call, refuses one that would replace it">
  <recv request="INVITE" rrs="true">
    <action>
      <ereg regexp=".+" search_in="hdr" header="Replaces:" assign_to="replacing"/>
    </action>
  </recv>
  <nop next="refuse" test="replacing"/>
  <send retrans="500"><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]SIPpTag01[call_number]
[last_Call-ID:]
[last_CSeq:]
[last_Record-Route:]
Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>
Content-Type: application/sdp
Content-Length: [len]

v=0
o=sipp 1 1 IN IP[local_ip_type] [local_ip]
s=-
c=IN IP[media_ip_type] [media_ip]
t=0 0
m=audio [media_port] RTP/AVP 0
a=rtpmap:0 PCMU/8000
]]></send>
  <recv request="ACK"/>
  <recv request="BYE" timeout="120000"/>
  <send next="done"><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
  <label id="refuse"/>
  <send><![CDATA[
SIP/2.0 404 Not Found
[last_Via:]
[last_From:]
[last_To:];tag=[pid]SIPpTag01[call_number]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
  <recv request="ACK"/>
  <label id="done"/>
  <Reference variables="replacing"/>
</scenario>
)");
        scenario.close();
        // SIPp echoes what it hears (the program hears its party), on its media port and the one two above it.
        talvio_test::PortReservation sippPort(1, true), mediaPort(4, true);
        QVERIFY(sippPort.port() && mediaPort.port());
        QProcess sipp;
        sipp.setProcessChannelMode(QProcess::MergedChannels);
        sippPort.release();
        mediaPort.release();
        sipp.start(QStringLiteral("/usr/bin/sipp"),
                   {"-sf", scenario.fileName(), "-i", "127.0.0.1", "-p", QString::number(sippPort.port()), "-mp",
                    QString::number(mediaPort.port()), "-rtp_echo", "-m", "2", "-timeout", "120s", "-nostdin"});
        QVERIFY(sipp.waitForStarted(5000));
        auto cleanUp = qScopeGuard([&]() {
            onCore([](const auto &core) { core->terminateAllCalls(); });
            endEveryCall();
            sipp.kill();
            sipp.waitForFinished(2000);
            if (QTest::currentTestFailed()) qWarning("SIPp:\n%s", sipp.readAll().constData());
        });
        // Its address at the registrar, which relays calls to registered users only: registered by another SIPp,
        // with the registrar's password, its contact SIPp's port.
        QFile registration(sippDir.filePath(QStringLiteral("register.xml")));
        QVERIFY(registration.open(QIODevice::WriteOnly));
        registration.write(R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="registers the answering SIPp">
  <send retrans="500"><![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:sipp@[remote_ip]:[remote_port]>;tag=[pid]register[call_number]
To: <sip:sipp@[remote_ip]:[remote_port]>
Call-ID: [call_id]
CSeq: 1 REGISTER
Contact: <sip:sipp@[local_ip]:[answering_port]>
Max-Forwards: 70
Expires: 600
Content-Length: 0

]]></send>
  <recv response="401" auth="true"/>
  <send retrans="500"><![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:sipp@[remote_ip]:[remote_port]>;tag=[pid]register[call_number]
To: <sip:sipp@[remote_ip]:[remote_port]>
Call-ID: [call_id]
CSeq: 2 REGISTER
Contact: <sip:sipp@[local_ip]:[answering_port]>
[authentication username=sipp password=pw-for-tests]
Max-Forwards: 70
Expires: 600
Content-Length: 0

]]></send>
  <recv response="200"/>
</scenario>
)");
        registration.close();
        QProcess registering;
        registering.setProcessChannelMode(QProcess::MergedChannels);
        registering.start(QStringLiteral("/usr/bin/sipp"),
                          {"-sf", registration.fileName(), "-i", "127.0.0.1", "-p", "0", "-key", "answering_port",
                           QString::number(sippPort.port()), "-m", "1", "-timeout", "20s", "-nostdin",
                           QStringLiteral("127.0.0.1:%1").arg(mRegistrar.port)});
        QVERIFY(registering.waitForFinished(30000));
        QVERIFY2(registering.exitCode() == 0, registering.readAll().constData());
        auto list = app()->getCallList();
        auto call = bobCalls();
        QVERIFY(call);
        auto window = mainWindow();
        QVERIFY(activate(window));
        // The notices of the test before (its blind transfer's failure, the same words) gone in their time, so that
        // this transfer's is the only one counted.
        QTRY_VERIFY2(notices(window).isEmpty(), qPrintable(notices(window).join(QLatin1Char('\n'))));
        QVERIFY(answerOnThePanel(window, call));
        // The consulted party is called from the panel's Attended Transfer, Bob held meanwhile.
        auto consult = item(window, "callControlconsult");
        QVERIFY(consult);
        QTRY_VERIFY(consult->isEnabled());
        QVERIFY(settled(consult));
        click(window, consult);
        auto destination = visibleItem(item(window, "embeddedKeypad"), QStringLiteral("callKeypadDestination"));
        QVERIFY(destination && settled(destination));
        click(window, destination);
        QTRY_VERIFY(destination->hasActiveFocus());
        for (const QChar c : mRegistrar.aor(QStringLiteral("sipp")))
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(list->getCallSession().value("ready").toBool(), 20000);
        // Bob's side of his call with the user (his only call), Idle when he has none or more.
        const auto bobsCall = [&]() {
            const auto calls = mBob.core()->getCalls();
            return calls.size() == 1 ? calls.front()->getState() : talvio::Call::State::Idle;
        };
        QTRY_COMPARE(bobsCall(), talvio::Call::State::PausedByRemote);
        auto consulted = list->getCurrentCallCore();
        QVERIFY(consulted && consulted != call);
        QCOMPARE(consulted->getState(), TalvioEnums::CallState::StreamsRunning);

        auto complete = item(window, "finishCallSession");
        QVERIFY(complete && settled(complete));
        snap(window, QStringLiteral("attended-transfer-ready-in-the-main-window"));
        QCOMPARE(complete->property("text").toString(), QStringLiteral("Complete Transfer"));
        // The calls window came forward with the second call: the user comes back to the main window to complete.
        QVERIFY(activate(window));
        click(window, complete);
        const QString told = QStringLiteral("Error: Transfer failed: the number was not found (404).");
        QTRY_VERIFY2(notices(window).contains(told),
                     qPrintable((notices(window) + notices(app()->getCallsWindow())).join(QLatin1Char('\n'))));
        snap(window, QStringLiteral("attended-transfer-failed-in-the-main-window"));
        // Told once, and nowhere else; the calls as they were, the transfer to be tried again.
        QTRY_VERIFY(list->getCallSession().value("ready").toBool());
        QTest::qWait(500);
        QVERIFY2(notices(window) == QStringList{told}, qPrintable(notices(window).join(QLatin1Char('\n'))));
        if (auto calls = app()->getCallsWindow()) QCOMPARE(notices(calls), QStringList());
        QCOMPARE(int(programCalls().size()), 2);
        QCOMPARE(list->getCount(), 2);
        QCOMPARE(call->getState(), TalvioEnums::CallState::Paused);
        QCOMPARE(bobsCall(), talvio::Call::State::PausedByRemote);
        QCOMPARE(consulted->getState(), TalvioEnums::CallState::StreamsRunning);
        QCOMPARE(list->getCurrentCallCore(), consulted);
        QVERIFY(complete->isVisible() && complete->isEnabled());
    }

    // A call rings while a question of the main window is open (settings left with a switch changed: "Unsaved
    // changes"; the call history's "Delete call history?"): the call panel beside the question shows it, undimmed,
    // and takes the clicks on its Answer and Decline as the user gives them; the question stays, answered after.
    void callAnsweredBesideAQuestion_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<bool>("answered");
        QTest::newRow("unsaved settings, a waiting call answered") << QStringLiteral("settings") << true << true;
        QTest::newRow("unsaved settings, a call declined") << QStringLiteral("settings") << false << false;
        QTest::newRow("the history's question, a call answered") << QStringLiteral("history") << false << true;
    }
    void callAnsweredBesideAQuestion() {
        QFETCH(QString, question);
        QFETCH(bool, waiting);
        QFETCH(bool, answered);
        auto window = mainWindow();
        QPointer<QObject> open;
        auto cleanUp = qScopeGuard([&]() {
            // The question answered as the user leaves it: the settings as they were, the history kept.
            if (open && open->property("visible").toBool()) {
                auto dismiss = open->property(question == QLatin1String("settings") ? "firstButton" : "secondButton")
                                       .value<QQuickItem *>();
                if (dismiss) click(window, dismiss);
                QTRY_VERIFY(!open || !open->property("visible").toBool());
            }
            endEveryCall();
        });
        QVERIFY(activate(window));
        QSharedPointer<CallCore> first;
        if (waiting) {
            const auto address = mCarol.core()->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString());
            QVERIFY(mCarol.core()->inviteAddressWithParams(address, mCarol.core()->createCallParams(nullptr)));
            auto list = app()->getCallList();
            QTRY_VERIFY(list->getCurrentCallCore() &&
                        list->getCurrentCallCore()->getState() == TalvioEnums::CallState::IncomingReceived);
            first = list->getCurrentCallCore();
            QVERIFY(answerOnThePanel(window, first));
            QVERIFY(activate(window));
        }
        // A tab's button: its unread badge's holder (the badge shown or not).
        const auto tab = [&](int index) -> QQuickItem * {
            const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *under) -> QQuickItem * {
                for (auto child : under->childItems()) {
                    if (child->objectName() == QStringLiteral("tabBadge%1").arg(index)) return child;
                    if (auto found = find(child)) return found;
                }
                return nullptr;
            };
            auto tabBar = item(window, "mainTabBar");
            auto badge = tabBar ? find(tabBar) : nullptr;
            return badge ? badge->parentItem() : nullptr;
        };
        const auto shownQuestion = [&](const char *name) -> QObject * {
            for (auto popup : window->findChildren<QObject *>(QString::fromLatin1(name)))
                if (popup->property("opened").toBool()) return popup;
            return nullptr;
        };
        if (question == QLatin1String("settings")) {
            auto tabBar = item(window, "mainTabBar");
            QVERIFY(tabBar);
            auto actions = tabBar->findChild<QQuickItem *>(QStringLiteral("bottomActions"));
            QVERIFY(actions && !actions->childItems().isEmpty());
            QVERIFY(settled(actions->childItems().at(0)));
            click(window, actions->childItems().at(0));
            auto calls = item(window, "family0", 10000);
            QVERIFY(calls && settled(calls));
            click(window, calls);
            auto tones = item(window, "callTonesSwitch", 10000);
            QVERIFY(tones && tones->childItems().size() > 1);
            QVERIFY(settled(tones->childItems().at(1)));
            click(window, tones->childItems().at(1));
            QTRY_VERIFY(!app()->getSettings()->getIsSaved());
            // Leaving for the Calls tab asks first.
            auto callsTab = tab(0);
            QVERIFY(callsTab && settled(callsTab));
            click(window, callsTab);
            QTRY_VERIFY(open = shownQuestion("confirmationPopup"));
            QCOMPARE(open->property("title").toString(), QStringLiteral("Unsaved changes"));
        } else {
            auto callsTab = tab(0);
            QVERIFY(callsTab && settled(callsTab));
            click(window, callsTab);
            auto options = item(window, "removeHistory", 10000);
            QVERIFY(options && settled(options));
            click(window, options);
            auto remove = item(window, "deleteAllHistoryButton");
            QVERIFY(remove && settled(remove));
            click(window, remove);
            QTRY_VERIFY(open = shownQuestion("deleteHistoryPopup"));
        }

        auto call = bobCalls();
        QVERIFY(call);
        QTRY_COMPARE(panelText("callPanelState"), QStringLiteral("Ringing"));
        QCOMPARE(panelText("callPanelHeading"), QStringLiteral("INCOMING CALL"));
        QVERIFY(open->property("opened").toBool());
        // Beside the panel, not over its controls.
        auto panel = item(window, "embeddedCallPanel");
        auto card = open->property("contentItem").value<QQuickItem *>();
        QVERIFY(panel && card && card->parentItem());
        QVERIFY(settled(card));
        QVERIFY(!PageFaults::sceneRect(card->parentItem()).intersects(PageFaults::sceneRect(panel)));
        auto button = item(window, answered ? "callAnswer" : "callHangUp");
        QVERIFY(button && settled(button));
        snap(window, QStringLiteral("call-beside-a-question-%1").arg(question));
        click(window, button);
        if (answered) {
            QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);
            if (first) QTRY_COMPARE(first->getState(), TalvioEnums::CallState::Paused);
        } else {
            QTRY_VERIFY(mBob.core()->getCallsNb() == 0);
            QTRY_COMPARE(int(programCalls().size()), 0);
        }
        // The question waits for its answer.
        QVERIFY(open && open->property("opened").toBool());
    }

    // A call rings while a question of the calls window is open (its blind transfer's "Confirm transfer?", asked of
    // the call going on): the window shows the ringing call, its card undimmed within its rounded corners and the
    // window dimmed outside them, and its Answer and Decline take the user's clicks.
    void callAnsweredInTheCallsWindowBesideAQuestion_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << true;
        QTest::newRow("declined") << false;
    }
    void callAnsweredInTheCallsWindowBesideAQuestion() {
        QFETCH(bool, answered);
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto first = bobCalls();
        QVERIFY(first);
        auto calls = answerInTheCallsWindow(first);
        QVERIFY(calls);
        QVERIFY(activate(calls));
        auto transfer = item(calls, "transferTile");
        QVERIFY(transfer && settled(transfer));
        click(calls, transfer);
        dialOnTheKeypad(calls, item(calls, "transferKeypad"), QStringLiteral("nobody"));
        if (QTest::currentTestFailed()) return;
        QPointer<QObject> question;
        QTRY_VERIFY([&]() {
            for (auto popup : calls->findChildren<QObject *>(QStringLiteral("confirmationPopup")))
                if (popup->property("opened").toBool()) question = popup;
            return !question.isNull();
        }());
        // Carol calls meanwhile: the window shows her call ringing.
        const auto address = mCarol.core()->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString());
        QVERIFY(mCarol.core()->inviteAddressWithParams(address, mCarol.core()->createCallParams(nullptr)));
        auto list = app()->getCallList();
        QTRY_VERIFY(list->getCurrentCallCore() &&
                    list->getCurrentCallCore()->getState() == TalvioEnums::CallState::IncomingReceived);
        auto second = list->getCurrentCallCore();
        QTRY_COMPARE(calls->property("callCore").value<QObject *>(), second.get());
        // Beside the card, not over it.
        auto card = item(calls, "enterpriseAudioCard");
        auto box = question->property("contentItem").value<QQuickItem *>();
        QVERIFY(card && box && box->parentItem());
        QVERIFY(settled(box->parentItem()));
        QVERIFY(!PageFaults::sceneRect(box->parentItem()).intersects(PageFaults::sceneRect(card)));
        // The dimming leaves the card's own rounded shape undimmed: just outside each corner's arc the window is dimmed
        // as it is beside that corner (it showed undimmed in the hole's corners).
        {
            const QImage shown = calls->grabWindow();
            const qreal ratio = shown.devicePixelRatio();
            const QRectF place = PageFaults::sceneRect(card);
            const qreal radius = card->property("radius").toReal();
            // Two pixels in from its box's corner lie outside the arc, past its antialiased edge, for a radius of 12
            // and more.
            QVERIFY(radius >= 12);
            const auto colour = [&](qreal x, qreal y) {
                return shown.pixelColor(QPointF(x * ratio, y * ratio).toPoint());
            };
            for (const bool right : {false, true})
                for (const bool bottom : {false, true}) {
                    // Two pixels in from the corner of its box, past the arc's antialiased edge.
                    const qreal x = right ? place.right() - 3 : place.left() + 2;
                    const qreal y = bottom ? place.bottom() - 3 : place.top() + 2;
                    const QColor corner = colour(x, y);
                    const QColor beside = colour(right ? place.right() + 3 : place.left() - 4, y);
                    QVERIFY2(qAbs(corner.red() - beside.red()) <= 3 && qAbs(corner.green() - beside.green()) <= 3 &&
                                     qAbs(corner.blue() - beside.blue()) <= 3,
                             qPrintable(QStringLiteral("%1 at the card's %2 %3 corner, %4 beside it")
                                                .arg(corner.name(),
                                                     bottom ? QStringLiteral("bottom") : QStringLiteral("top"),
                                                     right ? QStringLiteral("right") : QStringLiteral("left"),
                                                     beside.name())));
                }
        }
        auto button = item(calls, answered ? "cardAnswerButton" : "cardDeclineButton");
        QVERIFY(button && settled(button));
        snap(calls, QStringLiteral("calls-window-call-beside-a-question"));
        click(calls, button);
        if (answered) {
            QTRY_COMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);
            QTRY_COMPARE(first->getState(), TalvioEnums::CallState::Paused);
        } else {
            QTRY_VERIFY(mCarol.core()->getCallsNb() == 0);
            QCOMPARE(first->getState(), TalvioEnums::CallState::StreamsRunning);
        }
        // The question waits for its answer, which leaves Bob's call as it is.
        QVERIFY(question && question->property("opened").toBool());
        auto cancel = question->property("firstButton").value<QQuickItem *>();
        QVERIFY(cancel && settled(cancel));
        click(calls, cancel);
        QTRY_VERIFY(!question || !question->property("opened").toBool());
        QCOMPARE(int(programCalls().size()), answered ? 2 : 1);
    }

    // The call panel with each of its tools for a second party opened in turn (the blind and the attended transfer,
    // a call added), in the main window's first size, its smallest and a large one: the tool's hint and field whole,
    // the head's texts clear of the controls scrolled under them.
    void transferToolsInTheCallPanel_data() {
        QTest::addColumn<QString>("size");
        for (const char *size : {"first", "smallest", "large"})
            QTest::newRow(size) << QString::fromLatin1(size);
    }
    void transferToolsInTheCallPanel() {
        QFETCH(QString, size);
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto window = mainWindow();
        const QSize chosen = size == QLatin1String("large")      ? QSize(1400, 1000)
                             : size == QLatin1String("smallest") ? window->minimumSize()
                                                                 : window->size();
        auto restoreSize = resizedFor(window, chosen);
        QTRY_COMPARE(window->size(), chosen);
        auto call = bobCalls();
        QVERIFY(call);
        QVERIFY(activate(window));
        QVERIFY(answerOnThePanel(window, call));
        for (const QString tool : {QStringLiteral("transfer"), QStringLiteral("consult"), QStringLiteral("addcall")}) {
            auto tile = tool == QLatin1String("addcall") ? item(window, "callControlAddCall")
                                                         : item(window, ("callControl" + tool.toLatin1()).constData());
            QVERIFY(tile);
            QTRY_VERIFY(tile->isEnabled());
            QVERIFY(wheeledIntoSight(window, tile));
            click(window, tile);
            auto keypad = item(window, "embeddedKeypad");
            QVERIFY(keypad && settled(keypad));
            QTRY_COMPARE(keypad->property("mode").toString(), tool);
            auto panel = item(window, "embeddedCallPanel");
            QVERIFY(panel && settled(panel));
            QStringList faults = PageFaults::of(panel, PageFaults::sceneRect(panel));
            faults << coveredInTheCallPanel(window);
            snap(window, QStringLiteral("call-panel-%1-tool-%2").arg(tool, size));
            QVERIFY2(faults.isEmpty(), qPrintable(tool + QStringLiteral(": ") + faults.join(QLatin1Char('\n'))));
        }
    }

    // A hold that Bob refuses, asked from the main window's call panel while the calls window, opened for the call
    // before, is hidden behind it: told in the main window, not in the calls window.
    void refusedHoldFromTheCallPanelIsToldThere() {
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        auto calls = answerInTheCallsWindow(call);
        QVERIFY(calls);
        calls->close();
        QTRY_VERIFY(!calls->isVisible());
        auto window = mainWindow();
        QVERIFY(activate(window));
        // Bob's codecs go once his side of the call runs too: the program's runs as soon as it has answered, while
        // the answer may still be on its way to Bob, who, left with none of the codecs it names, would end the call.
        QTRY_VERIFY([this]() {
            const auto bobs = mBob.core()->getCalls();
            return bobs.size() == 1 && bobs.front()->getState() == talvio::Call::State::StreamsRunning;
        }());
        std::vector<std::shared_ptr<talvio::PayloadType>> disabled;
        for (const auto &pt : mBob.core()->getAudioPayloadTypes())
            if (pt->enabled()) {
                pt->enable(false);
                disabled.push_back(pt);
            }
        auto restore = qScopeGuard([&disabled]() {
            for (const auto &pt : disabled)
                pt->enable(true);
        });
        auto hold = item(window, "callControlhold");
        QVERIFY(hold);
        QTRY_VERIFY(hold->isEnabled());
        QVERIFY(settled(hold));
        click(window, hold);
        const QString told = QStringLiteral("Error: The call could not be put on hold (488 Not Acceptable Here).");
        QTRY_VERIFY2(notices(window).contains(told), qPrintable(notices(window).join(QLatin1Char('\n'))));
        QCOMPARE(notices(calls), QStringList());
        QTRY_VERIFY(!call->getPaused());
    }

    // What the user asks of a call that ends at that very moment (its end reaches the SIP core just before the
    // request, the window still showing the call) is refused by the SIP core before anything is sent: the refusal
    // is told once, with why, where the user asked, and nothing else happens. In the main window's call panel and on
    // the calls window's card: Hold, a key of the keypad and a blind transfer typed
    // and confirmed; in the calls window, the call session's requests too: a second call typed on its Add Call's
    // keypad, and its two calls merged from its list of calls as both end. A calls window whose call ended keeps
    // itself for the notice, or, gone already, leaves it to the main window that takes its place.
    void requestOnACallEndingMeanwhileIsTold_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("endFirst");
        const QString hold = QStringLiteral("Error: The call could not be put on hold: it has ended.");
        const QString tone = QStringLiteral("Error: The tone could not be sent: the call has ended.");
        const QString transfer = QStringLiteral("Error: The call could not be transferred: it has ended.");
        for (const QString where : {QStringLiteral("call panel"), QStringLiteral("calls window")}) {
            QTest::newRow(qPrintable(where + QStringLiteral(", hold")))
                    << where << QStringLiteral("hold") << hold << false;
            QTest::newRow(qPrintable(where + QStringLiteral(", keypad")))
                    << where << QStringLiteral("keypad") << tone << false;
            QTest::newRow(qPrintable(where + QStringLiteral(", transfer")))
                    << where << QStringLiteral("transfer") << transfer << false;
        }
        // The session's: told whichever the window hears of first, the refusal or the end (then in the main window
        // that the calls window gave way to).
        const QString adding = QStringLiteral(
                "Call controls: Start with one connected or locally held call before adding another person.");
        const QString merging = QStringLiteral("Error: There are no calls to merge: they have ended.");
        for (const bool endFirst : {false, true}) {
            const QString order = endFirst ? QStringLiteral(", end heard first") : QString();
            QTest::newRow(qPrintable(QStringLiteral("calls window, add call") + order))
                    << QStringLiteral("calls window") << QStringLiteral("add call") << adding << endFirst;
            QTest::newRow(qPrintable(QStringLiteral("calls window, merge") + order))
                    << QStringLiteral("calls window") << QStringLiteral("merge") << merging << endFirst;
        }
    }
    void requestOnACallEndingMeanwhileIsTold() {
        QFETCH(QString, where);
        QFETCH(QString, action);
        QFETCH(QString, told);
        QFETCH(bool, endFirst);
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        const bool inCallsWindow = where == QLatin1String("calls window");
        auto main = mainWindow();
        QVERIFY(activate(main));
        QQuickWindow *window = inCallsWindow ? answerInTheCallsWindow(call) : main;
        QVERIFY(window);
        if (!inCallsWindow) QVERIFY(answerOnThePanel(main, call));
        QVERIFY(activate(window));
        const auto control = [&](const char *name) {
            auto found = item(window, name);
            [&]() {
                QVERIFY2(found, name);
                QTRY_VERIFY(found->isEnabled());
                QVERIFY(wheeledIntoSight(window, found) && settled(found));
            }();
            return found;
        };

        // The last step, the call ended in the SIP core just before it: the end is queued on the SIP core's thread
        // first, so that the core refuses the request, which comes after it; the window has not heard of the end yet,
        // and hears of it after the refusal (the SIP core's thread holds on after the end until the request is
        // queued behind it, and the core tells of the end at its next step, after the request).
        QQuickItem *last = nullptr;
        QPointer<QQuickItem> keys; // the keys a keypad shows as sent
        bool byReturn = false;
        if (action == QLatin1String("hold")) {
            last = control(inCallsWindow ? "holdTile" : "callControlhold");
        } else if (action == QLatin1String("keypad")) {
            click(window, control(inCallsWindow ? "keypadTile" : "callControlkeypad"));
            if (inCallsWindow) {
                auto dialer = item(window, "dialerPanel");
                QVERIFY(dialer && settled(dialer));
                QTRY_VERIFY(last = withText(dialer, QStringLiteral("5")));
                keys = item(window, "dialerSearchBar");
            } else {
                last = control("callKeypadDigit5");
                keys = visibleItem(item(main, "embeddedKeypad"), QStringLiteral("callKeypadDestination"));
            }
            QVERIFY(keys);
        } else if (action == QLatin1String("merge")) {
            // Carol calls meanwhile, answered on the window's card (Bob held); the list of calls' Merge all calls is
            // the last step.
            auto address = mCarol.core()->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString());
            QVERIFY(mCarol.core()->inviteAddressWithParams(address, mCarol.core()->createCallParams(nullptr)));
            auto list = app()->getCallList();
            QSharedPointer<CallCore> second;
            QTRY_VERIFY((second = list->getCurrentCallCore()) && second != call &&
                        second->getState() == TalvioEnums::CallState::IncomingReceived);
            QTRY_COMPARE(window->property("callCore").value<QObject *>(), second.get());
            // The main window came forward with the ringing call: the user comes back to the calls window.
            QVERIFY(activate(window));
            click(window, control("cardAnswerButton"));
            QTRY_COMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);
            QTRY_COMPARE(call->getState(), TalvioEnums::CallState::Paused);
            click(window, control("callsTile"));
            auto merge = item(window, "mergeCallsButton");
            QVERIFY(merge && settled(merge));
            click(window, merge);
            last = item(window, "mergeAllCallsEntry");
            QVERIFY(last && settled(last));
        } else {
            // Carol's address typed on the keypad of a blind transfer, or of the Add Call panel's second call.
            const bool adding = action == QLatin1String("add call");
            click(window, control(adding ? "addCallTile" : inCallsWindow ? "transferTile" : "callControltransfer"));
            auto keypad = item(window, adding ? "addCallKeypad" : inCallsWindow ? "transferKeypad" : "embeddedKeypad");
            QVERIFY(keypad);
            auto destination = visibleItem(keypad, QStringLiteral("callKeypadDestination"));
            QVERIFY(destination && settled(destination));
            click(window, destination);
            QTRY_VERIFY(destination->hasActiveFocus());
            for (const QChar c : mRegistrar.aor(QStringLiteral("carol")))
                QTest::keyClick(window, c.toLatin1());
            // A second call is asked with Enter; the calls window asks before a transfer: its question's Yes is the
            // last step.
            byReturn = adding || !inCallsWindow;
            if (!byReturn) {
                QTest::keyClick(window, Qt::Key_Return);
                QObject *question = nullptr;
                QTRY_VERIFY((question = window->findChild<QObject *>(QStringLiteral("confirmationPopup"))) &&
                            question->property("opened").toBool());
                last = question->property("secondButton").value<QQuickItem *>();
                QVERIFY(last && settled(last));
            }
        }
        const bool merging = action == QLatin1String("merge");
        const auto programCall = programCalls();
        QCOMPARE(int(programCall.size()), merging ? 2 : 1);
        // Or the end told at once, once the request is queued, and the request taken only after the calls window
        // gave way to the main window.
        const auto asked = std::make_shared<QSemaphore>();
        const auto heard = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(),
                [programCall, asked, heard, endFirst]() {
                    for (const auto &ending : programCall)
                        ending->terminate();
                    asked->tryAcquire(1, 10000);
                    if (!endFirst) return;
                    CoreModel::getInstance()->getCore()->iterate();
                    heard->tryAcquire(1, 10000);
                },
                Qt::QueuedConnection);
        {
            auto taken = qScopeGuard([heard]() { heard->release(); });
            {
                auto queued = qScopeGuard([asked]() { asked->release(); });
                if (byReturn)
                    QTest::keyClick(window, Qt::Key_Return);
                else
                    click(window, last);
            }
            if (endFirst) QTRY_VERIFY(!app()->getCallsWindow() || !app()->getCallsWindow()->isVisible());
        }

        // Told once, in the window where it was asked (the calls window kept for it), or in the main window once the
        // calls window gave way to it, and nowhere else.
        const auto toldIn = [&](QQuickWindow *in) { return in && in->isVisible() ? notices(in).count(told) : 0; };
        QTRY_VERIFY2(toldIn(main) + toldIn(app()->getCallsWindow()) == 1,
                     qPrintable((notices(main) + notices(app()->getCallsWindow())).join(QLatin1Char('\n'))));
        QQuickWindow *shown = toldIn(main) ? main : app()->getCallsWindow();
        if (!inCallsWindow) QCOMPARE(shown, main);
        // The calls window kept for the notice says beside it that its call has ended (it read "INCOMING CALL" alone).
        if (shown != main) {
            auto stateLine = item(shown, "cardCallState");
            QVERIFY(stateLine);
            QTRY_COMPARE(stateLine->property("text").toString(), QStringLiteral("Call ended"));
        }
        // A key whose tone was refused is not left among the keys the keypad shows as sent.
        if (action == QLatin1String("keypad")) {
            // Taken back before the notice showed. (The main window's call panel may be gone with the call.)
            const char *shownKeys = inCallsWindow ? "typedText" : "text";
            QVERIFY(keys || !inCallsWindow);
            if (keys) QCOMPARE(keys->property(shownKeys).toString(), QString());
        }
        // A session's notice told first keeps the calls window for it; told once that window gave way, it is the main
        // window's.
        const bool session = action == QLatin1String("add call") || action == QLatin1String("merge");
        if (session) QCOMPARE(shown, endFirst ? main : app()->getCallsWindow());
        snap(shown, QStringLiteral("refused-%1-%2").arg(where, action).replace(QLatin1Char(' '), QLatin1Char('-')));
        QTest::qWait(500);
        QCOMPARE(toldIn(main) + toldIn(app()->getCallsWindow()), 1);
        QVERIFY(shown->isVisible());
        // Nobody called, nothing merged: Carol's own call, when she called, ended with the user's.
        if (merging)
            QTRY_COMPARE(mCarol.core()->getCallsNb(), 0);
        else
            QCOMPARE(mCarol.core()->getCallsNb(), 0);
        QTRY_VERIFY(programCalls().empty());
        // A calls window kept for the notice closes by itself once it has been read.
        QTRY_VERIFY(!app()->getCallsWindow());
    }

    // The main window's notices leave its controls free: beside the call panel, above the composer of the
    // conversation that the panel's Chat opens.
    void noticesLeaveTheMainWindowsControlsFree() {
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        auto window = mainWindow();
        QVERIFY(activate(window));
        // Wide enough for the conversation beside the list and the call panel.
        auto restoreSize = resizedFor(window, QSize(1400, 900));
        QTRY_COMPARE(window->size(), QSize(1400, 900));
        QVERIFY(answerOnThePanel(window, call));
        auto chat = item(window, "callControlchat");
        QVERIFY(chat && settled(chat));
        click(window, chat);
        auto composer = item(window, "messageSender");
        QVERIFY(composer && settled(composer));
        const QString text = QStringLiteral("A notice of the conversation.");
        QVERIFY(QMetaObject::invokeMethod(window, "showInformationPopup", Q_ARG(QVariant, QStringLiteral("Error")),
                                          Q_ARG(QVariant, text), Q_ARG(QVariant, false)));
        const QRectF place = noticePlace(window, text);
        QVERIFY(!place.isEmpty());
        QCOMPARE(coveredAt(window, place, {"embeddedCallPanel", "messageSender"}), QStringList());
        snap(window, QStringLiteral("notice-over-a-conversation"));
    }

    // A notice of the calls window at its narrowest, in English and in German (two lines there): it lies within the
    // window, its text wrapped, clear of the caller's name, number and call time and of the card's controls. The
    // main window places the same notice as it did, at its own width, clear of the call panel.
    void noticesOfTheNarrowCallsWindowLeaveTheCallerInSight_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << QStringLiteral("Error")
                            << QStringLiteral("The call could not be put on hold: it has ended.");
        QTest::newRow("de") << QStringLiteral("Fehler")
                            << QStringLiteral("Der Anruf konnte nicht gehalten werden: Er ist beendet.");
    }
    void noticesOfTheNarrowCallsWindowLeaveTheCallerInSight() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        auto calls = answerInTheCallsWindow(call);
        QVERIFY(calls);
        auto restoreSize = resizedFor(calls, QSize(calls->minimumWidth(), calls->height()));
        QTRY_COMPARE(calls->width(), calls->minimumWidth());
        QVERIFY(settled(item(calls, "partyName")));
        const auto notify = [&](QQuickWindow *window) {
            QVERIFY(QMetaObject::invokeMethod(window, "showInformationPopup", Q_ARG(QVariant, title),
                                              Q_ARG(QVariant, text), Q_ARG(QVariant, false)));
        };
        notify(calls);
        if (QTest::currentTestFailed()) return;
        const QRectF place = noticePlace(calls, text);
        QVERIFY(!place.isEmpty());
        snap(calls, QStringLiteral("notice-of-the-narrow-calls-window-%1").arg(QTest::currentDataTag()));
        QVERIFY2(QRectF(0, 0, calls->width(), calls->height()).contains(place), qPrintable(placeIn(place, calls)));
        QCOMPARE(
                coveredAt(calls, place, {"partyName", "partyNumber", "elapsedTime", "actionGrid", "cardEndCallButton"}),
                QStringList());

        auto window = mainWindow();
        QVERIFY(activate(window));
        QTRY_VERIFY(visibleItem(window->contentItem(), QStringLiteral("embeddedCallPanel")));
        notify(window);
        if (QTest::currentTestFailed()) return;
        const QRectF inMain = noticePlace(window, text);
        QVERIFY(!inMain.isEmpty());
        // As wide as its text asks, where the window has the room.
        for (const QVariant &entry : window->property("popupList").toList())
            if (auto popup = entry.value<QObject *>(); popup && popup->property("description").toString() == text)
                QCOMPARE(popup->property("width").toReal(), popup->property("implicitWidth").toReal());
        QCOMPARE(coveredAt(window, inMain, {"embeddedCallPanel", "bottomActions"}), QStringList());
        QVERIFY(QRectF(0, 0, window->width(), window->height()).contains(inMain));
    }

    // The conversation that the call panel's Chat opens lies beside the panel, in a wide window and in one of the
    // main window's smallest width: with a draft of two lines, or of more than the composer grows for (it scrolls),
    // its Send shows within the window clear of the panel, is clicked as the user clicks it, and Bob receives the
    // message.
    void composerSendsBesideTheCallPanel_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("wide") << 1400 << 2;
        QTest::newRow("narrowest") << 0 << 2;
        QTest::newRow("narrowest, a long draft") << 0 << 9;
    }
    void composerSendsBesideTheCallPanel() {
        QFETCH(int, width);
        QFETCH(int, lines);
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        auto window = mainWindow();
        QVERIFY(activate(window));
        const QSize chosen(width > 0 ? width : window->minimumWidth(), 900);
        auto restoreSize = resizedFor(window, chosen);
        QTRY_COMPARE(window->size(), chosen);
        QVERIFY(answerOnThePanel(window, call));
        auto chat = item(window, "callControlchat");
        QVERIFY(chat && settled(chat));
        click(window, chat);
        auto field = item(window, "sendingTextArea");
        QVERIFY(field && settled(field));
        click(window, field);
        QTRY_VERIFY(field->hasActiveFocus());
        QStringList written;
        for (int line = 1; line <= lines; ++line) {
            if (line > 1) QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
            written << QStringLiteral("Sent during the call, line %1").arg(line);
            for (const QChar c : written.last())
                QTest::keyClick(window, c.toLatin1());
        }
        const QString text = written.join(QLatin1Char('\n'));
        QTRY_COMPARE(field->property("text").toString(), text);
        auto send = item(window, "sendMessageButton");
        QVERIFY(send && settled(send));
        snap(window, QStringLiteral("composer-beside-the-call-panel-%1").arg(chosen.width()));
        // In sight: a click through the panel would reach it too, but the user does not see it there.
        const QRectF place = send->mapRectToScene(QRectF(0, 0, send->width(), send->height()));
        QVERIFY(QRectF(0, 0, window->width(), window->height()).contains(place));
        QCOMPARE(coveredAt(window, place, {"embeddedCallPanel"}), QStringList());
        click(window, send);
        const auto bobReceived = [&]() {
            for (const auto &room : mBob.core()->getChatRooms())
                if (auto last = room->getLastMessageInHistory();
                    last && !last->isOutgoing() && QString::fromStdString(last->getUtf8Text()) == text)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(bobReceived(), 20000);
    }

    // A scrolling page of the main window, opened as the user opens it, at the window's first size, at the smallest a
    // desktop may give it, large, and narrowed to its first size after it was laid out large: nothing of it (a field,
    // its frame, a label) lies under its scroll bar or past its right edge. The new contact form; a contact's details.
    void scrollingPagesClearOfTheirScrollBar_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("size");
        for (const char *page : {"new contact", "contact detail"})
            for (const char *size : {"large", "narrowed", "first", "smallest"})
                QTest::addRow("%s, %s", page, size) << QString::fromLatin1(page) << QString::fromLatin1(size);
    }
    void scrollingPagesClearOfTheirScrollBar() {
        QFETCH(QString, page);
        QFETCH(QString, size);
        auto window = mainWindow();
        const bool sizedByTheDesktop = window->property("sizedByTheDesktop").toBool();
        auto restoreSizing = qScopeGuard([&]() { window->setProperty("sizedByTheDesktop", sizedByTheDesktop); });
        if (size == QLatin1String("smallest")) window->setProperty("sizedByTheDesktop", true);
        const QSize large(1512, 982);
        const QSize chosen =
                size == QLatin1String("large")
                        ? large
                        : QSize(window->minimumWidth(), size == QLatin1String("smallest")
                                                                ? window->minimumHeight()
                                                                : int(window->property("firstHeight").toReal()));
        // Narrowed: the page opened in the large window, which is then made narrow.
        const bool narrowed = size == QLatin1String("narrowed");
        auto restoreSize = resizedFor(window, narrowed ? large : chosen);
        QTRY_COMPARE(window->size(), narrowed ? large : chosen);
        QVERIFY(activate(window));
        auto tabBar = item(window, "mainTabBar");
        QVERIFY(tabBar);
        QQuickItem *contacts = nullptr;
        QTRY_VERIFY((contacts = withText(tabBar, QStringLiteral("Contacts"))));
        QVERIFY2(wheeledIntoSight(window, contacts), qPrintable(QStringLiteral("%1 %2,%3 %4x%5 win %6x%7")
                                                                        .arg(PageFaults::label(contacts))
                                                                        .arg(PageFaults::sceneRect(contacts).x())
                                                                        .arg(PageFaults::sceneRect(contacts).y())
                                                                        .arg(contacts->width())
                                                                        .arg(contacts->height())
                                                                        .arg(window->width())
                                                                        .arg(window->height())));
        click(window, contacts);
        auto stack = item(window, "mainStackView");
        QVERIFY(stack);
        QQuickItem *add = nullptr;
        QTRY_VERIFY((add = visibleItem(stack, QStringLiteral("createContactButton"))));
        QVERIFY(settled(add));
        const bool detail = page == QLatin1String("contact detail");
        const QString contactName = QStringLiteral("Dana Okonkwo-Ferreira");
        const auto typeIn = [&](const char *field, const QString &text) {
            auto input = item(window, field);
            QVERIFY2(input && wheeledIntoSight(window, input), field);
            click(window, input);
            QTRY_VERIFY2(input->hasActiveFocus(), field);
            for (const QChar c : text)
                QTest::keyClick(window, c.toLatin1());
        };
        // The contact, made once as the user makes it, then chosen in the list.
        if (detail && !withText(stack, contactName)) {
            click(window, add);
            typeIn("givenNameEdit", QStringLiteral("Dana"));
            typeIn("familyNameEdit", QStringLiteral("Okonkwo-Ferreira"));
            typeIn("newAddressField", mRegistrar.aor(QStringLiteral("dana")));
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE(item(window, "addressesList")->property("count").toInt(), 1);
            auto save = item(window, "saveContactButton");
            QVERIFY(save && wheeledIntoSight(window, save));
            click(window, save);
            QTRY_VERIFY(!visibleItem(stack, QStringLiteral("saveContactButton")));
            if (auto back = visibleItem(stack, QStringLiteral("backToListButton"))) {
                click(window, back);
                QTRY_VERIFY(!visibleItem(stack, QStringLiteral("backToListButton")));
            }
        }
        if (detail) {
            QQuickItem *entry = nullptr;
            QTRY_VERIFY((entry = withText(stack, contactName)));
            QVERIFY(wheeledIntoSight(window, entry));
            click(window, entry);
        } else {
            click(window, add);
        }
        const QString name = QString::fromLatin1(detail ? "contactDetailFlickable" : "editionLayout");
        QQuickItem *form = nullptr;
        QTRY_VERIFY((form = visibleItem(stack, name)));
        QVERIFY(settled(form));
        // Closed as the user closes it, a new contact given up when the page asks.
        auto closeForm = qScopeGuard([&]() {
            if (detail) {
                if (auto back = visibleItem(stack, QStringLiteral("backToListButton"))) click(window, back);
                return;
            }
            if (auto close = visibleItem(stack, QStringLiteral("closeEditorButton"))) click(window, close);
            QQuickItem *confirm = nullptr;
            if (QTest::qWaitFor(
                        [&]() { return (confirm = withText(window->contentItem(), QStringLiteral("Confirm"))); },
                        5000) &&
                settled(confirm))
                click(window, confirm);
            (void)QTest::qWaitFor([&]() { return !visibleItem(stack, QStringLiteral("editionLayout")); });
        });
        if (narrowed) {
            window->resize(chosen);
            QTRY_COMPARE(window->size(), chosen);
            QTRY_VERIFY((form = visibleItem(stack, name)));
            QVERIFY(settled(form));
        }
        snap(window, QStringLiteral("%1-%2-%3x%4")
                             .arg(detail ? QStringLiteral("contact-detail") : QStringLiteral("new-contact"), size)
                             .arg(chosen.width())
                             .arg(chosen.height()));
        // The scroll bar, shown while the page is higher than its area: the column it takes.
        QRectF bar;
        for (auto child : form->childItems())
            if (child->inherits("QQuickScrollBar") && child->isVisible() &&
                child->property("orientation").toInt() == Qt::Vertical)
                bar = PageFaults::sceneRect(child);
        const QRectF area = PageFaults::sceneRect(form);
        auto content = form->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        QStringList faults;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *under) {
            for (auto child : under->childItems()) {
                if (!child->isVisible() || child->opacity() <= 0.01) continue;
                if (child->flags() & QQuickItem::ItemHasContents && child->width() > 0 && child->height() > 0) {
                    const QRectF place = PageFaults::sceneRect(child);
                    if (!bar.isNull() && place.right() > bar.left() + 0.5 && place.left() < bar.right())
                        faults << QStringLiteral("under the scroll bar: \"%1\"").arg(PageFaults::label(child));
                    else if (place.right() > area.right() + 0.5)
                        faults << QStringLiteral("past the page's edge: \"%1\"").arg(PageFaults::label(child));
                }
                look(child);
            }
        };
        look(content);
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Every page of the main window beside a docked call, at the window's first size and at the smallest a desktop
    // may give it: reached as the user reaches it (the tab bar, Settings and its families, My account), each reads
    // whole within its area (no text cut, drawn over another or a word a line, no control past the page's edge); a
    // click on a switch of Settings > Calls turns it; the panel's keypad shows its twelve keys whole. The new contact
    // form's fields and a contact's details are each brought whole into sight with the wheel, at either size. The
    // panel's content, however far it is scrolled, passes under none of the controls it keeps in place.
    void everyPageBesideTheDockedCall_data() {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("first size") << false;
        QTest::newRow("smallest") << true;
    }
    void everyPageBesideTheDockedCall() {
        QFETCH(bool, smallest);
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto window = mainWindow();
        const bool sizedByTheDesktop = window->property("sizedByTheDesktop").toBool();
        auto restoreSizing = qScopeGuard([&]() { window->setProperty("sizedByTheDesktop", sizedByTheDesktop); });
        // The smallest: as a desktop that sizes the window itself may make it.
        if (smallest) window->setProperty("sizedByTheDesktop", true);
        const QSize chosen(window->minimumWidth(),
                           smallest ? window->minimumHeight() : int(window->property("firstHeight").toReal()));
        auto restoreSize = resizedFor(window, chosen);
        QTRY_COMPARE(window->size(), chosen);
        // The page opened last (My account) closed as the user closes it, what the switches changed dropped.
        auto closePage = qScopeGuard([window]() {
            if (auto back = visibleItem(window->contentItem(), QStringLiteral("backButton"))) click(window, back);
            QQuickItem *drop = nullptr;
            if (QTest::qWaitFor(
                        [&]() { return (drop = withText(window->contentItem(), QStringLiteral("Do not save"))); },
                        2000))
                click(window, drop);
            (void)QTest::qWaitFor([&]() { return !visibleItem(window->contentItem(), QStringLiteral("backButton")); });
        });
        // What the user has: a call of the history, a conversation (below) and a contact, made in the contacts page
        // beside the call as the user makes it.
        const QString contactName = QStringLiteral("Bob Lindqvist-Marchetti");
        const QString bobAddress = mRegistrar.aor(QStringLiteral("bob"));
        QVERIFY(activate(window));
        {
            auto earlier = bobCalls();
            QVERIFY(earlier);
            QVERIFY(answerOnThePanel(window, earlier));
            endEveryCall();
        }
        auto call = bobCalls();
        QVERIFY(call);
        QVERIFY(answerOnThePanel(window, call));
        // The conversation with Bob, opened from the panel, with a message the user sends in it.
        {
            auto chat = item(window, "callControlchat");
            QVERIFY(chat && wheeledIntoSight(window, chat));
            click(window, chat);
            auto field = item(window, "sendingTextArea");
            QVERIFY(field && settled(field));
            click(window, field);
            QTRY_VERIFY(field->hasActiveFocus());
            for (const QChar c : QStringLiteral("Written beside the call"))
                QTest::keyClick(window, c.toLatin1());
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE(field->property("text").toString(), QString());
        }
        const QString size = QStringLiteral("%1x%2").arg(chosen.width()).arg(chosen.height());
        auto stack = item(window, "mainStackView");
        QVERIFY(stack);
        QStringList faults;
        const auto lookAt = [&](const QString &name) {
            QTest::qWait(300);
            QVERIFY(settled(stack));
            snap(window, QStringLiteral("beside-the-call-%1-%2").arg(size, name));
            const QRectF page = PageFaults::sceneRect(stack) & QRectF(0, 0, window->width(), window->height());
            for (const QString &fault : PageFaults::of(stack, page))
                faults << name + QStringLiteral(": ") + fault;
            for (const QString &fault : coveredInTheCallPanel(window))
                faults << name + QStringLiteral(": the call panel: ") + fault;
        };
        // The tabs.
        auto tabBar = item(window, "mainTabBar");
        QVERIFY(tabBar);
        const int tabs = tabBar->property("count").toInt();
        for (int index = 0; index < tabs; ++index) {
            QVariant entry;
            QVERIFY(QMetaObject::invokeMethod(tabBar, "tabEntry", Q_RETURN_ARG(QVariant, entry),
                                              Q_ARG(QVariant, index)));
            const QVariantMap tab = entry.toMap();
            if (tab.contains(QStringLiteral("visible")) && !tab.value(QStringLiteral("visible")).toBool()) continue;
            const QString name = tab.value(QStringLiteral("label")).toString();
            auto button = withText(tabBar, name);
            QVERIFY2(button && settled(button), qPrintable(name));
            // In a low window the tabs scroll above the bar's actions: the wheel brings the tab into sight.
            QVERIFY2(wheeledIntoSight(window, button), qPrintable(name));
            click(window, button);
            QTRY_COMPARE(tabBar->property("currentIndex").toInt(), index);
            lookAt(name);
            if (name == QLatin1String("Contacts")) {
                // The new contact form, opened at every size: each of its fields and its button are brought whole
                // into sight with the wheel. The contact is made there once, as the user makes it; otherwise the
                // form is given up.
                const bool make = !withText(stack, contactName);
                auto add = visibleItem(stack, QStringLiteral("createContactButton"));
                QVERIFY(add && settled(add));
                click(window, add);
                QQuickItem *form = nullptr;
                QTRY_VERIFY((form = visibleItem(stack, QStringLiteral("editionLayout"))));
                QVERIFY(settled(form));
                for (const char *part : {"givenNameItem", "familyNameEdit", "companyEdit", "jobEdit", "newAddressField",
                                         "saveContactButton", "givenNameEdit"}) {
                    auto shown = visibleItem(stack, QString::fromLatin1(part));
                    QVERIFY2(shown && wheeledIntoSight(window, shown), qPrintable(size + QStringLiteral(": ") + part));
                }
                const auto typeIn = [&](const char *field, const QString &text) {
                    auto input = item(window, field);
                    QVERIFY2(input && wheeledIntoSight(window, input), field);
                    click(window, input);
                    QTRY_VERIFY2(input->hasActiveFocus(), field);
                    for (const QChar c : text)
                        QTest::keyClick(window, c.toLatin1());
                };
                if (make) {
                    typeIn("givenNameEdit", QStringLiteral("Bob"));
                    lookAt(QStringLiteral("Contacts new contact"));
                    typeIn("familyNameEdit", QStringLiteral("Lindqvist-Marchetti"));
                    typeIn("newAddressField", bobAddress);
                    QTest::keyClick(window, Qt::Key_Return);
                    QTRY_COMPARE(item(window, "addressesList")->property("count").toInt(), 1);
                    auto save = item(window, "saveContactButton");
                    QVERIFY(save && wheeledIntoSight(window, save));
                    click(window, save);
                    QTRY_VERIFY(!visibleItem(stack, QStringLiteral("saveContactButton")));
                    lookAt(QStringLiteral("Contacts saved"));
                    // Back to the list, where the contact is.
                    if (auto back = visibleItem(stack, QStringLiteral("backToListButton"))) {
                        click(window, back);
                        QTRY_VERIFY(!visibleItem(stack, QStringLiteral("backToListButton")));
                    }
                } else {
                    lookAt(QStringLiteral("Contacts new contact"));
                    auto close = visibleItem(stack, QStringLiteral("closeEditorButton"));
                    QVERIFY(close && settled(close));
                    click(window, close);
                    QQuickItem *confirm = nullptr;
                    if (QTest::qWaitFor(
                                [&]() {
                                    return (confirm = withText(window->contentItem(), QStringLiteral("Confirm")));
                                },
                                5000) &&
                        settled(confirm))
                        click(window, confirm);
                    QTRY_VERIFY(!visibleItem(stack, QStringLiteral("editionLayout")));
                }
                QTRY_VERIFY(withText(stack, contactName));
            }
            // A page of a list and details shows them in turn beside the call: what is chosen, then its list.
            const QString row = name == QLatin1String("Calls") ? QStringLiteral("bob")
                                : name == QLatin1String("Contacts") || name == QLatin1String("Chat") ? contactName
                                                                                                     : QString();
            if (!row.isEmpty() && !visibleItem(stack, QStringLiteral("backToListButton"))) {
                // A conversation begun before the contact was made may go by the address's name, and a call by
                // the contact's once it is made. The list is waited for: on a busy machine its rows come after the
                // page (the calls' history in pages).
                QQuickItem *entry = nullptr;
                const QString other = name == QLatin1String("Calls")  ? contactName
                                      : name == QLatin1String("Chat") ? QStringLiteral("bob")
                                                                      : QString();
                QTRY_VERIFY2((entry = withText(stack, row)) || (!other.isEmpty() && (entry = withText(stack, other))),
                             qPrintable(name + QStringLiteral(": ") + row));
                QVERIFY2(settled(entry, brevane::test::WaitCeilingMs), qPrintable(name + QStringLiteral(": ") + row));
                click(window, entry);
                QTRY_VERIFY2(visibleItem(stack, QStringLiteral("backToListButton")), qPrintable(name));
                lookAt(name + QStringLiteral(" chosen"));
                // A contact's details: its addresses (the section whole), the call to one and the header's Edit are
                // brought whole into sight with the wheel.
                if (name == QLatin1String("Contacts")) {
                    for (const char *part : {"infoLayout", "callAddressButton", "editButton"}) {
                        auto shown = visibleItem(stack, QString::fromLatin1(part));
                        QVERIFY2(shown && wheeledIntoSight(window, shown),
                                 qPrintable(size + QStringLiteral(": ") + part));
                    }
                }
            }
            if (auto back = visibleItem(stack, QStringLiteral("backToListButton"))) {
                QVERIFY(settled(back));
                click(window, back);
                QTRY_VERIFY2(!visibleItem(stack, QStringLiteral("backToListButton")), qPrintable(name));
                lookAt(name + QStringLiteral(" list"));
            }
        }
        // Settings, each family.
        QVERIFY(openSettings(window, tabBar));
        for (int index = 0; index < 20; ++index) {
            auto family = visibleItem(window->contentItem(), QStringLiteral("family%1").arg(index));
            if (!family) continue;
            QVERIFY(wheeledIntoSight(window, family));
            click(window, family);
            const QString name = QStringLiteral("Settings %1").arg(family->property("titleText").toString());
            lookAt(name);
            // The first family, the calls: the tones' switch, scrolled to with the wheel, turns at a click on it.
            if (index == 0) {
                auto tones = item(window, "callTonesSwitch");
                QVERIFY(tones);
                QQuickItem *toggle = nullptr;
                for (auto child : tones->findChildren<QQuickItem *>())
                    if (child->inherits("QQuickSwitch")) toggle = child;
                QVERIFY(toggle);
                QVERIFY(wheeledIntoSight(window, toggle));
                const bool before = toggle->property("checked").toBool();
                click(window, toggle);
                QTRY_COMPARE(toggle->property("checked").toBool(), !before);
                click(window, toggle);
                QTRY_COMPARE(toggle->property("checked").toBool(), before);
            }
        }
        // My account.
        auto account = item(window, "accountButton");
        QVERIFY(account && settled(account));
        click(window, account);
        auto edit = item(window, "accountSettingsButton");
        QVERIFY(edit && settled(edit));
        click(window, edit);
        QTRY_VERIFY(visibleItem(window->contentItem(), QStringLiteral("removeAccountMessage")));
        for (int index = 0; index < 5; ++index) {
            auto family = visibleItem(window->contentItem(), QStringLiteral("family%1").arg(index));
            if (!family) continue;
            QVERIFY(wheeledIntoSight(window, family));
            click(window, family);
            lookAt(QStringLiteral("My account %1").arg(family->property("titleText").toString()));
        }
        // The panel's keypad, whole.
        auto keypad = item(window, "callControlkeypad");
        QVERIFY(keypad && settled(keypad));
        click(window, keypad);
        QStringList hidden;
        for (const char *digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"}) {
            auto key = item(window, (QByteArray("callKeypadDigit") + digit).constData());
            QVERIFY2(key && settled(key), digit);
            const QRectF place = PageFaults::sceneRect(key);
            const QRectF shown = PageFaults::shownArea(key, place) & QRectF(0, 0, window->width(), window->height());
            if (shown.height() < place.height() - 1) hidden << QString::fromLatin1(digit);
        }
        snap(window, QStringLiteral("beside-the-call-%1-keypad").arg(size));
        if (!hidden.isEmpty()) faults << QStringLiteral("keypad: keys out of sight: ") + hidden.join(QLatin1Char(' '));
        for (const QString &fault : coveredInTheCallPanel(window))
            faults << QStringLiteral("keypad: the call panel: ") + fault;
        for (const QString &fault : faults)
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
    }

    // My account opened from the header during a call: its page keeps clear of the call panel, so that the account
    // removal's text is read whole and its button, with the registration switch, is in reach.
    void accountSettingsBesideTheCallPanel() {
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        auto window = mainWindow();
        QVERIFY(activate(window));
        auto restoreSize = resizedFor(window, QSize(1100, 900));
        QTRY_COMPARE(window->size(), QSize(1100, 900));
        auto account = item(window, "accountButton");
        QVERIFY(account && settled(account));
        click(window, account);
        auto edit = item(window, "accountSettingsButton");
        QVERIFY(edit && settled(edit));
        click(window, edit);
        auto message = item(window, "removeAccountMessage");
        QVERIFY(message && settled(message));
        snap(window, QStringLiteral("account-removal-beside-the-call-panel"));
        for (const char *name : {"removeAccountMessage", "removeAccountButton", "registrationSwitch"}) {
            auto control = item(window, name);
            QVERIFY2(control, name);
            const QRectF place = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
            QVERIFY2(coveredAt(window, place, {"embeddedCallPanel"}).isEmpty(), name);
        }
    }

    // Record call, chosen in the calls window's More menu, closes the menu; the recording's sign shows wherever the
    // call is shown: on the calls window's card and in the main window's call panel, until the recording ends.
    void recordingShownInBothWindows() {
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto call = bobCalls();
        QVERIFY(call);
        auto calls = answerInTheCallsWindow(call);
        QVERIFY(calls);
        QTRY_VERIFY(call->getRecordable());
        auto more = item(calls, "moreTile");
        QVERIFY(more && settled(more));
        click(calls, more);
        auto entry = item(calls, "recordingEntry");
        QVERIFY(entry && settled(entry));
        click(calls, entry);
        QTRY_VERIFY(call->getRecording());
        QTRY_VERIFY(!item(calls, "recordingEntry", 0));
        QVERIFY(item(calls, "cardRecordingSign"));
        snap(calls, QStringLiteral("recording-in-the-calls-window"));
        auto window = mainWindow();
        QVERIFY(activate(window));
        QVERIFY(item(window, "callPanelRecordingSign"));
        snap(window, QStringLiteral("recording-in-the-main-window"));
        // End recording, in the calls window's menu again.
        QVERIFY(activate(calls));
        QVERIFY((more = item(calls, "moreTile")) && settled(more));
        click(calls, more);
        QVERIFY((entry = item(calls, "recordingEntry")) && settled(entry));
        click(calls, entry);
        QTRY_VERIFY(!call->getRecording());
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("callPanelRecordingSign")));
        QVERIFY(!visibleItem(calls->contentItem(), QStringLiteral("cardRecordingSign")));
    }

    // The calls window, open while calls go on, shows a call going on whatever the script engine's garbage collector
    // does meanwhile (a collection forced at each step): the call the user placed; the first call again once a waiting
    // call that the user answered is hung up by its caller; the conference of both merged here, through the tabs of
    // the main window; the call left once the caller leaves the conference. Judged by what it shows (the party's name,
    // End call enabled) and by its End call, which ends the call at the party.
    void callsWindowShowsTheCallGoingOn_data() {
        QTest::addColumn<QString>("scene");
        QTest::newRow("a call") << QStringLiteral("call");
        QTest::newRow("a waiting call answered, then hung up by its caller") << QStringLiteral("waiting");
        QTest::newRow("a conference merged, then the tabs") << QStringLiteral("merged");
        QTest::newRow("a conference merged, then one party hangs up") << QStringLiteral("merged, a party leaves");
    }
    void callsWindowShowsTheCallGoingOn() {
        QFETCH(QString, scene);
        if (!coretest::BaresipPeer::installed()) QSKIP("baresip is not installed (scripts/setup installs it)");
        QVERIFY(writeSilence(mBaresipDir.filePath(QStringLiteral("silence.wav"))));
        // Erik, whom the user calls, registered at the registrar; Carol, who calls the user.
        coretest::BaresipPeer erik, carol;
        auto cleanUp = qScopeGuard([&]() {
            erik.stop();
            carol.stop();
            endEveryCall();
        });
        const auto hungUp = [](const coretest::BaresipPeer &peer) { return peer.output().contains("terminated"); };
        QVERIFY2(erik.start(mBaresipDir.filePath(QStringLiteral("erik")), QStringLiteral("erik"),
                            mBaresipDir.filePath(QStringLiteral("silence.wav")), {}, {},
                            mRegistrar.aor(QStringLiteral("erik")), QString::fromLatin1(kamailio::Registrar::Password)),
                 qPrintable(erik.error()));
        auto first = userCalls(QStringLiteral("erik"));
        QVERIFY(first);
        const QString erikName = QStringLiteral("erik");
        const QString carolName = QStringLiteral("Carol Baresip");
        // The calls window comes with the call placed.
        QTRY_VERIFY(app()->getCallsWindow() && app()->getCallsWindow()->isVisible());
        auto calls = app()->getCallsWindow();
        auto list = app()->getCallList();
        const NoCallWatch watch(calls, list.get());
        QVERIFY(shownCall(calls, first, erikName, watch));
        auto shown = first;
        QString shownName = erikName;
        if (scene == QLatin1String("call")) {
            openTab(QStringLiteral("Calls"));
            QVERIFY(shownCall(calls, first, erikName, watch));
            scrollThePage();
        } else {
            // Carol calls meanwhile, and the user answers her on the window's card: Erik is held.
            auto second = baresipCalls(carol, QStringLiteral("carol"), carolName);
            QVERIFY(second);
            QVERIFY(activate(calls));
            collectGarbage();
            QTRY_COMPARE(calls->property("callCore").value<QObject *>(), second.get());
            auto answer = item(calls, "cardAnswerButton");
            QVERIFY(answer && settled(answer));
            click(calls, answer);
            QTRY_COMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);
            QTRY_COMPARE(first->getState(), TalvioEnums::CallState::Paused);
            QVERIFY(shownCall(calls, second, carolName, watch));
            if (scene == QLatin1String("waiting")) {
                // Carol hangs up: the first call goes on again, and the window shows it.
                carol.stop();
                QTRY_VERIFY(!list->get(second.get()));
                QTRY_COMPARE(first->getState(), TalvioEnums::CallState::StreamsRunning);
                QVERIFY(shownCall(calls, first, erikName, watch, QStringLiteral("first-call-again")));
                openTab(QStringLiteral("Calls"));
                QVERIFY(shownCall(calls, first, erikName, watch));
            } else {
                // Both merged from the window's list of calls.
                auto callsTile = item(calls, "callsTile");
                QVERIFY(callsTile && settled(callsTile));
                click(calls, callsTile);
                auto merge = item(calls, "mergeCallsButton");
                QVERIFY(merge && settled(merge));
                click(calls, merge);
                auto mergeAll = item(calls, "mergeAllCallsEntry");
                QVERIFY(mergeAll && settled(mergeAll));
                click(calls, mergeAll);
                QTRY_VERIFY(list->getCurrentCallCore() && list->getCurrentCallCore()->isConference());
                shown = list->getCurrentCallCore();
                shownName = carolName;
                QVERIFY(shownCall(calls, shown, carolName, watch, QStringLiteral("merged")));
                if (scene == QLatin1String("merged")) {
                    for (const QString &tab : {QStringLiteral("Calls"), QStringLiteral("Contacts"),
                                               QStringLiteral("Chat"), QStringLiteral("Calls")}) {
                        openTab(tab);
                        QVERIFY(shownCall(calls, shown, carolName, watch));
                        scrollThePage();
                        QVERIFY(shownCall(calls, shown, carolName, watch));
                    }
                } else {
                    // Carol hangs up: the window shows what is left, with Erik.
                    carol.stop();
                    QTRY_VERIFY(hungUp(carol));
                    QTRY_COMPARE(programCalls().size(), size_t(1));
                    QTRY_VERIFY(list->getCount() == 1 && list->getCurrentCallCore());
                    shown = list->getCurrentCallCore();
                    shownName = erikName;
                    QVERIFY(shownCall(calls, shown, erikName, watch, QStringLiteral("conference-left")));
                    openTab(QStringLiteral("Calls"));
                    QVERIFY(shownCall(calls, shown, erikName, watch));
                }
            }
        }
        // Its End call ends the call at the party.
        auto end = shownCall(calls, shown, shownName, watch);
        QVERIFY(end);
        QVERIFY(activate(calls));
        QVERIFY(settled(end));
        click(calls, end);
        QTRY_VERIFY(programCalls().empty());
        QTRY_VERIFY2(hungUp(erik), erik.output().constData());
        if (scene == QLatin1String("merged")) QTRY_VERIFY2(hungUp(carol), carol.output().constData());
    }

    // Both windows of a call draw their frames on the GUI thread under OpenGL through Mesa's software rasteriser
    // (llvmpipe, as on a machine without a graphics processor: the run of its own, drawn with OpenGL), where Qt Quick
    // drew each window on a render thread of its own: the rasteriser reads every context's state from whichever
    // thread draws, and the program died now and then (SIGSEGV in the rasteriser) as the calls window opened beside
    // the main window.
    void windowsOfACallDrawnOnTheGuiThread() {
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        QMutex lock;
        QHash<QQuickWindow *, QSet<QThread *>> drawnOn;
        QHash<QQuickWindow *, int> frames;
        QList<QMetaObject::Connection> watches;
        auto unwatch = qScopeGuard([&]() {
            for (const auto &watch : std::as_const(watches))
                disconnect(watch);
        });
        const auto watch = [&](QQuickWindow *window) {
            watches << connect(
                    window, &QQuickWindow::beforeRendering, window,
                    [&, window]() {
                        QMutexLocker locked(&lock);
                        drawnOn[window].insert(QThread::currentThread());
                        ++frames[window];
                    },
                    Qt::DirectConnection);
        };
        // Frames of both windows asked for all along, as a call's changes ask for them.
        QTimer redraw;
        redraw.setInterval(50);
        QList<QPointer<QQuickWindow>> redrawn;
        connect(&redraw, &QTimer::timeout, &redraw, [&]() {
            for (const auto &window : std::as_const(redrawn))
                if (window) window->update();
        });
        redraw.start();
        auto main = mainWindow();
        watch(main);
        redrawn << main;
        auto call = bobCalls();
        QVERIFY(call);
        auto calls = answerInTheCallsWindow(call);
        QVERIFY(calls);
        watch(calls);
        redrawn << calls;
        const auto framesOf = [&](QQuickWindow *window) {
            QMutexLocker locked(&lock);
            return frames.value(window);
        };
        QTRY_VERIFY(framesOf(main) >= 5 && framesOf(calls) >= 5);
        QMutexLocker locked(&lock);
        for (auto window : {main, calls}) {
            QStringList threads;
            for (auto thread : drawnOn.value(window))
                threads << (thread == qApp->thread() ? QStringLiteral("the GUI thread")
                                                     : QString::fromLatin1(thread->metaObject()->className()));
            QVERIFY2(drawnOn.value(window) == QSet<QThread *>{qApp->thread()},
                     qPrintable(QStringLiteral("%1 drawn on %2")
                                        .arg(window == main ? QStringLiteral("the main window")
                                                            : QStringLiteral("the calls window"),
                                             threads.join(QStringLiteral(", ")))));
        }
    }

    // The calls window of an audio call as low as the main window may be (the height a desktop that sizes the
    // windows itself gives it, a tiling desktop's tile): the card's End call lies inside the window and ends the call.
    void endCallReachableInALowCallsWindow() {
        auto cleanUp = qScopeGuard([this]() { endEveryCall(); });
        auto main = mainWindow();
        const bool sizedByTheDesktop = main->property("sizedByTheDesktop").toBool();
        auto restore = qScopeGuard([&]() { main->setProperty("sizedByTheDesktop", sizedByTheDesktop); });
        main->setProperty("sizedByTheDesktop", true);
        const int lowest = main->minimumHeight();
        QVERIFY2(lowest > 0 && lowest < 690, qPrintable(QString::number(lowest)));
        auto call = bobCalls();
        QVERIFY(call);
        auto calls = answerInTheCallsWindow(call);
        QVERIFY(calls);
        calls->resize(calls->width(), lowest);
        QTRY_COMPARE(calls->height(), lowest);
        auto end = item(calls, "cardEndCallButton");
        QVERIFY(end && settled(end));
        const QRectF place = end->mapRectToScene(QRectF(0, 0, end->width(), end->height()));
        snap(calls, QStringLiteral("audio-card-%1-high").arg(lowest));
        // A window that the desktop lets the window size itself takes that height too.
        QVERIFY2(calls->minimumHeight() <= lowest, qPrintable(QString::number(calls->minimumHeight())));
        QVERIFY2(QRectF(0, 0, calls->width(), calls->height()).contains(place),
                 qPrintable(QStringLiteral("End call at ") + placeIn(place, calls)));
        click(calls, end);
        QTRY_VERIFY(programCalls().empty());
    }
};

int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_call_windows");
    AppCallWindowsTest test;
    if (qEnvironmentVariableIsSet(OnADesktop) && !test.startDesktop())
        qFatal("dbus-daemon (package dbus) is needed for the run on a desktop");
    sandbox.startCore();
    return sandbox.run(test, argc, argv);
}

#include "tst_app_call_windows.moc"
