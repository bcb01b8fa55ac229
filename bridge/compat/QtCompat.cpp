/*
 * Sends accessibility announcements with the event that the Qt version offers, and filters one
 * font warning out of the program's messages. The filter sits in front of the handler it
 * displaced, which it keeps in an atomic because Qt may call a message handler from any thread.
 */
#include "bridge/compat/QtCompat.hpp"

#include <QAccessibleEvent>
#include <QLoggingCategory>
#include <atomic>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

void announceAccessibility(QObject *object, const QString &text, bool assertive) {
    if (!object || text.isEmpty() || !QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(object, text);
    event.setPoliteness(assertive ? QAccessible::AnnouncementPoliteness::Assertive
                                  : QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    // No announcement event before 6.8: the nearest older events make the assistive technology read the
    // object again (its accessible name/description carries what QML bound to it).
    QAccessibleEvent event(object, assertive ? QAccessible::Alert : QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
#endif
}

namespace {
Q_LOGGING_CATEGORY(fontMatching, "qt.text.font.match")

std::atomic<QtMessageHandler> gHandlerAfterFontFilter{nullptr};

void fontFallbackFilter(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    // Built once, as this function runs for every message.
    static const QString probe = QStringLiteral("OpenType support missing for ");
    if (type == QtWarningMsg && message.trimmed().startsWith(probe)) {
        qCDebug(fontMatching).noquote() << message.trimmed();
        return;
    }
    if (const QtMessageHandler next = gHandlerAfterFontFilter.load()) next(type, context, message);
}
} // namespace

void QtCompat::installFontFallbackFilter() {
    const QtMessageHandler previous = qInstallMessageHandler(fontFallbackFilter);
    // With the filter already in front, qInstallMessageHandler returns the filter itself; stored
    // as the next handler, it would call itself without end.
    if (previous != fontFallbackFilter) gHandlerAfterFontFilter.store(previous);
}
