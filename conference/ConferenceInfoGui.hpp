#pragma once

#include "bridge/AbstractObject.hpp"
#include "conference/ConferenceInfoCore.hpp"

#include <QObject>
#include <QSharedPointer>

// The QML handle of a meeting record; declared without a record in QML, it holds a new meeting.
class ConferenceInfoGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ConferenceInfoCore *core READ getCore CONSTANT)

public:
    ConferenceInfoGui();
    explicit ConferenceInfoGui(QSharedPointer<ConferenceInfoCore> core);
    ~ConferenceInfoGui() override;
    ConferenceInfoCore *getCore() const;
    QSharedPointer<ConferenceInfoCore> getSharedCore() const;

private:
    QSharedPointer<ConferenceInfoCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
