#pragma once

#include <QObject>
#include <QVariant>

// A reply channel handed to a QML dialog: the dialog calls cb with its value.
class CallbackHelper : public QObject {
    Q_OBJECT
public:
    explicit CallbackHelper(QObject *parent = nullptr);

signals:
    void cb(QVariant arg);
};
