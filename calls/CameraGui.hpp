#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <memory>

class CallGui;
class CallModel;
class ParticipantDeviceModel;

namespace talvio {
class VideoFrame;
class VideoSink;
} // namespace talvio

// The video surface of the call pages: the local camera preview or a call's received video, drawn from a video sink
// of the SIP core (talvio/README.md, "Video in the application's windows"). The surface makes a sink of its own for
// its stream and attaches it on the SIP-core thread; the sink's producer asks for a repaint at each picture, and the
// surface is ready (the page shows it instead of the avatar) from the first picture on. A stream that has run before
// gives its newest picture at once. Detaching leaves a stream alone that another surface has taken since.
// A conference participant's device shows what that participant sends (its device's video window). A surface
// without a stream (location None, or a device without model) has no sink and draws the empty placeholder
// (CameraDummy); it asks the page for a new surface later, a second after the first placeholder, twice as long
// after each further one (the page counts the surfaces it made in `attempt`), and no more after MaxRendererAttempts.
// The core's preview is switched on while at least one preview surface exists, without holding up the GUI thread;
// every preview surface draws it (they share the one sink the core shows its preview in).
class CameraGui : public QQuickFramebufferObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(CallGui *call READ getCallGui WRITE setCallGui NOTIFY callGuiChanged)
    Q_PROPERTY(QObject *participantDevice READ getParticipantDeviceGui WRITE setParticipantDeviceGui NOTIFY
                       participantDeviceGuiChanged)
    Q_PROPERTY(bool isPreview READ getIsPreview WRITE setIsPreview NOTIFY isPreviewChanged)
    Q_PROPERTY(bool isReady READ getIsReady WRITE setIsReady NOTIFY isReadyChanged)
    Q_PROPERTY(QString qmlName READ getQmlName WRITE setQmlName NOTIFY qmlNameChanged)
    Q_PROPERTY(int attempt READ getAttempt WRITE setAttempt NOTIFY attemptChanged)

public:
    // Which stream the surface shows: none, the core's preview, the call's video, a participant device's video.
    enum class Location { None = -1, Preview = 0, Call = 1, Device = 2 };
    // Surfaces a page makes for one stream before it gives up, and the wait before the first new one.
    static constexpr int MaxRendererAttempts = 5;
    static constexpr int FirstRetryMs = 1000;

    explicit CameraGui(QQuickItem *parent = nullptr);
    ~CameraGui() override;

    // Qt Quick's rendering thread: the renderer of the surface's sink, or the placeholder when it has none.
    Renderer *createRenderer() const override;
    // The sink of the current stream (null: none); the renderer reads it at each synchronisation.
    std::shared_ptr<talvio::VideoSink> getSink() const { return mSink; }

    CallGui *getCallGui() const { return mCallGui; }
    void setCallGui(CallGui *callGui);
    QObject *getParticipantDeviceGui() const { return mParticipantDeviceGui; }
    void setParticipantDeviceGui(QObject *deviceGui);
    bool getIsPreview() const { return mIsPreview; }
    void setIsPreview(bool isPreview);
    bool getIsReady() const { return mIsReady; }
    void setIsReady(bool isReady);
    QString getQmlName() const { return mQmlName; }
    void setQmlName(const QString &name);
    int getAttempt() const { return mAttempt; }
    void setAttempt(int attempt);
    Location getLocation() const { return mLocation; }
    // The wait before this surface asks for a new one after a placeholder; -1 when it asks for none.
    int retryDelayMs() const;
    // Preview surfaces alive in the program (GUI thread).
    static int previewUsers();
    // A new picture of the surface's stream (GUI thread): ready, and repainted.
    void onPicture(bool first);

    // Detaches the current stream from the surface's sink and attaches a new sink (the page calls it to start over).
    Q_INVOKABLE void resetWindowId();

Q_SIGNALS:
    void requestNewRenderer();
    void isReadyChanged(bool isReady);
    void callGuiChanged(CallGui *callGui);
    void isPreviewChanged(bool isPreview);
    void participantDeviceGuiChanged(QObject *participantDeviceGui);
    void videoDefinitionChanged();
    void qmlNameChanged();
    void attemptChanged();

private:
    void updateWindowIdLocation();
    void setWindowIdLocation(Location location);
    // Makes the sink of the current location and attaches it (SIP-core thread); detaches and drops the sink.
    void attachSink();
    void detachSink();
    // Counts the preview surfaces: the core's preview is on while there is one (posted to the SIP-core thread).
    static void retainPreview();
    static void releasePreview();

    bool mIsPreview = false;
    bool mIsReady = false;
    QPointer<CallGui> mCallGui;
    QPointer<QObject> mParticipantDeviceGui;
    Location mLocation = Location::None;
    QString mQmlName;
    int mAttempt = 0;
    std::shared_ptr<talvio::VideoSink> mSink;
    // The call or device the sink is attached to, kept to detach it from the same one.
    std::shared_ptr<CallModel> mSinkCall;
    std::shared_ptr<ParticipantDeviceModel> mSinkDevice;
    // The surface shares the preview's sink.
    bool mInPreview = false;

    DECLARE_ABSTRACT_OBJECT
};

// The renderer of a surface with a sink: draws the sink's newest picture, cropped to the surface's proportions, into
// a frame buffer of the part shown's own size (at most the surface's), which the scene graph draws over the surface.
class CameraRenderer : public QQuickFramebufferObject::Renderer {
public:
    ~CameraRenderer() override;
    void render() override;
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void synchronize(QQuickFramebufferObject *item) override;
    // The frame buffer's size for a picture of that size shown over a surface of that size (in pixels); the surface's
    // own before any picture.
    static QSize bufferSize(const QSize &picture, const QSize &surface);

private:
    std::shared_ptr<talvio::VideoSink> mSink;
    std::shared_ptr<const talvio::VideoFrame> mDrawn;
    QSize mBufferSize;
};

// The renderer of a surface without a stream: an empty frame buffer that draws nothing.
class CameraDummy : public QQuickFramebufferObject::Renderer {
public:
    ~CameraDummy() override;
    void render() override;
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void synchronize(QQuickFramebufferObject *item) override;
};
