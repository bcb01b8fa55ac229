#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>

class CoreModel;

// The codecs QML can list. The SIP core's own payload types have no codec core yet, so the rows are the codecs
// that can be downloaded, each as long as the SIP core offers no video codec of its MIME type. Rebuilt on the
// SIP-core thread at creation, on request and after every successful configuration.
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
    QSharedPointer<SafeConnection<PayloadTypeList, CoreModel>> mModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
