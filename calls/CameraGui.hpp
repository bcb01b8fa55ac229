#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QTimer>

class CallGui;

// The video surface of the call pages: the local camera preview, a call's received video or a conference device's
// video. The surface does not take the SIP core's pictures yet (its window ids and video sinks: talvio/README.md,
// "Video in the application's windows"), so it never has a renderer of a stream: it draws the empty placeholder
// (CameraDummy) and stays not ready (the page shows the avatar). A surface that shows a stream asks the page for a
// new surface later, as it would while a stream is not available: a second after the first placeholder, twice as
// long after each further one (the page counts the surfaces it made in `attempt`), and no more after
// MaxRendererAttempts. A surface without a stream (location None) asks for none.
// The core's preview is switched on while at least one preview surface exists, without holding up the GUI thread.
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

    // Qt Quick's rendering thread: the renderer of the current stream, or the placeholder when there is none.
    Renderer *createRenderer() const override;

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

    // Detaches the current stream from the surface's renderer (none is attached yet: the surface takes no pictures).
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
    void onCallStateChanged(TalvioEnums::CallState state);
    void updateWindowIdLocation();
    void setWindowIdLocation(Location location);
    // Counts the preview surfaces: the core's preview is on while there is one (posted to the SIP-core thread).
    static void retainPreview();
    static void releasePreview();

    bool mIsPreview = false;
    bool mIsReady = false;
    QTimer mRefreshTimer;
    int mRefreshRate = 30;
    QPointer<CallGui> mCallGui;
    QPointer<QObject> mParticipantDeviceGui;
    Location mLocation = Location::None;
    QString mQmlName;
    int mAttempt = 0;
    QMetaObject::Connection mCallStateConnection;

    DECLARE_ABSTRACT_OBJECT
};

// The renderer of a surface without a stream: an empty frame buffer that draws nothing.
class CameraDummy : public QQuickFramebufferObject::Renderer {
public:
    ~CameraDummy() override;
    void render() override;
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void synchronize(QQuickFramebufferObject *item) override;
};
