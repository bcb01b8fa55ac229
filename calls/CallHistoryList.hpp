#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

// The call history of the default account.
class CallHistoryList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<CallHistoryList> create();
    explicit CallHistoryList(QObject *parent = nullptr);
    ~CallHistoryList() override;

signals:
    void lUpdate(bool signalReset = false);
    void listAboutToBeReset();

    DECLARE_ABSTRACT_OBJECT
};
