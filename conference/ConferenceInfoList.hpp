#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

// The scheduled meetings of the default account.
class ConferenceInfoList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<ConferenceInfoList> create();
    explicit ConferenceInfoList(QObject *parent = nullptr);
    ~ConferenceInfoList() override;

    using ListProxy::resetData;
    // Empties the list (while the SIP core is stopped or restarted).
    void resetData() override;

    bool getAccountConnected() const;
    void setAccountConnected(bool connected);

signals:
    void lUpdate();
    void accountConnectedChanged(bool connected);

private:
    bool mAccountConnected = false;

    DECLARE_ABSTRACT_OBJECT
};
