#ifndef EVENT_COUNT_NOTIFIER_H_
#define EVENT_COUNT_NOTIFIER_H_

#include "notifications/AbstractEventCountNotifier.hpp"

#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <functional>

namespace platform {
class TrayIcon;
}

// The unread badge on the tray icon: the count (at most 99) in a disc over the brand icon, in the colours of the
// style's theme. It blinks every second, unless the core has started and the "systray_notification_blink" setting
// is off; a count of 0 shows the plain icon.
class EventCountNotifier : public AbstractEventCountNotifier {
public:
    static constexpr int IconSize = 256;
    static constexpr int BlinkIntervalMs = 1000;

    explicit EventCountNotifier(QObject *parent = nullptr);
    ~EventCountNotifier() override;

    // GUI thread.
    void notifyEventCount(int n) override;
    void update();

    // The tray icon drawn on (the application's by default).
    void setTrayIconProvider(std::function<platform::TrayIcon *()> provider);
    bool isBlinking() const;
    QPixmap getPlainIcon() const;
    QPixmap getOverlayIcon() const;

    // The brand icon with the badge for a count already clamped to 0..99.
    static QPixmap drawBadge(const QPixmap &plain, int n, const QColor &disc, const QColor &text);

    QString getClassName() const override;

private:
    platform::TrayIcon *trayIcon() const;

    QPixmap *mPlainIcon = nullptr;
    QPixmap *mOverlayIcon = nullptr;
    QTimer *mBlinkTimer = nullptr;
    bool mDisplayCounter = false;
    std::function<platform::TrayIcon *()> mTrayIconProvider;
};

#endif
