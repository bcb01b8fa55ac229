#include "media/VideoSourceDescriptorCore.hpp"

#include "bridge/Thread.hpp"
#include "media/ScreenList.hpp"
#include "platform/ScreenCastPortal.hpp"
#include "settings/VideoSourceDescriptorModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/video_source_descriptor.hh"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSEngine>
#include <QScreen>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(VideoSourceDescriptorCore)
DEFINE_ABSTRACT_OBJECT(VideoSourceDescriptorGui)

namespace {
// The model names the shared target whatever it is (a display's number too): a window only when no screen is.
qulonglong windowOf(const VideoSourceDescriptorModel &model) {
    return model.getScreenSharingIndex() >= 0 ? 0 : model.getWindowId();
}

// The rectangle of the X screen that a monitor of the screen list covers: the monitors of an X11 desktop are parts of
// one X screen, which the SIP core reads. Qt keeps a screen's position in device pixels and scales its size.
// Empty on another platform (the index then names the X screen itself).
QRect monitorArea(int index) {
    const auto screens = QGuiApplication::screens();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || index < 0 || index >= screens.size()) return {};
    const QScreen *screen = screens.at(index);
    const QRect geometry = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    return QRect(geometry.topLeft(), QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)));
}
} // namespace

QSharedPointer<VideoSourceDescriptorCore>
VideoSourceDescriptorCore::create(const std::shared_ptr<talvio::VideoSourceDescriptor> &desc) {
    QSharedPointer<VideoSourceDescriptorCore> core(new VideoSourceDescriptorCore(desc), &deleteLaterWhileRunning);
    // A call makes its source on the SIP-core thread; one that QML makes is born on the GUI thread, and its model
    // goes to the SIP-core thread, where it is used.
    if (!Thread::isInTalvioThread())
        if (QThread *talvio = Thread::getTalvioThread()) core->mModel->moveToThread(talvio);
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

VideoSourceDescriptorCore::VideoSourceDescriptorCore(const std::shared_ptr<talvio::VideoSourceDescriptor> &desc) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    mModel = Utils::makeQObject_ptr<VideoSourceDescriptorModel>(desc);
    // A shared screen is not also a window: at most one of the two is set from the start.
    mScreenIndex = mModel->getScreenSharingIndex();
    mWindowId = windowOf(*mModel);
    mDesktopStream = mModel->hasDesktopStream();
}

VideoSourceDescriptorCore::~VideoSourceDescriptorCore() {
    // The model's reports read this object on the SIP-core thread: they end first.
    if (mConnection) mConnection->cut();
    mConnection.reset();
    mModel.reset();
}

void VideoSourceDescriptorCore::setSelf(QSharedPointer<VideoSourceDescriptorCore> me) {
    mConnection = SafeConnection<VideoSourceDescriptorCore, VideoSourceDescriptorModel>::create(me, mModel);
    auto weak = mConnection.toWeakRef();
    auto model = mModel.get();
    mConnection->makeConnectToCore(&VideoSourceDescriptorCore::lSetWindowId, [weak, model](qulonglong id) {
        if (auto connection = weak.toStrongRef()) connection->invokeToModel([model, id]() { model->setWindowId(id); });
    });
    mConnection->makeConnectToCore(&VideoSourceDescriptorCore::lSetScreenIndex, [weak, model](int index) {
        const QRect area = monitorArea(index); // on the GUI thread, which owns the screens
        if (auto connection = weak.toStrongRef())
            connection->invokeToModel([model, index, area]() { model->setScreenIndex(index, area); });
    });
    mConnection->makeConnectToModel(&VideoSourceDescriptorModel::videoDescriptorChanged, [this, weak, model]() {
        const qulonglong windowId = windowOf(*model);
        const int screenIndex = model->getScreenSharingIndex();
        const bool stream = model->hasDesktopStream();
        if (auto connection = weak.toStrongRef())
            connection->invokeToCore([this, windowId, screenIndex, stream]() {
                setWindowId(windowId);
                setScreenSharingDisplay(screenIndex);
                setDesktopStream(stream);
            });
    });
}

void VideoSourceDescriptorCore::pickWithDesktop(int mode) {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (mDesktopPicking) {
        qInfo().noquote() << log().arg(QStringLiteral("The desktop is asked already: waiting for its pick"));
        return;
    }
    if (!mPortal) {
        mPortal = new platform::ScreenCastPortal(QDBusConnection::sessionBus(), this);
        connect(mPortal, &platform::ScreenCastPortal::started, this, [this](int fd, quint32 nodeId, uint kind, QSize) {
            const bool window = kind == platform::ScreenCastPortal::Window;
            // Held by the stream from here: closed with the last descriptor that holds it.
            auto stream = std::make_shared<const talvio::ScreenStream>(
                    fd, nodeId, (window ? "the desktop's window " : "the desktop's screen ") + std::to_string(nodeId));
            auto model = mModel.get();
            if (mConnection)
                mConnection->invokeToModel([model, stream, window]() { model->setDesktopStream(stream, window); });
        });
        connect(mPortal, &platform::ScreenCastPortal::cancelled, this, [this]() {
            setDesktopPicking(false);
            Q_EMIT desktopPickCancelled();
        });
        connect(mPortal, &platform::ScreenCastPortal::failed, this, [this](const QString &reason) {
            qWarning().noquote() << log().arg(QStringLiteral("The desktop shares nothing: %1").arg(reason));
            setDesktopPicking(false);
            Q_EMIT desktopPickFailed(reason);
        });
        connect(mPortal, &platform::ScreenCastPortal::closedByDesktop, this, [this]() {
            auto model = mModel.get();
            if (mConnection) mConnection->invokeToModel([model]() { model->clearDesktopStream(); });
            Q_EMIT desktopShareEnded();
        });
    }
    // A pick still held goes first: the desktop is asked anew (a desktop that keeps the choice gives it back).
    if (mPortal->isActive()) releaseDesktopPick();
    setDesktopPicking(true);
    mPortal->start(mode == ScreenList::WINDOWS ? platform::ScreenCastPortal::Window
                                               : platform::ScreenCastPortal::Monitor);
}

void VideoSourceDescriptorCore::releaseDesktopPick() {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (mPortal) mPortal->close();
    setDesktopPicking(false);
    auto model = mModel.get();
    if (mConnection && mDesktopStream) mConnection->invokeToModel([model]() { model->clearDesktopStream(); });
}

void VideoSourceDescriptorCore::setDesktopStream(bool stream) {
    if (stream == mDesktopStream) return;
    mDesktopStream = stream;
    Q_EMIT desktopStreamChanged();
    // The pick the desktop streams is the source's now.
    if (stream && mDesktopPicking) {
        setDesktopPicking(false);
        Q_EMIT desktopPicked();
    }
}

void VideoSourceDescriptorCore::setDesktopPicking(bool picking) {
    if (picking == mDesktopPicking) return;
    mDesktopPicking = picking;
    Q_EMIT desktopPickingChanged();
}

void VideoSourceDescriptorCore::setScreenSharingDisplay(int index) {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (index == mScreenIndex) return;
    mScreenIndex = index;
    if (index >= 0 && mWindowId != 0) setWindowId(0);
    Q_EMIT screenIndexChanged();
}

void VideoSourceDescriptorCore::setWindowId(qulonglong id) {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (id == mWindowId) return;
    mWindowId = id;
    if (id != 0 && mScreenIndex >= 0) setScreenSharingDisplay(-1);
    Q_EMIT windowIdChanged();
}

VideoSourceDescriptorGui::VideoSourceDescriptorGui(QObject *parent)
    : QObject(parent), mCore(VideoSourceDescriptorCore::create(nullptr)) {}

VideoSourceDescriptorGui::VideoSourceDescriptorGui(QSharedPointer<VideoSourceDescriptorCore> core)
    : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

VideoSourceDescriptorGui::~VideoSourceDescriptorGui() {
    Thread::mustBeInMainThread("~" + getClassName());
    mCore.reset();
}
