#include "utils/AccessibilityHelper.hpp"

#include "bridge/compat/QtCompat.hpp"
#include "utils/Utils.hpp"

DEFINE_ABSTRACT_OBJECT(AccessibilityHelper)

void AccessibilityHelper::announceMessage(const QString &message, QObject *context, bool assertive) {
    QObject *target = context ? context : static_cast<QObject *>(Utils::getMainWindow());
    if (!target) return;
    announceAccessibility(target, message, assertive);
}
