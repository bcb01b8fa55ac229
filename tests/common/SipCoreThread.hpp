#pragma once
// The program's SIP core for a test, as the program runs it: CoreModel on a thread of its own (the SIP-core thread),
// with the settings model, started from the configuration file of a folder prepared by coretest::prepareFolder.

#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/call.hh"
#include "talvio/core.hh"

#include <QMetaObject>
#include <QSemaphore>
#include <QString>
#include <QTest>
#include <QThread>
#include <memory>

namespace coretest {

class SipCoreThread {
public:
    // Starts the thread and the core; false when the core did not start.
    bool start(const QString &configPath) {
        mThread.start();
        mModel = CoreModel::create(configPath, &mThread);
        bool started = false;
        run([&]() {
            started = mModel->start();
            SettingsModel::create();
        });
        return started;
    }

    // Holds the thread, as a busy SIP core would: what is posted to it waits until the hold is released (stop
    // releases it too).
    void hold(bool on) {
        if (on == (mHold != nullptr)) return;
        if (on) {
            mHold = std::make_shared<QSemaphore>();
            auto gate = mHold;
            QMetaObject::invokeMethod(
                    mModel.get(), [gate]() { gate->acquire(); }, Qt::QueuedConnection);
        } else {
            mHold->release();
            mHold.reset();
        }
    }
    bool held() const { return mHold != nullptr; }

    // Stops the core, then the thread.
    bool stop() {
        hold(false);
        if (mModel) run([this]() { mModel->stop(); });
        mModel.reset();
        mThread.quit();
        return mThread.wait(10000);
    }

    // Runs the function on the SIP-core thread and waits for it.
    template <class F> void run(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    // A call that rings on the core, once one does; null after the time.
    std::shared_ptr<talvio::Call> ringingCall(int timeoutMs = 8000) {
        std::shared_ptr<talvio::Call> call;
        (void)QTest::qWaitFor(
                [&]() {
                    run([&]() {
                        for (const auto &c : core()->getCalls())
                            if (c->getState() == talvio::Call::State::IncomingReceived) call = c;
                    });
                    return call != nullptr;
                },
                timeoutMs);
        return call;
    }

    std::shared_ptr<CoreModel> model() const { return mModel; }
    // The core, for use on the SIP-core thread only.
    std::shared_ptr<talvio::Core> core() const { return mModel ? mModel->getCore() : nullptr; }

private:
    QThread mThread;
    std::shared_ptr<CoreModel> mModel;
    std::shared_ptr<QSemaphore> mHold;
};

} // namespace coretest
