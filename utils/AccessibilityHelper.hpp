#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QString>

// Announces short texts to assistive technology (QML singleton "AccessibilityHelperCpp").
class AccessibilityHelper : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit AccessibilityHelper(QObject *parent = nullptr) : QObject(parent) {}

    // GUI thread. A null context stands for the main window; without one nothing is sent.
    Q_INVOKABLE static void announceMessage(const QString &message, QObject *context = nullptr, bool assertive = false);

    DECLARE_ABSTRACT_OBJECT
};
