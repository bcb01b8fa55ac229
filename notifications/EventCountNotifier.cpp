#include "notifications/EventCountNotifier.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"

#include <QPainter>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace {
// Badge colours of the default theme ("main1_100" disc, "main1_500_main" number).
const QColor DiscColor(QStringLiteral("#F2F2F2"));
const QColor NumberColor(QStringLiteral("#000000"));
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

void EventCountNotifier::notifyEventCount(int n) {
    Thread::mustBeInMainThread(sFunctionName);
    n = qMin(n, 99);
    AppContext *app = AppContext::get();
    QSystemTrayIcon *trayIcon = app ? app->getSystemTrayIcon() : nullptr;
    if (!trayIcon) return;
    if (n <= 0) {
        mBlinkTimer->stop();
        trayIcon->setIcon(QIcon(*mPlainIcon));
        return;
    }
    *mOverlayIcon = drawBadge(*mPlainIcon, n, DiscColor, NumberColor);
    mBlinkTimer->stop();
    // The blink setting is not read yet: the badge blinks, as it does by default.
    mBlinkTimer->start();
    mDisplayCounter = true;
    update();
}

void EventCountNotifier::update() {
    Thread::mustBeInMainThread(sFunctionName);
    AppContext *app = AppContext::get();
    if (QSystemTrayIcon *trayIcon = app ? app->getSystemTrayIcon() : nullptr)
        trayIcon->setIcon(QIcon(mDisplayCounter ? *mOverlayIcon : *mPlainIcon));
    mDisplayCounter = !mDisplayCounter;
}
