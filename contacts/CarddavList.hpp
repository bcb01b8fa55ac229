#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

class CarddavCore;
class CoreModel;

// The CardDAV address books of the SIP core, one CarddavCore per CardDAV friend list; every refresh (lUpdate, and
// the removal of any friend list) reads them all again on the SIP-core thread and replaces the rows at once.
class CarddavList : public ListProxy, public AbstractObject {
    Q_OBJECT
public:
    static QSharedPointer<CarddavList> create();
    explicit CarddavList(QObject *parent = nullptr);
    ~CarddavList() override;
    void setSelf(QSharedPointer<CarddavList> me);

    // Removes every address book from the SIP core and empties the rows.
    void removeAllEntries();
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void lUpdate();

private:
    QSharedPointer<SafeConnection<CarddavList, CoreModel>> mModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
