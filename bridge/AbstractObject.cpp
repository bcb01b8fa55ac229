#include "bridge/AbstractObject.hpp"

QString AbstractObject::log() const {
    // Filled in a single pass, so a class name holding "%2" cannot disturb the placeholder.
    return QStringLiteral("[%1]: %2").arg(getClassName(), QStringLiteral("%1"));
}
