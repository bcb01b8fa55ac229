#include "calls/CameraGui.hpp"

#include "bridge/Thread.hpp"
#include "calls/CallGui.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"

#include <QDebug>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFramebufferObjectFormat>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(CameraGui)

namespace {
// Posts the work to the SIP-core thread (the CoreModel's), or runs it at once when already there. Nothing waits:
// the surface's requests are kept in order by the thread's queue.
void postToSipThread(const std::function<void(const std::shared_ptr<talvio::Core> &)> &work) {
    auto model = CoreModel::getInstance();
    if (!model) return;
    auto run = [model, work]() { work(model->getCore()); };
    if (QThread::currentThread() == model->thread())
        run();
    else
        QMetaObject::invokeMethod(model.get(), run, Qt::QueuedConnection);
}

// Preview surfaces alive (GUI thread only).
int gPreviewUsers = 0;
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
    if (mIsPreview) releasePreview();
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
    const int delay = retryDelayMs();
    if (delay >= 0)
        QTimer::singleShot(delay, self, [self]() { emit self->requestNewRenderer(); });
    else if (mLocation != Location::None)
        qInfo().noquote() << log().arg(QStringLiteral("(%1) No video stream after %2 surfaces: no new surface asked")
                                               .arg(mQmlName)
                                               .arg(mAttempt + 1));
    return new CameraDummy();
}

int CameraGui::retryDelayMs() const {
    if (mLocation == Location::None || mAttempt < 0 || mAttempt >= MaxRendererAttempts - 1) return -1;
    return FirstRetryMs << mAttempt;
}

void CameraGui::setAttempt(int attempt) {
    if (mAttempt == attempt) return;
    mAttempt = attempt;
    emit attemptChanged();
}

int CameraGui::previewUsers() { return gPreviewUsers; }

void CameraGui::retainPreview() {
    if (++gPreviewUsers > 1) return;
    qDebug() << "[CameraGui] Activation";
    postToSipThread([](const std::shared_ptr<talvio::Core> &core) {
        if (core) core->enableVideoPreview(true);
    });
}

void CameraGui::releasePreview() {
    if (gPreviewUsers <= 0 || --gPreviewUsers > 0) return;
    qDebug() << "[CameraGui] Deactivation";
    postToSipThread([](const std::shared_ptr<talvio::Core> &core) {
        if (core) core->enableVideoPreview(false);
    });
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
    if (isPreview)
        retainPreview();
    else
        releasePreview();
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
    if (mLocation != Location::Preview || state != TalvioEnums::CallState::Connected || mIsReady ||
        mAttempt >= MaxRendererAttempts - 1)
        return;
    qDebug().noquote() << log().arg(
            QStringLiteral("Request new renderer because of not being Ready on CallState as Connected"));
    emit requestNewRenderer();
}

// A device of one of the user's own accounts is shown from the core's preview.
void CameraGui::updateWindowIdLocation() {
    auto device = qobject_cast<ParticipantDeviceGui *>(mParticipantDeviceGui);
    const bool localDevice = device && device->getCore() && device->getCore()->isLocal();
    Location location = Location::Preview;
    if (!mIsPreview && mCallGui)
        location = Location::Call;
    else if (!mIsPreview && device && !localDevice)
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
