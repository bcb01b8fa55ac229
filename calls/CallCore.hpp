#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QObject>
#include <QSharedPointer>
#include <memory>

class CallModel;
namespace talvio {
class Call;
}

// One call of the SIP core as the user interface sees it (GUI thread).
class CallCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(TalvioEnums::CallDir dir READ getDir CONSTANT)

public:
    explicit CallCore(TalvioEnums::CallDir dir = TalvioEnums::CallDir::Outgoing, QObject *parent = nullptr);
    ~CallCore() override;

    TalvioEnums::CallDir getDir() const;

    // SIP-core thread: a core for the call with its model (registered as the call's listener), handed to the GUI
    // thread. Null for a null call.
    static QSharedPointer<CallCore> create(const std::shared_ptr<talvio::Call> &call);
    // The call's model (a SIP-core-thread object); empty for a core made without a call.
    std::shared_ptr<CallModel> getModel() const;

private:
    TalvioEnums::CallDir mDir;
    std::shared_ptr<CallModel> mCallModel;

    DECLARE_ABSTRACT_OBJECT
};
