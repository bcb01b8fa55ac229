#pragma once

#include "bridge/AbstractObject.hpp"
#include "media/RecorderCore.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of a voice recorder: made from QML with a new recorder, or around an existing core.
class RecorderGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(RecorderCore *core READ getCore CONSTANT)

public:
    RecorderGui(QObject *parent = nullptr);
    explicit RecorderGui(QSharedPointer<RecorderCore> core);
    ~RecorderGui() override;
    RecorderCore *getCore() const { return mCore.get(); }

    QSharedPointer<RecorderCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
