#include "notifications/FPSCounter.hpp"

#include <QDateTime>

FPSCounter::FPSCounter(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setFlag(QQuickItem::ItemHasContents);
    // Showing the counter again restarts the paint loop that hiding it stopped.
    connect(this, &QQuickItem::visibleChanged, this, [this]() { update(); });
}

FPSCounter::~FPSCounter() = default;

int FPSCounter::fps() const { return mCurrentFps; }

void FPSCounter::paint(QPainter *) {
    if (!isVisible()) return;
    recordFrame(QDateTime::currentMSecsSinceEpoch());
    update();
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
