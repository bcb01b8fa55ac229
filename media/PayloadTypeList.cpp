/*
 * Fills a list model with codecs in two hops between threads. An lUpdate signal posts build to the
 * SIP-core thread, which collects the rows, and the finished rows are posted back to the GUI
 * thread, where resetData takes them. setSelf connects this path and then emits the first lUpdate
 * itself, so a new list has no rows until that build has come back. Without a CoreModel nothing is
 * connected and no build is started.
 */
#include "media/PayloadTypeList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "media/DownloadablePayloadTypeCore.hpp"
#include "media/PayloadTypeGui.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"
#include "talvio/payload_type.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(PayloadTypeList)

QSharedPointer<PayloadTypeList> PayloadTypeList::create() {
    QSharedPointer<PayloadTypeList> list(new PayloadTypeList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

PayloadTypeList::PayloadTypeList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

PayloadTypeList::~PayloadTypeList() {
    Thread::mustBeInMainThread("~" + getClassName());
    // A build running on the SIP-core thread reads this object: it ends first.
    if (mModelConnection) mModelConnection->cut();
    mModelConnection.reset();
}

void PayloadTypeList::setSelf(QSharedPointer<PayloadTypeList> me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    mModelConnection = SafeConnection<PayloadTypeList, CoreModel>::create(me, coreModel);
    auto weak = mModelConnection.toWeakRef();
    // The weak reference goes along into build, so a build still waiting in the queue does not
    // keep the connection alive, nor does the handler stored in it.
    mModelConnection->makeConnectToCore(&PayloadTypeList::lUpdate, [this, weak]() {
        auto connection = weak.toStrongRef();
        if (connection) connection->invokeToModel([this, weak]() { build(weak); });
    });
    mModelConnection->makeConnectToModel(
            &CoreModel::configuringStatus,
            [this](const std::shared_ptr<talvio::Core> &, talvio::ConfiguringState status, const std::string &) {
                Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
                // Any other configuring state leaves the present rows as they are.
                if (status == talvio::ConfiguringState::Successful) Q_EMIT lUpdate();
            });
    // Must stay after the connections above: emitted earlier, the signal would reach no handler
    // and the first build would be lost.
    Q_EMIT lUpdate();
}

void PayloadTypeList::build(QWeakPointer<SafeConnection<PayloadTypeList, CoreModel>> weak) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    QList<QSharedPointer<QObject>> rows;
    // Stays empty without a core. No downloadable codec then counts as provided, so the rows are
    // the downloadable codecs alone.
    std::list<std::shared_ptr<talvio::PayloadType>> video;
    // Listing the codecs loads none: a downloaded library is loaded only when a call may use it (see
    // DownloadablePayloadTypeCore).
    const auto downloadable = DownloadablePayloadTypeCore::listDownloadableCodecs();
    if (core) {
        for (const auto &payload : core->getAudioPayloadTypes())
            rows.append(PayloadTypeCore::create(PayloadTypeCore::Family::Audio, payload));
        // Kept beyond this loop, because the downloadable codecs are compared with it below.
        video = core->getVideoPayloadTypes();
        for (const auto &payload : video)
            rows.append(PayloadTypeCore::create(PayloadTypeCore::Family::Video, payload));
    }
    // A downloadable codec is offered only while the SIP core has no video codec of its MIME type.
    for (const auto &codec : downloadable)
        if (!codec->isProvidedBy(video)) rows.append(codec);
    if (core)
        for (const auto &payload : core->getTextPayloadTypes())
            rows.append(PayloadTypeCore::create(PayloadTypeCore::Family::Text, payload));
    // The connection may have gone while the rows were collected; they are then dropped. Otherwise
    // the request takes its own copy of them, since this function returns before it need have run.
    if (auto connection = weak.toStrongRef())
        connection->invokeToCore([this, rows]() {
            Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
            resetData(rows);
        });
}

QVariant PayloadTypeList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    // With 5 rows, row 4 is answered and row 5 gets an empty value, as does a role other than
    // DisplayRole.
    if (!index.isValid() || row < 0 || row >= mList.size() || role != Qt::DisplayRole) return QVariant();
    // Each call makes a new handle without a parent, which the QML engine frees. C++ code that
    // needs only the codec should take it from the list rather than through this role.
    return QVariant::fromValue<QObject *>(new PayloadTypeGui(mList[row].objectCast<PayloadTypeCore>()));
}
