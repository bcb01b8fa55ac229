#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"

#include <QObject>
#include <QSharedPointer>
#include <memory>

namespace talvio {
class VideoSourceDescriptor;
} // namespace talvio

class VideoSourceDescriptorModel;
namespace platform {
class ScreenCastPortal;
} // namespace platform

// GUI-thread mirror of a call's screen-sharing source: the shared screen's index (-1 when none) or the shared
// window's native handle (0 when none), never both; or, where the desktop itself lets the user pick what to share (a
// Wayland desktop, through its screen-cast portal), the stream of the desktop's pick. Writing either property from QML
// is a request: the value changes once the model on the SIP-core thread has applied it.
class VideoSourceDescriptorCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(int screenSharingIndex READ getScreenSharingIndex WRITE lSetScreenIndex NOTIFY screenIndexChanged)
    Q_PROPERTY(qulonglong windowId READ getWindowId WRITE lSetWindowId NOTIFY windowIdChanged)
    // The source holds a stream of the desktop's pick.
    Q_PROPERTY(bool desktopStream READ hasDesktopStream NOTIFY desktopStreamChanged)
    // The desktop's dialog is asking the user what to share.
    Q_PROPERTY(bool desktopPicking READ isDesktopPicking NOTIFY desktopPickingChanged)

public:
    // SIP-core thread: a core around the descriptor (null: nothing shared yet), handed to the GUI thread.
    static QSharedPointer<VideoSourceDescriptorCore> create(const std::shared_ptr<talvio::VideoSourceDescriptor> &desc);
    explicit VideoSourceDescriptorCore(const std::shared_ptr<talvio::VideoSourceDescriptor> &desc);
    ~VideoSourceDescriptorCore() override;
    void setSelf(QSharedPointer<VideoSourceDescriptorCore> me);

    int getScreenSharingIndex() const { return mScreenIndex; }
    qulonglong getWindowId() const { return mWindowId; }
    std::shared_ptr<VideoSourceDescriptorModel> getModel() const { return mModel; }

    // GUI thread: the model's values, each clearing the other.
    void setScreenSharingDisplay(int index);
    void setWindowId(qulonglong id);

    bool hasDesktopStream() const { return mDesktopStream; }
    bool isDesktopPicking() const { return mDesktopPicking; }
    // Asks the desktop to let the user pick a screen (ScreenList::SCREENS) or a window (ScreenList::WINDOWS) to share;
    // ends in desktopPicked() once the source holds the pick's stream, desktopPickCancelled() or desktopPickFailed().
    Q_INVOKABLE void pickWithDesktop(int mode);
    // Lets the desktop's pick go: the desktop stops streaming it (its session is closed) and nothing is chosen.
    Q_INVOKABLE void releaseDesktopPick();

Q_SIGNALS:
    void videoDescriptorChanged();
    void windowIdChanged();
    void screenIndexChanged();
    void lSetWindowId(qulonglong windowId);
    void lSetScreenIndex(int index);
    void desktopStreamChanged();
    void desktopPickingChanged();
    void desktopPicked();
    void desktopPickCancelled();
    void desktopPickFailed(const QString &reason);
    // The desktop stopped streaming its pick (the user ended the share from the desktop).
    void desktopShareEnded();

private:
    void setDesktopStream(bool stream);
    void setDesktopPicking(bool picking);

    int mScreenIndex = -1;
    qulonglong mWindowId = 0;
    bool mDesktopStream = false;
    bool mDesktopPicking = false;
    platform::ScreenCastPortal *mPortal = nullptr;
    std::shared_ptr<VideoSourceDescriptorModel> mModel;
    QSharedPointer<SafeConnection<VideoSourceDescriptorCore, VideoSourceDescriptorModel>> mConnection;

    DECLARE_ABSTRACT_OBJECT
};

// The QML handle of a screen-sharing source.
class VideoSourceDescriptorGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(VideoSourceDescriptorCore *core READ getCore CONSTANT)

public:
    // A handle of a new source that shares nothing yet (made by QML).
    explicit VideoSourceDescriptorGui(QObject *parent = nullptr);
    explicit VideoSourceDescriptorGui(QSharedPointer<VideoSourceDescriptorCore> core);
    ~VideoSourceDescriptorGui() override;

    VideoSourceDescriptorCore *getCore() const { return mCore.get(); }
    QSharedPointer<VideoSourceDescriptorCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
