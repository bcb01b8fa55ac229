#include "calls/CameraGui.hpp"

#include "bridge/Thread.hpp"
#include "calls/CallGui.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"

#include <QDebug>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFramebufferObjectFormat>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(CameraGui)

namespace {
// Runs the work on the SIP-core thread (the CoreModel's) and waits for it; at once when already there.
void runOnSipThreadAndWait(const std::function<void(const std::shared_ptr<talvio::Core> &)> &work) {
    auto model = CoreModel::getInstance();
    if (!model) return;
    auto run = [model, work]() { work(model->getCore()); };
    if (QThread::currentThread() == model->thread())
        run();
    else
        QMetaObject::invokeMethod(model.get(), run, Qt::BlockingQueuedConnection);
}
} // namespace

CameraGui::CameraGui(QQuickItem *parent) : QQuickFramebufferObject(parent) {
    Thread::mustBeInMainThread(getClassName());
    setMirrorVertically(true);
    mRefreshTimer.setInterval(1000 / mRefreshRate);
    connect(&mRefreshTimer, &QTimer::timeout, this, &QQuickItem::update, Qt::QueuedConnection);
    mRefreshTimer.start();
}

CameraGui::~CameraGui() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    mRefreshTimer.stop();
    if (mIsPreview) {
        qDebug() << "[CameraGui] Deactivation";
        runOnSipThreadAndWait([](const std::shared_ptr<talvio::Core> &core) {
            if (core) core->enableVideoPreview(false);
        });
    }
    setWindowIdLocation(Location::None);
}

QQuickFramebufferObject::Renderer *CameraGui::createRenderer() const {
    qDebug().noquote() << log().arg(QStringLiteral("CreateRenderer"));
    // The surface does not take the SIP core's pictures yet: the placeholder.
    auto *self = const_cast<CameraGui *>(this);
    qInfo().noquote() << log().arg(
            QStringLiteral("(%1) Setting Camera to Dummy, %2: the surface takes no pictures of the SIP core yet")
                    .arg(mQmlName)
                    .arg(int(mLocation)));
    QTimer::singleShot(1, self, [self]() { self->setIsReady(false); });
    QTimer::singleShot(1000, self, [self]() { emit self->requestNewRenderer(); });
    return new CameraDummy();
}

void CameraGui::setCallGui(CallGui *callGui) {
    if (mCallGui == callGui) return;
    if (mCallStateConnection) disconnect(mCallStateConnection);
    mCallGui = callGui;
    if (auto core = callGui ? callGui->getCore() : nullptr)
        mCallStateConnection = connect(core, &CallCore::stateChanged, this, &CameraGui::onCallStateChanged);
    qDebug().noquote() << log().arg(QStringLiteral("Set Call")) << callGui;
    emit callGuiChanged(callGui);
    updateWindowIdLocation();
}

void CameraGui::setParticipantDeviceGui(QObject *deviceGui) {
    if (mParticipantDeviceGui == deviceGui) return;
    mParticipantDeviceGui = deviceGui;
    qDebug().noquote() << log().arg(QStringLiteral("Set Device")) << deviceGui;
    emit participantDeviceGuiChanged(deviceGui);
    updateWindowIdLocation();
}

void CameraGui::setIsPreview(bool isPreview) {
    if (mIsPreview == isPreview) return;
    mIsPreview = isPreview;
    runOnSipThreadAndWait([isPreview](const std::shared_ptr<talvio::Core> &core) {
        qDebug() << "[CameraGui] " << (isPreview ? "Activation" : "Deactivation");
        if (core) core->enableVideoPreview(isPreview);
    });
    updateWindowIdLocation();
    update();
    emit isPreviewChanged(isPreview);
}

void CameraGui::setIsReady(bool isReady) {
    if (mIsReady == isReady) return;
    qDebug().noquote() << log().arg(QStringLiteral("Set IsReady")) << isReady;
    mIsReady = isReady;
    emit isReadyChanged(isReady);
}

void CameraGui::setQmlName(const QString &name) {
    if (mQmlName == name) return;
    mQmlName = name;
    emit qmlNameChanged();
}

void CameraGui::onCallStateChanged(TalvioEnums::CallState state) {
    if (mLocation != Location::Preview || state != TalvioEnums::CallState::Connected || mIsReady) return;
    qDebug().noquote() << log().arg(
            QStringLiteral("Request new renderer because of not being Ready on CallState as Connected"));
    emit requestNewRenderer();
}

// A local participant's own device is shown from the core's preview.
void CameraGui::updateWindowIdLocation() {
    Location location = Location::Preview;
    if (!mIsPreview && mCallGui)
        location = Location::Call;
    else if (!mIsPreview && mParticipantDeviceGui && !mParticipantDeviceGui->property("isLocal").toBool())
        location = Location::Device;
    setWindowIdLocation(location);
}

void CameraGui::setWindowIdLocation(Location location) {
    if (mLocation == location) return;
    qDebug().noquote() << log().arg(
            QStringLiteral("Update Window Id location from %2 to %3").arg(int(mLocation)).arg(int(location)));
    // No window of the SIP core is attached yet (the surface takes no pictures), so the old stream has nothing to
    // give back and the new one nothing to receive.
    mLocation = location;
}

void CameraGui::resetWindowId() {
    qDebug().noquote() << log().arg(QStringLiteral("No renderer attached to the %1 stream").arg(int(mLocation)));
}

CameraDummy::~CameraDummy() = default;

void CameraDummy::render() {}

QOpenGLFramebufferObject *CameraDummy::createFramebufferObject(const QSize &size) {
    QOpenGLFramebufferObjectFormat format;
    format.setTextureTarget(GL_TEXTURE_2D);
    format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    return new QOpenGLFramebufferObject(size, format);
}

void CameraDummy::synchronize(QQuickFramebufferObject *) {}
