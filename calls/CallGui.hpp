#pragma once

#include "bridge/AbstractObject.hpp"
#include "calls/CallCore.hpp"
#include "conference/ConferenceCore.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of one call: shares the ownership of its CallCore.
// The program's windows and lists hand the pages the call's one shared handle (of()): C++ owns it, so that the script
// engine never collects it under a page or a window that still shows the call, and it lives for as long as one of its
// holders keeps it (the call list while the call is listed, a window while it shows the call); then it is deleted, and
// a page that still refers to it reads no call. A handle made with new is a script's own (the engine collects it).
class CallGui : public QObject, public AbstractObject, public ConferenceHolder {
    Q_OBJECT
    Q_PROPERTY(CallCore *core READ getCore CONSTANT)

public:
    explicit CallGui(QSharedPointer<CallCore> core);
    ~CallGui() override;
    // The call's shared handle, the one held already or a new one (GUI thread); null without a call.
    static QSharedPointer<CallGui> of(const QSharedPointer<CallCore> &core);

    CallCore *getCore() const;
    QSharedPointer<ConferenceCore> getConferenceCore() const override;

    QSharedPointer<CallCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
