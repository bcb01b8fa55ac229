#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>
#include <QString>

class ChatCore;

// The conversations of the default account.
class ChatList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<ChatList> create();
    explicit ChatList(QObject *parent = nullptr);
    ~ChatList() override;

    // The conversation of the list with that identifier; null when the list has none. GUI thread, or any thread
    // while the list is not changed meanwhile.
    QSharedPointer<ChatCore> findChatByIdentifier(const QString &identifier) const;

    // Reads the conversations of the default account again (on the SIP-core thread); the objects of conversations
    // already listed are kept.
    void reload();

signals:
    void lUpdate();
    void filterChanged(QString filter);
    void chatUpdated();

    DECLARE_ABSTRACT_OBJECT
};
