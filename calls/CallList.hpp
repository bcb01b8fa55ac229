#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"
#include "calls/CallCore.hpp"

#include <QSharedPointer>

// The calls that the SIP core currently holds, one CallCore per call.
class CallList : public ListProxy, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(bool haveCall READ getHaveCall NOTIFY haveCallChanged)

public:
    static QSharedPointer<CallList> create();
    explicit CallList(QObject *parent = nullptr);
    ~CallList() override;

    QSharedPointer<CallCore> getCurrentCallCore() const;
    void setCurrentCallCore(QSharedPointer<CallCore> call);

    bool getHaveCall() const;
    void setHaveCall(bool haveCall);

    // Reads the SIP core's calls again (on the SIP-core thread); the objects of calls already listed are kept.
    void reload();

signals:
    void lUpdate();
    void currentCallChanged();
    void haveCallChanged();

private:
    QSharedPointer<CallCore> mCurrentCall;
    bool mHaveCall = false;

    DECLARE_ABSTRACT_OBJECT
};
