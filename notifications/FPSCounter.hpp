#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

class QQuickWindow;

// Counts the frames its window draws: while visible, each frame the window has drawn asks for the next one and is
// recorded, and `fps` follows the number of frames of the last second. Everything happens on the GUI thread: the
// window tells of a drawn frame on its render thread (frameSwapped), and the counter takes it up from there.
class FPSCounter : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(int fps READ fps NOTIFY fpsChanged)
public:
    explicit FPSCounter(QQuickItem *parent = nullptr);
    ~FPSCounter() override;

    Q_INVOKABLE int fps() const;

    // One frame at the given time (milliseconds since the epoch); a frame drawn passes the current time.
    void recordFrame(qint64 now);

Q_SIGNALS:
    void fpsChanged(int fps);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // GUI thread: the window has drawn a frame.
    void onFrameDrawn();
    void followWindow(QQuickWindow *window);

    int mCurrentFps = 0;
    int mLastCount = 0;
    QList<qint64> mTimes;
    QPointer<QQuickWindow> mWindow;
    QMetaObject::Connection mFrames;
};
