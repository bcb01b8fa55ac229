#pragma once
// What the contacts tests share: a real SIP core run by CoreModel on a thread of its own, with the settings model.

#include "bridge/AppContext.hpp"
#include "common/CoreModelFixture.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace contactstest {

// The application as the contacts services see it in these tests: the SIP core started, the settings given (none by
// default), and nothing else.
class StubAppContext : public AppContext {
public:
    QSharedPointer<SettingsCore> settings;
    bool getCoreStarted() const override { return true; }
    QLocale getLocale() const override { return {}; }
    QQmlApplicationEngine *getEngine() const override { return nullptr; }
    QQuickWindow *getMainWindow() const override { return nullptr; }
    QQuickWindow *getCallsWindow() const override { return nullptr; }
    QQuickWindow *getOrCreateCallsWindow(QVariant) override { return nullptr; }
    void closeCallsWindow() override {}
    QSystemTrayIcon *getSystemTrayIcon() const override { return nullptr; }
    Notifier *getNotifier() const override { return nullptr; }
    QSharedPointer<SettingsCore> getSettings() const override { return settings; }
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
    QMetaObject::Connection onCoreStartedChanged(QObject *, std::function<void(bool)>) override { return {}; }
    QMetaObject::Connection onDefaultAccountChanged(QObject *, std::function<void()>) override { return {}; }
    QMetaObject::Connection onCurrentDateChanged(QObject *, std::function<void()>) override { return {}; }
};

class SipCoreThread {
public:
    // Starts the core on the loopback interface with its files in dir, the extra configuration sections added;
    // false when it does not start.
    bool start(const QTemporaryDir &dir, const QByteArray &extraConfiguration = {}) {
        if (!coretest::prepareFolder(dir, coretest::LoopbackSip + extraConfiguration)) return false;
        mThread.start();
        mModel = CoreModel::create(dir.filePath("talviorc"), &mThread);
        bool started = false;
        run([&]() {
            started = mModel->start();
            mSettings = SettingsModel::create();
        });
        return started;
    }
    // Stops the core and its thread; false when the thread does not end.
    bool stop() {
        run([this]() {
            mSettings.reset();
            mModel->stop();
        });
        mModel.reset();
        mThread.quit();
        return mThread.wait(10000);
    }
    // Runs the function on the SIP-core thread and waits for it.
    template <class F> void run(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }
    const std::shared_ptr<CoreModel> &model() const { return mModel; }

private:
    QThread mThread;
    std::shared_ptr<CoreModel> mModel;
    std::shared_ptr<SettingsModel> mSettings;
};

} // namespace contactstest
