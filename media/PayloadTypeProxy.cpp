/*
 * Presents a codec list of its own, filtered and sorted for QML. Each row's download state and
 * family are added up to one number, which has to equal the requested filter type; the accepted
 * rows are ordered by MIME type.
 */
#include "media/PayloadTypeProxy.hpp"

#include "media/DownloadablePayloadTypeCore.hpp"
#include "media/PayloadTypeCore.hpp"
#include "media/PayloadTypeList.hpp"

DEFINE_ABSTRACT_OBJECT(PayloadTypeProxy)

PayloadTypeProxy::PayloadTypeProxy(QObject *parent) : LimitProxy(parent) {
    mList = PayloadTypeList::create();
    setSourceModels(new SortFilterList(mList.get()));
}

PayloadTypeProxy::~PayloadTypeProxy() {
    // The source model is detached before the list beneath it is released.
    setSourceModel(nullptr);
    mList.reset();
}

// Only asks for a rebuild: the rows change later, once the list has built them on the SIP-core
// thread.
void PayloadTypeProxy::reload() { Q_EMIT mList->lUpdate(); }

PayloadTypeProxy::SortFilterList::SortFilterList(QAbstractItemModel *list) : SortFilterProxy(list) {}

bool PayloadTypeProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    auto list = qobject_cast<PayloadTypeList *>(sourceModel());
    auto core = list ? list->getAt(sourceRow).objectCast<PayloadTypeCore>() : nullptr;
    if (!core) return false;
    // A codec that cannot be downloaded (the settings give no digest of its archive) is not offered.
    if (auto downloadable = core.objectCast<DownloadablePayloadTypeCore>();
        downloadable && !downloadable->isDownloadAllowed())
        return false;
    // A downloadable video codec gives 16 + 4 = 20 and is shown for filter type 20 only, not for 4
    // or 16 alone.
    int value = core->isDownloadable() ? Downloadable : NotDownloadable;
    switch (core->getFamily()) {
        case PayloadTypeCore::Family::Audio:
            value += Audio;
            break;
        case PayloadTypeCore::Family::Video:
            value += Video;
            break;
        case PayloadTypeCore::Family::Text:
            value += Text;
            break;
    }
    return getFilterType() == value;
}

bool PayloadTypeProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto list = qobject_cast<PayloadTypeList *>(sourceModel());
    if (!list) return false;
    auto l = list->getAt(left.row()).objectCast<PayloadTypeCore>();
    auto r = list->getAt(right.row()).objectCast<PayloadTypeCore>();
    if (!l || !r) return false;
    // Capitals sort before small letters here: "VP8" comes before "opus".
    return l->getMimeType().compare(r->getMimeType(), Qt::CaseSensitive) < 0;
}
