#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>

class PayloadTypeList;

// The codecs of exactly one family in exactly one download state, as its filterType names them (Audio, Video or
// Text combined with Downloadable or NotDownloadable); any other filter value shows nothing. A downloadable codec
// whose download the settings do not allow (no digest of its archive) is never shown: the page and the main window's
// proposal offer no download that is bound to fail.
class PayloadTypeProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
public:
    enum PayloadTypeProxyFiltering {
        All = 0,
        Audio = 2,
        Video = 4,
        Text = 8,
        Downloadable = 16,
        NotDownloadable = 32,
    };
    Q_ENUM(PayloadTypeProxyFiltering)

    class SortFilterList : public SortFilterProxy {
    public:
        explicit SortFilterList(QAbstractItemModel *list);
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit PayloadTypeProxy(QObject *parent = nullptr);
    ~PayloadTypeProxy() override;

    Q_INVOKABLE void reload();

private:
    QSharedPointer<PayloadTypeList> mList;

    DECLARE_ABSTRACT_OBJECT
};
