#include "notifications/NotificationBackend.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatUtils.hpp"
#include "platform/TrayIcon.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QUuid>
#include <QtDebug>

#include <utility>

namespace {
constexpr auto NotificationsService = "org.freedesktop.Notifications";
constexpr auto NotificationsPath = "/org/freedesktop/Notifications";
constexpr auto NotificationsInterface = "org.freedesktop.Notifications";
// The service answers at once; one that does not is given up after this long (the call goes on asynchronously).
constexpr int NotifyTimeoutMs = 3000;
// Conversations remembered for clicks on message notifications the service never reports closed.
constexpr int MaxChatEntries = 100;
// The action of a click on the notification itself.
const QString DefaultAction = QStringLiteral("default");

bool isRinging(const QSharedPointer<CallCore> &call) {
    if (!call) return false;
    const auto state = call->getState();
    return state == TalvioEnums::CallState::IncomingReceived || state == TalvioEnums::CallState::IncomingEarlyMedia;
}

// The service is not there (or does not answer): the tray icon takes over.
bool serviceMissing(const QDBusError &error) {
    switch (error.type()) {
        case QDBusError::ServiceUnknown:
        case QDBusError::NoReply:
        case QDBusError::Disconnected:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
        case QDBusError::NoServer:
            return true;
        default:
            return false;
    }
}

void bringMainWindowForward() {
    AppContext *app = AppContext::get();
    if (QQuickWindow *window = app ? app->getMainWindow() : nullptr) Utils::smartShowWindow(window);
}

// A ringing call that neither a notification service nor a tray icon can announce: the main window, whose call panel
// shows it with its answer button, comes on screen (from the taskbar too, where it may have been minimised).
void showMainWindowForTheCall() {
    AppContext *app = AppContext::get();
    QQuickWindow *window = app ? app->getMainWindow() : nullptr;
    if (!window) return;
    if (window->windowStates() & Qt::WindowMinimized) window->showNormal();
    Utils::smartShowWindow(window);
}

// The text of a notification's body lines: the service may read the body as markup, so text from other people is
// escaped and shows as typed.
QString bodyOf(const QStringList &lines) {
    QStringList escaped;
    for (const QString &line : lines)
        if (!line.isEmpty()) escaped << line.toHtmlEscaped();
    return escaped.join(QLatin1Char('\n'));
}
} // namespace

// The name the desktop shows the notifications under: the program's desktop entry's.
const QString NotificationBackend::ApplicationName = QStringLiteral("Brevane");

bool NotificationBackend::CallNotification::finish(const std::function<void(uint)> &close) {
    if (finished) return false;
    finished = true;
    QObject::disconnect(stateConnection);
    QObject::disconnect(destroyedConnection);
    weakCall.clear();
    strongCall.reset();
    // Before the service has named the notification it cannot be closed: that happens when its id comes back.
    if (id != 0) close(id);
    return true;
}

QSharedPointer<CallCore> NotificationBackend::CallNotification::lockCall() const {
    return finished ? QSharedPointer<CallCore>() : weakCall.toStrongRef();
}

NotificationBackend::NotificationBackend(QObject *parent)
    : NotificationBackend(QDBusConnection::sessionBus(), parent) {}

NotificationBackend::NotificationBackend(const QDBusConnection &bus, QObject *parent)
    : AbstractNotificationBackend(parent), mBus(bus) {
    // The application object reports the session lock; follow it when there is one that does.
    QObject *app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("sessionLockedChanged(bool)") >= 0)
        connect(app, SIGNAL(sessionLockedChanged(bool)), this, SLOT(setSessionLocked(bool)));
    if (mBus.isConnected()) {
        // Naming the service makes the bus deliver only the signals of that name's owner.
        mBus.connect(NotificationsService, NotificationsPath, NotificationsInterface, QStringLiteral("ActionInvoked"),
                     this, SLOT(onActionInvoked(uint, QString)));
        mBus.connect(NotificationsService, NotificationsPath, NotificationsInterface,
                     QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
    }
}

NotificationBackend::~NotificationBackend() {
    // Every call notification still up goes with the program; held notifications are dropped.
    const auto calls = std::exchange(mCallToasts, {});
    for (const auto &state : calls)
        state->finish([this](uint id) { closeNotification(id); });
    mHeld.clear();
    mChecking.clear();
}

bool NotificationBackend::isSessionLocked() const { return mSessionLocked; }

int NotificationBackend::heldCount() const { return int(mHeld.size()); }

int NotificationBackend::checkingCount() const {
    int count = 0;
    for (const auto &held : mChecking)
        count += int(held.size());
    return count;
}

int NotificationBackend::callNotificationCount() const { return int(mCallToasts.size()); }

void NotificationBackend::setSessionLocked(bool locked) {
    mSessionLocked = locked;
    if (!locked) flushPendingNotifications();
}

void NotificationBackend::send(NotificationType type, QVariantMap data) {
    // The wrapper made for this notification gives its core; the wrapper itself goes at once.
    if (type == ReceivedMessage && data.contains(QStringLiteral("chat"))) {
        if (auto chat = qobject_cast<ChatGui *>(data.value(QStringLiteral("chat")).value<QObject *>())) {
            data.insert(QStringLiteral("notificationChatCore"), QVariant::fromValue(chat->mCore));
            data.remove(QStringLiteral("chat"));
            chat->deleteLater();
        }
    } else if (type == ReceivedCall && data.contains(QStringLiteral("call"))) {
        auto call = qobject_cast<CallGui *>(data.value(QStringLiteral("call")).value<QObject *>());
        if (!call || !call->mCore) {
            disposeWrappers(data);
            return;
        }
        data.insert(QStringLiteral("notificationCallCore"), QVariant::fromValue(call->mCore));
        data.remove(QStringLiteral("call"));
        call->deleteLater();
    }
    disposeWrappers(data);
    if (mSessionLocked) {
        mHeld.append({type, data});
        if (mHeld.size() > MaxHeld) {
            // A long lock keeps the newest: the oldest message notification goes first.
            auto oldest = std::find_if(mHeld.begin(), mHeld.end(),
                                       [](const PendingNotification &held) { return held.type == ReceivedMessage; });
            mHeld.erase(oldest != mHeld.end() ? oldest : mHeld.begin());
        }
        return;
    }
    if (type == ReceivedMessage)
        sendMessageNotification(data);
    else if (type == ReceivedCall)
        sendCallNotification(data);
}

void NotificationBackend::flushPendingNotifications() {
    if (mHeld.isEmpty()) return;
    qDebug() << "Session unlocked, flush pending notifications";
    const quint64 generation = ++mGeneration;
    QList<PendingNotification> held = std::exchange(mHeld, {});
    // What each held message notification was about: its conversation and the messages that were unread then.
    QList<QPair<QString, QStringList>> queries;
    bool anyQuery = false;
    for (const auto &pending : held) {
        const QString room = pending.data.value(QStringLiteral("chatRoomIdentifier")).toString();
        const QStringList ids = pending.data.value(QStringLiteral("messageIds")).toStringList();
        const bool query = pending.type == ReceivedMessage && !room.isEmpty() && !ids.isEmpty();
        queries.append(query ? qMakePair(room, ids) : qMakePair(QString(), QStringList()));
        anyQuery = anyQuery || query;
    }
    mChecking.insert(generation, held);
    auto coreModel = CoreModel::getInstance();
    if (!anyQuery || !coreModel) {
        replay(generation, QList<bool>(held.size(), true));
        return;
    }
    // Whether a message was read meanwhile is the SIP core's to say: ask on its thread, show on this one. A core that
    // never answers (it stopped meanwhile) leaves nothing behind: past the time-out everything held shows.
    QTimer::singleShot(CheckTimeoutMs, this, [this, generation, count = held.size()]() {
        if (mChecking.contains(generation)) replay(generation, QList<bool>(count, true));
    });
    QPointer<NotificationBackend> self(this);
    QMetaObject::invokeMethod(coreModel.get(), [self, generation, queries]() {
        auto model = CoreModel::getInstance();
        auto core = model ? model->getCore() : nullptr;
        QList<bool> show;
        for (const auto &query : queries) {
            if (query.first.isEmpty() || !core) {
                show.append(true);
                continue;
            }
            std::shared_ptr<talvio::ChatRoom> room;
            for (const auto &candidate : core->getChatRooms())
                if (candidate && candidate->getIdentifier() == query.first.toStdString()) room = candidate;
            bool unread = false;
            for (const QString &id : query.second) {
                auto message = room ? room->findMessage(id.toStdString()) : nullptr;
                if (message && !message->isRead()) unread = true;
            }
            show.append(unread);
        }
        if (auto app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [self, generation, show]() {
                if (self) self->replay(generation, show);
            });
    });
}

void NotificationBackend::replay(quint64 generation, const QList<bool> &show) {
    const QList<PendingNotification> held = mChecking.take(generation);
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (i < show.size() && !show[i]) {
            qDebug() << "Held message notification read meanwhile: not shown";
            continue;
        }
        // Locked again meanwhile: send holds it anew.
        send(held[i].type, held[i].data);
    }
}

void NotificationBackend::notify(const ToastDocuments::Toast &toast, const QStringList &actions,
                                 const QVariantMap &hints, int timeout, std::function<void(uint)> done,
                                 std::function<void()> unseen) {
    const QString summary = toast.texts.value(0);
    const QStringList lines = toast.texts.mid(1);
    if (!mBus.isConnected()) {
        qInfo().noquote() << log().arg("No session bus: the notification goes to the tray icon.");
        showOnTray(summary, lines, unseen);
        done(0);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath,
                                                          NotificationsInterface, QStringLiteral("Notify"));
    const QString icon = toast.logo.isEmpty() ? QString() : QUrl::fromLocalFile(toast.logo).toString();
    // The desktop entry the notification comes from: the desktop shows the entry's name and icon with it.
    QVariantMap allHints = hints;
    if (!QGuiApplication::desktopFileName().isEmpty())
        allHints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    message << ApplicationName << quint32(0) << icon << summary << bodyOf(lines) << actions << allHints
            << qint32(timeout);
    // Asynchronous: a service that does not answer never holds up the user interface.
    ++mNotifyPending;
    auto watcher = new QDBusPendingCallWatcher(mBus.asyncCall(message, NotifyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, summary, lines, done = std::move(done), unseen = std::move(unseen)]() {
                watcher->deleteLater();
                QDBusPendingReply<uint> reply = *watcher;
                const auto earlyActions = --mNotifyPending == 0 ? std::exchange(mEarlyActions, {}) : mEarlyActions;
                if (!reply.isError()) {
                    const uint id = reply.value();
                    done(id);
                    for (const auto &[early, actionKey] : earlyActions)
                        if (id != 0 && early == id) {
                            mEarlyActions.removeAll({early, actionKey});
                            onActionInvoked(id, actionKey);
                        }
                    return;
                }
                const QDBusError error = reply.error();
                if (serviceMissing(error)) {
                    qInfo().noquote() << log().arg("No notification service (%1): the notification goes to the "
                                                   "tray icon.")
                                                 .arg(error.name());
                    showOnTray(summary, lines, unseen);
                } else {
                    qWarning().noquote()
                            << log().arg("The notification service refused the notification: %1").arg(error.message());
                    Utils::showInformationPopup(
                            translatedOr("NotificationBackend",
                                         QT_TRANSLATE_NOOP("NotificationBackend", "info_popup_error_title"), "Error"),
                            translatedOr(
                                    "NotificationBackend",
                                    QT_TRANSLATE_NOOP("NotificationBackend", "info_popup_error_creating_notification"),
                                    "The notification could not be shown."),
                            false);
                }
                done(0);
            });
}

void NotificationBackend::closeNotification(uint id) {
    if (id == 0 || !mBus.isConnected()) return;
    QDBusMessage message = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath,
                                                          NotificationsInterface, QStringLiteral("CloseNotification"));
    message << id;
    mBus.asyncCall(message, NotifyTimeoutMs);
}

void NotificationBackend::showOnTray(const QString &summary, const QStringList &lines,
                                     const std::function<void()> &unseen) {
    if (showTrayMessage(summary, lines.join(QLatin1Char('\n')).trimmed()))
        emit trayMessageShown();
    else if (unseen)
        unseen();
}

bool NotificationBackend::showTrayMessage(const QString &title, const QString &message) {
    AppContext *app = AppContext::get();
    platform::TrayIcon *tray = app ? app->getSystemTrayIcon() : nullptr;
    // An icon with no tray host to show it shows no message either.
    if (!tray || !tray->isSystemTrayAvailable() || !tray->supportsMessages()) {
        qInfo().noquote() << log().arg("No tray icon to show the notification on.");
        return false;
    }
    tray->showMessage(title, message, QSystemTrayIcon::Information);
    return true;
}

void NotificationBackend::sendCallNotification(const QVariantMap &data) {
    Thread::mustBeInMainThread(sFunctionName);
    auto call = data.value(QStringLiteral("notificationCallCore")).value<QSharedPointer<CallCore>>();
    if (!isRinging(call)) return;
    auto state = std::make_shared<CallNotification>();
    state->weakCall = call;
    state->strongCall = call;

    const QString title = translatedOr("NotificationBackend", QT_TRANSLATE_NOOP("NotificationBackend", "incoming_call"),
                                       "Incoming call");
    const auto actions = ToastDocuments::callActions();
    const QString document = ToastDocuments::callToast(data, title, ToastDocuments::iconFile("logo"), actions);
    const ToastDocuments::Toast toast = ToastDocuments::parse(document);
    if (!toast.valid) {
        qWarning().noquote() << log().arg("The call notification's document is not valid: nothing shown.");
        return;
    }

    // A new notification for the same call replaces the earlier one.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(16);
    const QString key = call->getCallId().isEmpty() ? tag : call->getCallId();
    if (auto previous = mCallToasts.take(key)) previous->finish([this](uint id) { closeNotification(id); });
    mCallToasts.insert(key, state);
    state->stateConnection =
            connect(call.get(), &CallCore::stateChanged, this, [this, state, key](TalvioEnums::CallState callState) {
                if (callState != TalvioEnums::CallState::IncomingReceived &&
                    callState != TalvioEnums::CallState::IncomingEarlyMedia)
                    removeCallNotification(state, key);
            });
    state->destroyedConnection = connect(call.get(), &QObject::destroyed, this,
                                         [this, state, key]() { removeCallNotification(state, key); });

    QStringList actionKeys{DefaultAction, QString()};
    for (const auto &action : toast.actions)
        actionKeys << action.arguments << action.content;
    QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},
                      {QStringLiteral("category"), QStringLiteral("call.incoming")},
                      {QStringLiteral("suppress-sound"), toast.silent}};
    // No expiry: the notification stays while the call rings.
    notify(
            toast, actionKeys, hints, 0,
            [this, state, key](uint id) {
                if (id == 0) {
                    removeCallNotification(state, key);
                    return;
                }
                state->id = id;
                if (state->finished) {
                    // The call stopped ringing before the service answered.
                    closeNotification(id);
                    return;
                }
                mCallsById.insert(id, state);
            },
            [this, state]() {
                if (!isRinging(state->lockCall())) return;
                qInfo().noquote() << log().arg("Neither a notification service nor a tray tells of the call: the "
                                               "main window shows it.");
                showMainWindowForTheCall();
            });
    // The call may have stopped ringing while the notification was being built.
    if (!isRinging(call)) removeCallNotification(state, key);
}

void NotificationBackend::removeCallNotification(const std::shared_ptr<CallNotification> &state, const QString &key) {
    auto keep = state;
    keep->finish([this](uint id) { closeNotification(id); });
    auto it = mCallToasts.find(key);
    if (it != mCallToasts.end() && it.value() == keep) mCallToasts.erase(it);
}

void NotificationBackend::sendMessageNotification(const QVariantMap &data) {
    Thread::mustBeInMainThread(sFunctionName);
    const bool hasChat = data.contains(QStringLiteral("notificationChatCore"));
    const QWeakPointer<ChatCore> chat =
            data.value(QStringLiteral("notificationChatCore")).value<QSharedPointer<ChatCore>>().toWeakRef();
    QVariantMap shown = data;
    // A conversation without a title is named by its sender.
    if (shown.value(QStringLiteral("chatRoomName")).toString().isEmpty())
        shown.insert(QStringLiteral("chatRoomName"), shown.value(QStringLiteral("remoteAddress")));
    const ToastDocuments::Toast toast =
            ToastDocuments::parse(ToastDocuments::chatToast(shown, ToastDocuments::iconFile("logo")));
    if (!toast.valid) {
        qWarning().noquote() << log().arg("The message notification's document is not valid: nothing shown.");
        return;
    }
    QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
                      {QStringLiteral("category"), QStringLiteral("im.received")},
                      {QStringLiteral("suppress-sound"), toast.silent}};
    notify(toast, {DefaultAction, QString()}, hints, -1, [this, chat, hasChat](uint id) {
        if (id == 0) return;
        mChatsById.insert(id, {chat, hasChat});
        mChatOrder.append(id);
        while (mChatOrder.size() > MaxChatEntries)
            mChatsById.remove(mChatOrder.takeFirst());
    });
}

void NotificationBackend::onActionInvoked(uint id, const QString &actionKey) {
    if (auto it = mCallsById.find(id); it != mCallsById.end()) {
        // The service's "default" is a click on the body: the empty argument of the document.
        onCallActivated(it.value(), actionKey == DefaultAction ? QString() : actionKey);
        return;
    }
    if (auto it = mChatsById.find(id); it != mChatsById.end()) {
        onMessageActivated(it->chat, it->hasChat);
        return;
    }
    // Perhaps a notification whose id is still on its way here.
    if (mNotifyPending > 0) mEarlyActions.append({id, actionKey});
}

void NotificationBackend::onNotificationClosed(uint id, uint reason) {
    Q_UNUSED(reason)
    // Dismissing a call notification leaves the call ringing; only its clicks stop here.
    mCallsById.remove(id);
    if (mChatsById.remove(id)) mChatOrder.removeOne(id);
}

void NotificationBackend::onCallActivated(const std::weak_ptr<CallNotification> &weakState, const QString &argument) {
    auto state = weakState.lock();
    if (!state) return;
    auto call = state->lockCall();
    if (!isRinging(call)) return;
    if (argument == ToastDocuments::AcceptArgument) {
        Q_EMIT call->lAccept(false);
        bringMainWindowForward();
    } else if (argument == ToastDocuments::DeclineArgument) {
        Q_EMIT call->lDecline();
    } else if (argument.isEmpty()) {
        bringMainWindowForward();
    }
}

void NotificationBackend::onMessageActivated(const QWeakPointer<ChatCore> &chat, bool hasChat) {
    if (!hasChat) return;
    auto core = chat.toStrongRef();
    if (!core) return;
    AppContext *app = AppContext::get();
    if (!app || !app->getMainWindow()) return;
    ChatUtils::openChat(new ChatGui(core));
}
