#pragma once

#include "bridge/AbstractObject.hpp"
#include "media/RecorderCore.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of a voice recorder: made from QML with a recorder of its own (whose errors, state and readiness it
// relays), or around an existing core.
class RecorderGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(RecorderCore *core READ getCore CONSTANT)

public:
    RecorderGui(QObject *parent = nullptr);
    explicit RecorderGui(QSharedPointer<RecorderCore> core);
    ~RecorderGui() override;
    RecorderCore *getCore() const { return mCore.get(); }

    QSharedPointer<RecorderCore> mCore;

Q_SIGNALS:
    void errorChanged(QString error);
    void ready();
    void stateChanged(TalvioEnums::RecorderState state);

    DECLARE_ABSTRACT_OBJECT
};
