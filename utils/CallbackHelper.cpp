#include "utils/CallbackHelper.hpp"

#include <QJSEngine>

CallbackHelper::CallbackHelper(QObject *parent) : QObject(parent) {
    // The QML dialog that receives it may destroy it.
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
}
