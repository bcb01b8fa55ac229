#include "pbx/PbxConnection.hpp"

#include "bridge/AppContext.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>

PbxConnection::PbxConnection(QObject *model, qint64 maxReplyBytes, int timeoutMs, bool polls)
    : QObject(model), mModel(model), mAlive(std::make_shared<std::atomic_bool>(true)) {
    // The manager is the model's child, so that the replies are found among the model's descendants too.
    mManager = new BoundedNetworkAccessManager(model);
    mManager->setMaxReplyBytes(maxReplyBytes);
    mManager->setRequestTimeoutMs(timeoutMs);
    if (polls) {
        mRefreshTimer = new QTimer(model);
        mRefreshTimer->setInterval(PbxApi::RefreshIntervalMs);
        mRefreshTimer->setSingleShot(false);
    }
}

PbxConnection::~PbxConnection() {
    mAlive->store(false);
    PbxApi::abortPendingReplies(mManager, mModel);
}

void PbxConnection::follow(std::function<void(bool)> coreStartedChanged, std::function<void()> defaultAccountChanged) {
    AppContext *app = AppContext::get();
    if (!app) return;
    app->onCoreStartedChanged(mModel, std::move(coreStartedChanged));
    app->onDefaultAccountChanged(mModel, std::move(defaultAccountChanged));
}

void PbxConnection::reset() {
    ++mGeneration;
    if (mRefreshTimer) mRefreshTimer->stop();
    mAlive->store(false);
    mAlive = std::make_shared<std::atomic_bool>(true);
    PbxApi::abortPendingReplies(mManager, mModel);
}

std::shared_ptr<talvio::Core> PbxConnection::coreOfThisThread() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}

void PbxConnection::postToCoreThread(std::function<void()> step) {
    auto model = CoreModel::getInstance();
    if (model)
        QMetaObject::invokeMethod(model.get(), std::move(step));
    else
        // No SIP core at all: the read finds no core, and its result still comes back queued.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(step), Qt::QueuedConnection);
}

bool PbxConnection::mayGo(const QNetworkRequest &request, bool carriesKey) const {
    if (!carriesKey || PbxApi::mayCarryKey(request.url())) return true;
    qWarning().noquote() << "[PBX] request to" << request.url().host()
                         << "not sent: the tenant key goes only over https, or over http to this machine";
    return false;
}

QNetworkReply *PbxConnection::get(const QNetworkRequest &request, bool carriesKey) {
    return mayGo(request, carriesKey) ? mManager->get(request) : nullptr;
}

QNetworkReply *PbxConnection::post(const QNetworkRequest &request, const QByteArray &body, bool carriesKey) {
    return mayGo(request, carriesKey) ? mManager->post(request, body) : nullptr;
}

QNetworkReply *PbxConnection::post(const QNetworkRequest &request, QHttpMultiPart *body, bool carriesKey) {
    if (!mayGo(request, carriesKey)) {
        delete body;
        return nullptr;
    }
    QNetworkReply *reply = mManager->post(request, body);
    body->setParent(reply);
    return reply;
}

void PbxConnection::onFinished(QNetworkReply *reply, std::function<void(QNetworkReply *)> handler) {
    const quint64 generation = mGeneration;
    QPointer<PbxConnection> guard(this);
    connect(reply, &QNetworkReply::finished, mModel, [guard, generation, reply, handler = std::move(handler)]() {
        if (!guard || guard->mGeneration != generation) {
            reply->deleteLater();
            return;
        }
        handler(reply);
    });
}

QNetworkReply *PbxConnection::getList(const QNetworkRequest &request, QNetworkReply *&pending,
                                      std::function<void(QNetworkReply *)> handler) {
    QNetworkReply *reply = get(request);
    if (!reply) return nullptr;
    pending = reply;
    QNetworkReply **waited = &pending;
    onFinished(reply, [this, waited, handler = std::move(handler)](QNetworkReply *finished) {
        if (!coreStarted() || finished != *waited) {
            finished->deleteLater();
            return;
        }
        *waited = nullptr;
        handler(finished);
        finished->deleteLater();
    });
    return reply;
}

QNetworkReply *PbxConnection::getList(const QNetworkRequest &request, QNetworkReply *&pending,
                                      std::function<void(QNetworkReply *)> handler,
                                      std::function<void(bool)> setLoading) {
    QNetworkReply *reply =
            getList(request, pending, [handler = std::move(handler), setLoading](QNetworkReply *finished) {
                handler(finished);
                setLoading(false);
            });
    if (reply) setLoading(true);
    return reply;
}
