#pragma once

#include "bridge/AbstractObject.hpp"
#include "contacts/FriendCore.hpp"

#include <QObject>
#include <QSharedPointer>

// The handle through which QML holds one contact: its core, shared with other handles.
class FriendGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(FriendCore *core READ getCore CONSTANT)
    Q_PROPERTY(bool isStored READ getIsStored NOTIFY isStoredChanged)

public:
    // Made by QML: a new empty contact.
    FriendGui(QObject *parent = nullptr);
    // Wraps an existing core; owned by the QML engine once handed over. Made on the SIP-core thread, it moves to
    // the GUI thread.
    FriendGui(QSharedPointer<FriendCore> core);
    ~FriendGui() override;

    FriendCore *getCore() const { return mCore.get(); }
    bool getIsStored() const { return mCore && mCore->getIsStored(); }

    QSharedPointer<FriendCore> mCore;

Q_SIGNALS:
    void isStoredChanged();

private:
    DECLARE_ABSTRACT_OBJECT
};
