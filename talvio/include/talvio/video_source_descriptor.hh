#pragma once

#include <memory>
#include <string>

namespace talvio {

/// What a screen-sharing source shows.
enum class VideoSourceScreenSharingType { Display = 0, Window = 1, Area = 2 };

/// The video source of a call: a camera, a picture, another call or a shared screen (Factory::
/// createVideoSourceDescriptor). A plain value holder.
class VideoSourceDescriptor {
public:
    enum class Type { Unknown = 0, Call = 1, Camera = 2, Image = 3, ScreenSharing = 4 };

    VideoSourceDescriptor() = default;
    std::shared_ptr<VideoSourceDescriptor> clone() const { return std::make_shared<VideoSourceDescriptor>(*this); }

    Type getType() const { return mType; }
    /// Shares a screen (type Display, target: the screen's index), a window (Window, target: its native handle) or
    /// an area (Area); the type becomes ScreenSharing.
    void setScreenSharing(VideoSourceScreenSharingType type, void *target) {
        mType = Type::ScreenSharing;
        mScreenSharingType = type;
        mScreenSharing = target;
    }
    void *getScreenSharing() const { return mType == Type::ScreenSharing ? mScreenSharing : nullptr; }
    /// For a Display: the part of the X screen to send, in its pixels (one monitor of a desktop whose monitors share
    /// one X screen, as the application's screen list gives it). Then the index is the application's number for that
    /// monitor, and the default X screen is read. A width or height of 0: the whole X screen of that index.
    void setScreenArea(int x, int y, int width, int height) { mArea = {x, y, width, height}; }
    bool hasScreenArea() const { return mArea.width > 0 && mArea.height > 0; }
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Area getScreenArea() const { return mArea; }
    VideoSourceScreenSharingType getScreenSharingType() const { return mScreenSharingType; }
    /// A camera of Core::getVideoDevicesList; the type becomes Camera.
    void setCameraId(const std::string &id) {
        mType = Type::Camera;
        mCameraId = id;
    }
    std::string getCameraId() const { return mType == Type::Camera ? mCameraId : std::string(); }
    /// A picture file; the type becomes Image.
    void setImage(const std::string &path) {
        mType = Type::Image;
        mImage = path;
    }
    std::string getImage() const { return mType == Type::Image ? mImage : std::string(); }

private:
    Type mType = Type::Unknown;
    VideoSourceScreenSharingType mScreenSharingType = VideoSourceScreenSharingType::Display;
    void *mScreenSharing = nullptr;
    Area mArea;
    std::string mCameraId;
    std::string mImage;
};

} // namespace talvio
