#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

class CoreModel;

// The codecs QML can list, in this order: the SIP core's audio codecs, its video codecs, the codecs that can be
// downloaded as long as the SIP core offers no video codec of their MIME type, and its text codecs. Built on the
// SIP-core thread at creation, on request (lUpdate) and after every successful configuration; building it loads no
// codec library.
class PayloadTypeList : public ListProxy, public AbstractObject {
    Q_OBJECT
public:
    static QSharedPointer<PayloadTypeList> create();
    explicit PayloadTypeList(QObject *parent = nullptr);
    ~PayloadTypeList() override;
    void setSelf(QSharedPointer<PayloadTypeList> me);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void lUpdate();

private:
    void build(QWeakPointer<SafeConnection<PayloadTypeList, CoreModel>> connection); // SIP-core thread

    QSharedPointer<SafeConnection<PayloadTypeList, CoreModel>> mModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
