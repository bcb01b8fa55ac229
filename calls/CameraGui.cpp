#include "calls/CameraGui.hpp"

#include "bridge/Thread.hpp"
#include "calls/CallGui.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "conference/ParticipantDeviceModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/call.hh"
#include "talvio/core.hh"
#include "talvio/participant.hh"
#include "talvio/video.hh"

#include <QDebug>
#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFramebufferObjectFormat>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <cstring>
#include <mutex>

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

// Whether two pictures have the same pixels.
bool samePixels(const talvio::VideoFrame &a, const talvio::VideoFrame &b) {
    if (a.format() != b.format() || a.width() != b.width() || a.height() != b.height()) return false;
    const bool rgb = a.format() == talvio::VideoFrame::Format::Rgb32;
    for (int plane = 0; plane < a.planeCount(); ++plane) {
        const size_t rowBytes = rgb          ? size_t(a.width()) * 4
                                : plane == 0 ? size_t(a.width())
                                             : size_t(a.width() + 1) / 2;
        for (int row = 0; row < a.rows(plane); ++row)
            if (std::memcmp(a.plane(plane) + size_t(a.stride(plane)) * row,
                            b.plane(plane) + size_t(b.stride(plane)) * row, rowBytes) != 0)
                return false;
    }
    return true;
}

// The pictures of a sink worth a repaint: those whose pixels differ from the last one told. A still picture sent at
// a frame rate (a picture in place of a camera, a peer's still) brings the same pixels again and again, and Qt Quick
// draws the whole window again for each repaint (under software GL, 20 to 30 ms of every core for each). Called on
// the sink's producing thread, one picture at a time (the sink holds its listener's lock meanwhile).
class PictureChanges {
public:
    bool changed(const talvio::VideoSink &sink, bool first) {
        auto newest = sink.frame();
        if (!newest) return first;
        if (!first && mTold && (newest == mTold || samePixels(*newest, *mTold))) return false;
        mTold = std::move(newest);
        return true;
    }

private:
    std::shared_ptr<const talvio::VideoFrame> mTold;
};

// The core shows its preview in one sink: the preview surfaces share it. The first surface that shows the preview
// makes the sink and attaches it to the core, the last one to leave detaches it; the sink's producer asks every
// surface showing it for a repaint.
class PreviewSink {
public:
    // GUI thread.
    static std::shared_ptr<talvio::VideoSink> join(CameraGui *surface) {
        auto &shared = instance();
        {
            std::lock_guard lock(shared.mMutex);
            shared.mSurfaces.push_back(surface);
        }
        if (!shared.mSink) {
            shared.mSink = talvio::VideoSink::create();
            shared.mSink->setFormat(talvio::VideoFrame::Format::Rgb32);
            auto *sink = shared.mSink.get();
            shared.mSink->setListener([sink, changes = PictureChanges()](bool first) mutable {
                if (changes.changed(*sink, first)) instance().tell(first);
            });
        }
        // Attached again when the core shows none (it was not running when the first surface came).
        void *id = shared.mSink->windowId();
        postToSipThread([id](const std::shared_ptr<talvio::Core> &core) {
            if (core && core->getNativePreviewWindowId() != id) core->setNativePreviewWindowId(id);
        });
        return shared.mSink;
    }
    static void leave(CameraGui *surface) {
        auto &shared = instance();
        bool last = false;
        {
            std::lock_guard lock(shared.mMutex);
            shared.mSurfaces.removeAll(surface);
            last = shared.mSurfaces.isEmpty();
        }
        if (!last || !shared.mSink) return;
        shared.mSink->setListener(nullptr);
        void *id = shared.mSink->windowId();
        // The core keeps the sink alive until it is detached; another sink attached since stays.
        postToSipThread([id](const std::shared_ptr<talvio::Core> &core) {
            if (core && core->getNativePreviewWindowId() == id) core->setNativePreviewWindowId(nullptr);
        });
        shared.mSink.reset();
    }
    // Surfaces sharing the sink (GUI thread).
    static int surfaces() {
        std::lock_guard lock(instance().mMutex);
        return static_cast<int>(instance().mSurfaces.size());
    }

private:
    static PreviewSink &instance() {
        static PreviewSink shared;
        return shared;
    }
    // Producer thread: a surface leaves under the lock, so none is asked once it has left.
    void tell(bool first) {
        std::lock_guard lock(mMutex);
        for (auto *surface : std::as_const(mSurfaces))
            QMetaObject::invokeMethod(
                    surface, [surface, first]() { surface->onPicture(first); }, Qt::QueuedConnection);
    }

    std::mutex mMutex;
    QList<CameraGui *> mSurfaces;
    std::shared_ptr<talvio::VideoSink> mSink; // GUI thread
};
} // namespace

CameraGui::CameraGui(QQuickItem *parent) : QQuickFramebufferObject(parent) {
    Thread::mustBeInMainThread(getClassName());
    // The renderer paints the frame buffer from its top row down; the scene graph reads it from its bottom row up.
    setMirrorVertically(true);
    // The frame buffer has the picture's size, not the surface's (CameraRenderer): the renderer makes it again when
    // either changes.
    setTextureFollowsItemSize(false);
}

CameraGui::~CameraGui() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mIsPreview) releasePreview();
    setWindowIdLocation(Location::None);
}

QQuickFramebufferObject::Renderer *CameraGui::createRenderer() const {
    qDebug().noquote() << log().arg(QStringLiteral("CreateRenderer"));
    auto *self = const_cast<CameraGui *>(this);
    if (mSink) {
        // Ready once the stream has given a picture; the sink's producer asks for each repaint.
        const bool ready = mSink->isReady();
        QTimer::singleShot(1, self, [self, ready]() {
            if (ready) self->setIsReady(true);
        });
        return new CameraRenderer();
    }
    qInfo().noquote() << log().arg(QStringLiteral("(%1) Setting Camera to Dummy, %2: no video stream for this surface")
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
    if (mLocation == Location::None || mSink || mAttempt < 0 || mAttempt >= MaxRendererAttempts - 1) return -1;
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
    mCallGui = callGui;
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
    detachSink();
    mLocation = location;
    attachSink();
    update();
}

void CameraGui::attachSink() {
    auto call = mCallGui && mCallGui->getCore() ? mCallGui->getCore()->getModel() : nullptr;
    auto deviceGui = qobject_cast<ParticipantDeviceGui *>(mParticipantDeviceGui);
    auto device = deviceGui && deviceGui->getCore() ? deviceGui->getCore()->getModel() : nullptr;
    if (mLocation == Location::None || (mLocation == Location::Call && !call) ||
        (mLocation == Location::Device && !device))
        return;
    if (mLocation == Location::Preview) {
        mSink = PreviewSink::join(this);
        mInPreview = true;
        if (mSink->isReady()) setIsReady(true);
        qInfo().noquote() << log().arg(QStringLiteral("(%1) Showing the preview with %2 other surfaces")
                                               .arg(mQmlName)
                                               .arg(PreviewSink::surfaces() - 1));
        return;
    }
    mSink = talvio::VideoSink::create();
    mSink->setFormat(talvio::VideoFrame::Format::Rgb32);
    // Producer thread: asks the GUI thread for the repaint. The destructor detaches the listener first (setListener
    // waits for a running one), and the posted calls of a deleted surface are dropped with it.
    mSink->setListener([this, sink = mSink.get(), changes = PictureChanges()](bool first) mutable {
        if (!changes.changed(*sink, first)) return;
        QMetaObject::invokeMethod(
                this, [this, first]() { onPicture(first); }, Qt::QueuedConnection);
    });
    void *id = mSink->windowId();
    if (mLocation == Location::Device) {
        mSinkDevice = device;
        postToSipThread([device, id](const std::shared_ptr<talvio::Core> &) {
            if (auto monitor = device->getMonitor()) monitor->setNativeVideoWindowId(id);
        });
    } else {
        mSinkCall = call;
        postToSipThread([call, id](const std::shared_ptr<talvio::Core> &) {
            if (auto monitor = call->getMonitor()) monitor->setNativeVideoWindowId(id);
        });
    }
    qInfo().noquote() << log().arg(
            QStringLiteral("(%1) Video sink attached to the %2 stream").arg(mQmlName).arg(int(mLocation)));
}

void CameraGui::detachSink() {
    if (!mSink) return;
    if (mInPreview) {
        mInPreview = false;
        PreviewSink::leave(this);
        mSink.reset();
        setIsReady(false);
        return;
    }
    mSink->setListener(nullptr);
    void *id = mSink->windowId();
    // The stream keeps the sink alive until it is detached; another surface's sink attached since stays.
    if (auto device = std::move(mSinkDevice)) {
        postToSipThread([device, id](const std::shared_ptr<talvio::Core> &) {
            auto monitor = device->getMonitor();
            if (monitor && monitor->getNativeVideoWindowId() == id) monitor->setNativeVideoWindowId(nullptr);
        });
    } else if (auto call = std::move(mSinkCall)) {
        postToSipThread([call, id](const std::shared_ptr<talvio::Core> &) {
            auto monitor = call->getMonitor();
            if (monitor && monitor->getNativeVideoWindowId() == id) monitor->setNativeVideoWindowId(nullptr);
        });
    }
    mSink.reset();
    setIsReady(false);
}

void CameraGui::onPicture(bool) {
    // A surface that joins a stream already running is ready from the next picture on.
    setIsReady(true);
    update();
}

void CameraGui::resetWindowId() {
    qDebug().noquote() << log().arg(QStringLiteral("New sink for the %1 stream").arg(int(mLocation)));
    detachSink();
    attachSink();
    update();
}

CameraRenderer::~CameraRenderer() = default;

QSize CameraRenderer::bufferSize(const QSize &picture, const QSize &surface) {
    if (picture.isEmpty() || surface.isEmpty()) return surface.expandedTo(QSize(1, 1));
    // The middle of the picture that has the surface's proportions, no larger than the surface.
    const QSize shown = surface.scaled(picture, Qt::KeepAspectRatio);
    return shown.width() > surface.width() ? surface : shown.expandedTo(QSize(1, 1));
}

void CameraRenderer::synchronize(QQuickFramebufferObject *item) {
    // The GUI thread waits meanwhile: the item's sink can be read.
    mSink = static_cast<CameraGui *>(item)->getSink();
    const qreal ratio = item->window() ? item->window()->effectiveDevicePixelRatio() : 1.0;
    const QSize surface = (item->size() * ratio).toSize();
    const auto newest = mSink ? mSink->frame() : nullptr;
    const QSize picture = newest && newest->format() == talvio::VideoFrame::Format::Rgb32
                                  ? QSize(newest->width(), newest->height())
                                  : QSize();
    // The buffer holds the part of the picture shown at the picture's own size (the scene graph scales it to the
    // surface as it draws it): a picture of a camera is drawn into it once, not scaled up to a large tile and copied
    // at that size again. A surface smaller than the picture takes it at its own size.
    const QSize wanted = bufferSize(picture, surface);
    if (wanted != mBufferSize) {
        mBufferSize = wanted;
        invalidateFramebufferObject();
    }
}

void CameraRenderer::render() {
    auto *target = framebufferObject();
    QOpenGLPaintDevice device(target->size());
    QPainter painter(&device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect area(QPoint(0, 0), target->size());
    mDrawn = mSink ? mSink->frame() : nullptr;
    if (!mDrawn || mDrawn->format() != talvio::VideoFrame::Format::Rgb32) {
        painter.fillRect(area, Qt::transparent);
        return;
    }
    // The frame is shared and never changed: the image reads its pixels in place.
    const QImage picture(mDrawn->plane(0), mDrawn->width(), mDrawn->height(), mDrawn->stride(0), QImage::Format_RGB32);
    // The middle of the picture that has the buffer's (the surface's) proportions.
    QSizeF shown = QSizeF(area.size()).scaled(picture.size(), Qt::KeepAspectRatio);
    const QRectF source((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area), picture, source);
}

QOpenGLFramebufferObject *CameraRenderer::createFramebufferObject(const QSize &size) {
    QOpenGLFramebufferObjectFormat format;
    format.setTextureTarget(GL_TEXTURE_2D);
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    return new QOpenGLFramebufferObject(mBufferSize.isEmpty() ? size : mBufferSize, format);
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
