#include "utils/AccessibilityHelper.hpp"

#include "bridge/compat/QtCompat.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(AccessibilityHelper)

void AccessibilityHelper::announceMessage(const QString &message, QObject *context, bool assertive) {
    // Accessibility events belong to the GUI thread: an announcement asked from another thread (the SIP-core
    // thread's sign-in outcome) is made there.
    auto app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QPointer<QObject> guard(context);
        const bool hadContext = context != nullptr;
        QMetaObject::invokeMethod(app, [message, guard, hadContext, assertive]() {
            if (hadContext && !guard) return;
            announceMessage(message, guard.data(), assertive);
        });
        return;
    }
    QObject *target = context ? context : static_cast<QObject *>(Utils::getMainWindow());
    if (!target) return;
    announceAccessibility(target, message, assertive);
}
