#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QObject>
#include <QString>
#include <memory>

namespace talvio {
class Friend;
} // namespace talvio

// The SIP-core-thread side of one contact: wraps one friend of the SIP core and reads its fields for the contact
// core on the GUI thread.
class FriendModel : public QObject, public AbstractObject {
    Q_OBJECT

public:
    // A friend without a name gets `name` when it is not empty. The full name is cached: the vCard's full name,
    // else the friend's name, else its organisation.
    explicit FriendModel(const std::shared_ptr<talvio::Friend> &contact, const QString &name = QString(),
                         QObject *parent = nullptr);
    ~FriendModel() override;

    // Empty once the model has no friend.
    std::shared_ptr<talvio::Friend> getFriend() const;

    // The cached full name; when empty, given name, a blank and family name of the vCard.
    QString getFullName() const;

    static TalvioEnums::Presence getPresence(const std::shared_ptr<talvio::Friend> &contact);
    // The presence note in the system locale's language; empty without presence or note in that language.
    static QString getPresenceNote(const std::shared_ptr<talvio::Friend> &contact);

private:
    std::shared_ptr<talvio::Friend> mMonitor;
    QString mFullName;

    DECLARE_ABSTRACT_OBJECT
};
