#include "notifications/FPSCounter.hpp"

#include <QDateTime>
#include <QQuickWindow>

FPSCounter::FPSCounter(QQuickItem *parent) : QQuickItem(parent) {
    // Showing the counter again restarts the frames that hiding it stopped.
    connect(this, &QQuickItem::visibleChanged, this, [this]() { followWindow(mWindow); });
    // Made in its window's scene already (a parent item given): the scene's change came before this class was made.
    if (window()) followWindow(window());
}

FPSCounter::~FPSCounter() { disconnect(mFrames); }

int FPSCounter::fps() const { return mCurrentFps; }

void FPSCounter::itemChange(ItemChange change, const ItemChangeData &value) {
    if (change == ItemSceneChange) followWindow(value.window);
    QQuickItem::itemChange(change, value);
}

void FPSCounter::followWindow(QQuickWindow *window) {
    disconnect(mFrames);
    mFrames = {};
    mWindow = window;
    // A hidden counter leaves the window alone.
    if (!window || !isVisible()) return;
    // Emitted on the render thread of a threaded render loop: queued to this item, on the GUI thread, where the
    // counter, its signal and the window's update are used.
    mFrames = connect(window, &QQuickWindow::frameSwapped, this, &FPSCounter::onFrameDrawn, Qt::QueuedConnection);
    window->update();
}

void FPSCounter::onFrameDrawn() {
    if (!isVisible() || !mWindow) return;
    recordFrame(QDateTime::currentMSecsSinceEpoch());
    mWindow->update();
}

void FPSCounter::recordFrame(qint64 now) {
    mTimes.append(now);
    while (!mTimes.isEmpty() && mTimes.first() < now - 1000)
        mTimes.removeFirst();
    const int count = static_cast<int>(mTimes.size());
    mCurrentFps = (count + mLastCount) / 2;
    if (count != mLastCount) Q_EMIT fpsChanged(mCurrentFps);
    mLastCount = count;
}
