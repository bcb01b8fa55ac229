#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

class CallHistoryCore;
class CoreModel;

// The call history of the default account, newest first once sorted by its proxy. Reloaded whole from the SIP core
// whenever a call of the default account is logged or the default account changes.
class CallHistoryList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<CallHistoryList> create();
    explicit CallHistoryList(QObject *parent = nullptr);
    ~CallHistoryList() override;
    void setSelf(QSharedPointer<CallHistoryList> me);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Removes every entry, then clears the default account's history in the SIP core.
    void removeAllEntries();
    // Removes the entries whose address is the given one as `same` tells, then the SIP core's logs with that address.
    void removeEntriesWithAddress(const QString &address, bool (*same)(const QString &, const QString &));
    // The entry's row goes when the entry is removed.
    void trackRemoval(const QSharedPointer<CallHistoryCore> &entry);

signals:
    void lUpdate(bool signalReset = true);
    void lRemoveEntriesForAddress(QString address);
    void lRemoveAllEntries();
    void listAboutToBeReset();

private:
    QSharedPointer<SafeConnection<CallHistoryList, CoreModel>> mModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
