#include "contacts/CarddavGui.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>
#include <condition_variable>
#include <mutex>

DEFINE_ABSTRACT_OBJECT(CarddavGui)

namespace {
// Runs the function on the context's thread and waits: at most timeoutMs for it to start (then it is skipped for
// good), and for its end once it started. False when it did not run.
bool runOnThreadAndWait(QObject *context, std::function<void()> function, int timeoutMs) {
    if (!context || !context->thread() || !context->thread()->isRunning()) return false;
    if (context->thread() == QThread::currentThread()) {
        function();
        return true;
    }
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false, cancelled = false, done = false;
    };
    auto state = std::make_shared<State>();
    const bool posted = QMetaObject::invokeMethod(context, [state, function]() {
        {
            std::lock_guard lock(state->mutex);
            if (state->cancelled) return;
            state->started = true;
        }
        function();
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->changed.notify_all();
    });
    if (!posted) return false;
    std::unique_lock lock(state->mutex);
    if (!state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->done; }) &&
        !state->started) {
        state->cancelled = true;
        return false;
    }
    state->changed.wait(lock, [&] { return state->done; });
    return true;
}
} // namespace

CarddavGui::CarddavGui(QObject *parent) : QObject(parent) {
    Thread::mustBeInMainThread(sFunctionName);
    auto model = CoreModel::getInstance();
    const bool made = runOnThreadAndWait(
            model.get(),
            [this]() {
                Thread::mustBeInTalvioThread(sFunctionName);
                mCore = CarddavCore::create(nullptr);
            },
            5000);
    if (!made)
        qWarning().noquote() << log().arg("The address book could not be prepared: the SIP core is busy or stopped");
}

CarddavGui::CarddavGui(QSharedPointer<CarddavCore> core) : QObject(nullptr), mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

CarddavGui::~CarddavGui() { Thread::mustBeInMainThread("~" + getClassName()); }
