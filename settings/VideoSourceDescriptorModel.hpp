#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include "talvio/video_source_descriptor.hh"

#include <QObject>
#include <QRect>
#include <memory>

// What the local side shares in a call's screen sharing: a whole screen (by index), one window (by its native
// handle) or a stream of the desktop (a screen or window that a Wayland desktop's screen-cast portal streams), held in
// a talvio::VideoSourceDescriptor made at the first choice. SIP-core thread.
class VideoSourceDescriptorModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    VideoSourceDescriptorModel();
    explicit VideoSourceDescriptorModel(std::shared_ptr<talvio::VideoSourceDescriptor> desc);
    ~VideoSourceDescriptorModel();

    // A monitor of the application's screen list; area: its rectangle of the X screen (empty: the whole X screen of
    // that index).
    void setScreenIndex(int index, const QRect &area = QRect());
    void setWindowId(quint64 id);
    // setWindowId only when the handle differs from the shared one.
    void updateWindowId(quint64 id);
    // The desktop's stream of a screen (window false) or a window.
    void setDesktopStream(std::shared_ptr<const talvio::ScreenStream> stream, bool window);
    // Drops the desktop's stream (nothing shared until the next choice).
    void clearDesktopStream();
    bool hasDesktopStream() const;
    // The screen's index while a screen is shared, -1 otherwise.
    int getScreenSharingIndex() const;
    // The shared target: the window's handle, or the screen's index widened; 0 without descriptor.
    quint64 getWindowId() const;
    void *getScreenSharing() const;
    TalvioEnums::VideoSourceScreenSharingType getScreenSharingType() const;
    bool isScreenSharing() const;
    std::shared_ptr<talvio::VideoSourceDescriptor> getVideoSourceDescriptor() const { return mDesc; }

Q_SIGNALS:
    void videoDescriptorChanged();

private:
    std::shared_ptr<talvio::VideoSourceDescriptor> mDesc;
    int mScreenIndex = -1;

    DECLARE_ABSTRACT_OBJECT
};
