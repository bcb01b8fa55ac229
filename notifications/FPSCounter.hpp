#pragma once

#include <QList>
#include <QQuickPaintedItem>

// Counts the frames the window renders: while visible, every paint schedules the next one and records its time,
// and `fps` follows the number of paints of the last second.
class FPSCounter : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(int fps READ fps NOTIFY fpsChanged)
public:
    explicit FPSCounter(QQuickItem *parent = nullptr);
    ~FPSCounter() override;

    Q_INVOKABLE int fps() const;
    void paint(QPainter *painter) override;

    // One frame at the given time (milliseconds since the epoch); paint() passes the current time.
    void recordFrame(qint64 now);

Q_SIGNALS:
    void fpsChanged(int fps);

private:
    int mCurrentFps = 0;
    int mLastCount = 0;
    QList<qint64> mTimes;
};
