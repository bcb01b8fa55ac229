#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QObject>
#include <QSharedPointer>

// One call of the SIP core as the user interface sees it (GUI thread).
class CallCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(TalvioEnums::CallDir dir READ getDir CONSTANT)

public:
    explicit CallCore(TalvioEnums::CallDir dir = TalvioEnums::CallDir::Outgoing, QObject *parent = nullptr);
    ~CallCore() override;

    TalvioEnums::CallDir getDir() const;

private:
    TalvioEnums::CallDir mDir;

    DECLARE_ABSTRACT_OBJECT
};
