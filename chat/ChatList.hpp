#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

// The conversations of the default account.
class ChatList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<ChatList> create();
    explicit ChatList(QObject *parent = nullptr);
    ~ChatList() override;

signals:
    void lUpdate();
    void filterChanged(QString filter);
    void chatUpdated();

    DECLARE_ABSTRACT_OBJECT
};
