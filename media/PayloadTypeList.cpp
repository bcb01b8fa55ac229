#include "media/PayloadTypeList.hpp"

#include "bridge/Thread.hpp"
#include "media/DownloadablePayloadTypeCore.hpp"
#include "media/PayloadTypeGui.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/core.hh"
#include "talvio/payload_type.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(PayloadTypeList)

QSharedPointer<PayloadTypeList> PayloadTypeList::create() {
    QSharedPointer<PayloadTypeList> list(new PayloadTypeList(), &QObject::deleteLater);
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
    if (mModelConnection) mModelConnection->cut();
    mModelConnection.reset();
}

void PayloadTypeList::setSelf(QSharedPointer<PayloadTypeList> me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    mModelConnection = SafeConnection<PayloadTypeList, CoreModel>::create(me, coreModel);
    // Both run where the signal is emitted, the second on the SIP-core thread; the connection lets neither start
    // once the list is being destroyed.
    mModelConnection->makeConnectToCore(&PayloadTypeList::lUpdate, [this]() {
        mModelConnection->invokeToModel([this]() {
            Thread::mustBeInTalvioThread(getClassName());
            ToolModel::loadDownloadedCodecs();
            auto core = CoreModel::getInstance()->getCore();
            auto codecs = new QList<QSharedPointer<PayloadTypeCore>>();
            const auto video = core ? core->getVideoPayloadTypes() : std::list<std::shared_ptr<talvio::PayloadType>>();
            for (const auto &codec : DownloadablePayloadTypeCore::listDownloadableCodecs()) {
                bool offered = false;
                for (const auto &payload : video)
                    if (payload && QString::fromStdString(payload->getMimeType()) == codec->getMimeType())
                        offered = true;
                if (!offered) codecs->append(codec);
            }
            mModelConnection->invokeToCore([this, codecs]() {
                Thread::mustBeInMainThread(getClassName());
                QList<QSharedPointer<QObject>> rows;
                for (const auto &codec : *codecs)
                    rows.append(codec);
                resetData(rows);
                delete codecs;
            });
        });
    });
    mModelConnection->makeConnectToModel(
            &CoreModel::configuringStatus,
            [this](const std::shared_ptr<talvio::Core> &, talvio::ConfiguringState status, const std::string &) {
                Thread::mustBeInTalvioThread(getClassName());
                if (status == talvio::ConfiguringState::Successful) Q_EMIT lUpdate();
            });
    Q_EMIT lUpdate();
}

QVariant PayloadTypeList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= mList.size() || role != Qt::DisplayRole) return QVariant();
    return QVariant::fromValue<QObject *>(new PayloadTypeGui(mList[row].objectCast<PayloadTypeCore>()));
}
