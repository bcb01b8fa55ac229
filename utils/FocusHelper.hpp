/*
 * Links FocusHelper to FocusHelperAttached for QML: the engine asks for a helper per object that
 * uses the attached properties, and that object is passed as its parent.
 */
#pragma once

#include "utils/FocusHelperAttached.hpp"

#include <QObject>
#include <QtQml/qqml.h>

// Provides the attached properties FocusHelper.keyboardFocus and FocusHelper.otherFocus.
class FocusHelper : public QObject {
    Q_OBJECT
    QML_ATTACHED(FocusHelperAttached)
public:
    explicit FocusHelper(QObject *parent = nullptr) : QObject(parent) {}

    static FocusHelperAttached *qmlAttachedProperties(QObject *object) { return new FocusHelperAttached(object); }
};
