#include "bridge/GradualRelease.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {
// One per thread that releases, owned by the application object (its thread) or by the thread's end.
class GradualRelease : public QObject {
public:
    GradualRelease() {
        mTimer.setSingleShot(true);
        mTimer.setInterval(0);
        connect(&mTimer, &QTimer::timeout, this, &GradualRelease::releaseSlice);
    }
    void add(QList<QSharedPointer<QObject>> references) {
        mPending.append(std::move(references));
        if (!mTimer.isActive()) mTimer.start();
    }

private:
    void releaseSlice() {
        const qsizetype count = std::min<qsizetype>(GradualReleaseSlice, mPending.size());
        // Taken out first: a release may come back here with more.
        QList<QSharedPointer<QObject>> slice(mPending.begin(), mPending.begin() + count);
        mPending.remove(0, count);
        slice.clear();
        if (!mPending.isEmpty()) mTimer.start();
    }
    QList<QSharedPointer<QObject>> mPending;
    QTimer mTimer;
};

GradualRelease *releaserOfThisThread() {
    static thread_local QPointer<GradualRelease> releaser;
    if (!releaser) {
        releaser = new GradualRelease();
        auto app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            releaser->setParent(app);
        else
            QObject::connect(QThread::currentThread(), &QThread::finished, releaser.data(), &QObject::deleteLater);
    }
    return releaser;
}
} // namespace

void releaseGradually(QList<QSharedPointer<QObject>> references) {
    if (references.isEmpty()) return;
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) return; // let go here, at once
    releaserOfThisThread()->add(std::move(references));
}
