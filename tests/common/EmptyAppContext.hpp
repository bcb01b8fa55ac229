/*
 * Stands in for AppContext without holding any state: getters give fixed answers, setters and
 * commands drop their arguments, and subscriptions connect nothing. A list handed to a setter is
 * therefore not returned by its getter, so a test that needs the pair to agree overrides both.
 */
#pragma once

#include "bridge/AppContext.hpp"

// The application as code under test sees it when a test acts as one: the SIP core is started and nothing else is
// there. A test overrides what its code reads.
class EmptyAppContext : public AppContext {
public:
    bool getCoreStarted() const override { return true; }
    // A default-constructed QLocale takes the process's default locale, so text formatted with it
    // can differ between machines unless the test calls QLocale::setDefault or overrides this.
    QLocale getLocale() const override { return {}; }
    QQmlApplicationEngine *getEngine() const override { return nullptr; }
    QQuickWindow *getMainWindow() const override { return nullptr; }
    QQuickWindow *getCallsWindow() const override { return nullptr; }
    // Null here too, although the name promises a window: code under test that uses the result
    // needs an override.
    QQuickWindow *getOrCreateCallsWindow(QVariant) override { return nullptr; }
    void closeCallsWindow() override {}
    platform::TrayIcon *getSystemTrayIcon() const override { return nullptr; }
    Notifier *getNotifier() const override { return nullptr; }
    QSharedPointer<SettingsCore> getSettings() const override { return nullptr; }
    QSharedPointer<AccountList> getAccountList() const override { return nullptr; }
    void setAccountList(QSharedPointer<AccountList>) override {}
    QSharedPointer<CallList> getCallList() const override { return nullptr; }
    QSharedPointer<ChatList> getChatList() const override { return nullptr; }
    ChatGui *getCurrentChat() const override { return nullptr; }
    QSharedPointer<CallHistoryList> getCallHistoryList() const override { return nullptr; }
    void setCallHistoryList(QSharedPointer<CallHistoryList>) override {}
    QSharedPointer<ConferenceInfoList> getConferenceInfoList() const override { return nullptr; }
    void setConferenceInfoList(QSharedPointer<ConferenceInfoList>) override {}
    RemotePhonebookSync *getBlfPresence() const override { return nullptr; }
    void runCommand(const QString &) override {}
    // The callback is dropped and never runs, so code that waits for it instead of reading
    // getCoreStarted() sees no start. The returned connection is invalid and tests false.
    QMetaObject::Connection onCoreStartedChanged(QObject *, std::function<void(bool)>) override { return {}; }
    QMetaObject::Connection onDefaultAccountChanged(QObject *, std::function<void()>) override { return {}; }
    QMetaObject::Connection onCurrentDateChanged(QObject *, std::function<void()>) override { return {}; }
};
