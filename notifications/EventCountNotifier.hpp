#ifndef EVENT_COUNT_NOTIFIER_H_
#define EVENT_COUNT_NOTIFIER_H_

#include "notifications/AbstractEventCountNotifier.hpp"

#include <QColor>
#include <QPixmap>
#include <QTimer>

// The unread badge on the tray icon: the count (at most 99) in a disc over the brand icon, blinking every second.
class EventCountNotifier : public AbstractEventCountNotifier {
public:
    static constexpr int IconSize = 256;
    static constexpr int BlinkIntervalMs = 1000;

    explicit EventCountNotifier(QObject *parent = nullptr);
    ~EventCountNotifier() override;

    // GUI thread.
    void notifyEventCount(int n) override;
    void update();

    // The brand icon with the badge for a count already clamped to 0..99.
    static QPixmap drawBadge(const QPixmap &plain, int n, const QColor &disc, const QColor &text);

    QString getClassName() const override;

private:
    QPixmap *mPlainIcon = nullptr;
    QPixmap *mOverlayIcon = nullptr;
    QTimer *mBlinkTimer = nullptr;
    bool mDisplayCounter = false;
};

#endif
