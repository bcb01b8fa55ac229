#pragma once

#include <QLocale>
#include <QMetaObject>
#include <QSharedPointer>
#include <QVariant>
#include <functional>

class QObject;
class QQmlApplicationEngine;
class QQuickWindow;
class AccountList;
class CallHistoryList;
class CallList;
class ChatCore;
class ChatGui;
class ChatList;
class ConferenceInfoList;
class Notifier;
class RemotePhonebookSync;
class SettingsCore;
namespace platform {
class TrayIcon;
}

// What the rest of the program needs of the application: its windows, engine, notifier, shared lists and start
// state. The application implements it and installs itself at start; before that (and in tests without an
// application object) get() is null. GUI thread unless said otherwise.
class AppContext {
public:
    virtual ~AppContext() = default;

    // Any thread.
    static AppContext *get();
    static void install(AppContext *context);

    virtual bool getCoreStarted() const = 0;
    virtual QLocale getLocale() const = 0;
    virtual QQmlApplicationEngine *getEngine() const = 0;
    virtual QQuickWindow *getMainWindow() const = 0;
    // The calls window when it exists (it is never created here).
    virtual QQuickWindow *getCallsWindow() const = 0;
    virtual QQuickWindow *getOrCreateCallsWindow(QVariant callGui = QVariant()) = 0;
    // Destroys the in-call window, only while no call of the call list is live.
    virtual void closeCallsWindow() = 0;
    virtual platform::TrayIcon *getSystemTrayIcon() const = 0;
    virtual Notifier *getNotifier() const = 0;
    virtual QSharedPointer<SettingsCore> getSettings() const = 0;
    virtual QSharedPointer<AccountList> getAccountList() const = 0;
    virtual void setAccountList(QSharedPointer<AccountList> data) = 0;
    virtual QSharedPointer<CallList> getCallList() const = 0;
    // For the calls themselves, over the call list above: the call identifier of its current call (empty without a
    // call list or a current call), and a new check of whether a meeting somebody else runs is live (nothing without
    // a call list). A context that returns a call list overrides both.
    virtual QString getCurrentCallId() const { return {}; }
    virtual void updateHaveNonAdminMeeting() {}
    virtual QSharedPointer<ChatList> getChatList() const = 0;
    // The conversation of the chat list above with this identifier (null without a chat list or such a
    // conversation). A context that returns a chat list overrides it.
    virtual QSharedPointer<ChatCore> findChat(const QString &identifier) const {
        Q_UNUSED(identifier)
        return {};
    }
    virtual ChatGui *getCurrentChat() const = 0;
    // The window that shows the current conversation (none: the main window).
    virtual QQuickWindow *getCurrentChatWindow() const { return nullptr; }
    virtual QSharedPointer<CallHistoryList> getCallHistoryList() const = 0;
    virtual void setCallHistoryList(QSharedPointer<CallHistoryList> data) = 0;
    virtual QSharedPointer<ConferenceInfoList> getConferenceInfoList() const = 0;
    virtual void setConferenceInfoList(QSharedPointer<ConferenceInfoList> data) = 0;
    virtual RemotePhonebookSync *getBlfPresence() const = 0;
    // Runs a command ("fetch-config=<URL>", ...) as one of the application's own command line.
    virtual void runCommand(const QString &command) = 0;

    // The application's announcements, delivered to the receiver's thread while it lives.
    virtual QMetaObject::Connection onCoreStartedChanged(QObject *receiver, std::function<void(bool)> slot) = 0;
    virtual QMetaObject::Connection onDefaultAccountChanged(QObject *receiver, std::function<void()> slot) = 0;
    // The calendar date changed (checked every minute).
    virtual QMetaObject::Connection onCurrentDateChanged(QObject *receiver, std::function<void()> slot) = 0;
};
