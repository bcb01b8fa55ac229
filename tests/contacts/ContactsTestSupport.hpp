#pragma once
// What the contacts tests share: a real SIP core run by CoreModel on a thread of its own, with the settings model.

#include "bridge/AppAccess.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <functional>
#include <memory>

namespace contactstest {

// The texts the user reads, in English: the program's translation installed for the test's life (false when it cannot
// be read).
inline bool readInEnglish(QObject *owner) {
    auto translator = new QTranslator(owner);
    if (!translator->load(QStringLiteral(":/data/languages/en.qm"))) return false;
    QCoreApplication::installTranslator(translator);
    return true;
}

// The application as the contacts services see it in these tests: the SIP core started, the settings given (none by
// default), and nothing else.
class StubAppContext : public EmptyAppContext {
public:
    QSharedPointer<SettingsCore> settings;
    QSharedPointer<SettingsCore> getSettings() const override { return settings; }
};

// The application's main window as the popups of the directories reach it: a window of the test whose
// showInformationPopup keeps the texts it shows, installed as the main window for as long as it lives; the threads
// that asked for the main window are kept too.
class PopupWindow {
public:
    bool open() {
        QQmlComponent component(&mEngine);
        component.setData(
                "import QtQuick\nWindow {\n    property var texts: []\n"
                "    function showInformationPopup(title, text, success) { texts = texts.concat([text]) }\n}\n",
                QUrl());
        mWindow.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!mWindow) return false;
        AppAccess access;
        access.mainWindow = [this]() {
            QMutexLocker locker(&mMutex);
            mReaders.insert(QThread::currentThread());
            return mWindow.get();
        };
        AppAccess::install(access);
        return true;
    }
    ~PopupWindow() { AppAccess::reset(); }
    QStringList texts() const { return mWindow->property("texts").toStringList(); }
    // The threads that read the main window.
    QSet<QThread *> readers() {
        QMutexLocker locker(&mMutex);
        return mReaders;
    }

private:
    QQmlEngine mEngine;
    std::unique_ptr<QQuickWindow> mWindow;
    QMutex mMutex;
    QSet<QThread *> mReaders;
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
    // Stops the SIP core and starts it anew from its files, then runs afterStart there once it has started; false when
    // it does not start.
    bool restart(const std::function<void()> &afterStart = {}) {
        bool started = false;
        run([&]() {
            mModel->stop();
            started = mModel->start();
            if (started && afterStart) afterStart();
        });
        return started;
    }
    const std::shared_ptr<CoreModel> &model() const { return mModel; }

private:
    QThread mThread;
    std::shared_ptr<CoreModel> mModel;
    std::shared_ptr<SettingsModel> mSettings;
};

} // namespace contactstest
