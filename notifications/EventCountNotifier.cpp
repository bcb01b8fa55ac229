/*
 * Draws the unread count over the program's icon and shows it in the tray, still or blinking. The
 * plain icon is rendered once; notifyEventCount redraws the overlay for a positive count, then
 * update puts one of the two in the tray and flips the flag that picks the next. The timer repeats
 * update while the badge blinks.
 */
#include "notifications/EventCountNotifier.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"
#include "platform/TrayIcon.hpp"
#include "utils/Utils.hpp"

#include <QPainter>
#include <QSvgRenderer>

namespace {
// A colour of the style's theme; the default theme's when the style cannot be read.
QColor badgeColor(const char *name, const char *fallback) {
    const QColor color = Utils::getDefaultStyleColor(QString::fromLatin1(name));
    return color.isValid() ? color : QColor(QString::fromLatin1(fallback));
}
} // namespace

QString EventCountNotifier::getClassName() const { return QStringLiteral("EventCountNotifier"); }

EventCountNotifier::EventCountNotifier(QObject *parent) : AbstractEventCountNotifier(parent) {
    QSvgRenderer renderer(QStringLiteral(":/data/image/brand-icon.svg"));
    if (!renderer.isValid()) qFatal("Invalid SVG Image.");
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    mPlainIcon = new QPixmap(pixmap);
    mOverlayIcon = new QPixmap();

    mBlinkTimer = new QTimer(this);
    mBlinkTimer->setInterval(BlinkIntervalMs);
    connect(mBlinkTimer, &QTimer::timeout, this, [this]() { update(); });
}

EventCountNotifier::~EventCountNotifier() {
    delete mPlainIcon;
    delete mOverlayIcon;
}

QPixmap EventCountNotifier::drawBadge(const QPixmap &plain, int n, const QColor &disc, const QColor &text) {
    // Painting detaches this copy, so the plain icon stays unmarked for the next count.
    QPixmap overlay = plain;
    QPainter painter(&overlay);
    painter.setBrush(disc);
    painter.drawEllipse(QPointF(overlay.width() / 2, overlay.height() / 2), 100.0, 100.0);
    QFont font = painter.font();
    font.setPixelSize(144);
    painter.setFont(font);
    painter.setPen(QPen(text));
    painter.drawText(QRect(0, 0, overlay.width(), overlay.height()), Qt::AlignCenter, QString::number(n));
    return overlay;
}

void EventCountNotifier::setTrayIconProvider(std::function<platform::TrayIcon *()> provider) {
    mTrayIconProvider = std::move(provider);
}

platform::TrayIcon *EventCountNotifier::trayIcon() const {
    if (mTrayIconProvider) return mTrayIconProvider();
    AppContext *app = AppContext::get();
    return app ? app->getSystemTrayIcon() : nullptr;
}

bool EventCountNotifier::isBlinking() const { return mBlinkTimer->isActive(); }

QPixmap EventCountNotifier::getPlainIcon() const { return *mPlainIcon; }

QPixmap EventCountNotifier::getOverlayIcon() const { return *mOverlayIcon; }

void EventCountNotifier::notifyEventCount(int n) {
    Thread::mustBeInMainThread(sFunctionName);
    // Keeps the number to two digits: 120 is drawn as 99, while 0 or less takes the badge off
    // below.
    n = qMin(n, 99);
    platform::TrayIcon *tray = trayIcon();
    if (!tray) return;
    if (n <= 0) {
        mBlinkTimer->stop();
        tray->setIcon(QIcon(*mPlainIcon));
        return;
    }
    *mOverlayIcon =
            drawBadge(*mPlainIcon, n, badgeColor("main1_100", "#F2F2F2"), badgeColor("main1_500_main", "#000000"));
    // Stopping first ends a blink that is no longer wanted; a restart gives the new badge a full
    // interval.
    mBlinkTimer->stop();
    if (getBlink()) mBlinkTimer->start();
    // Set before update so that the badge shows at once: update draws the overlay and flips the
    // flag to false, then the first tick shows the plain icon and flips it back. Without blinking
    // no tick follows and the badge stays.
    mDisplayCounter = true;
    update();
}

void EventCountNotifier::update() {
    Thread::mustBeInMainThread(sFunctionName);
    if (platform::TrayIcon *tray = trayIcon()) tray->setIcon(QIcon(mDisplayCounter ? *mOverlayIcon : *mPlainIcon));
    mDisplayCounter = !mDisplayCounter;
}
