/*
 * Keeps one talvio descriptor of what is shared and switches its target between a screen index, a
 * native window handle and a desktop stream. The setters make the descriptor when there is none
 * yet, change it in place and then emit videoDescriptorChanged, so a listener can read the new
 * choice from the getters. mScreenIndex shadows the screen case alone: whether it counts is
 * decided from the descriptor's own type.
 */
#include "settings/VideoSourceDescriptorModel.hpp"

#include "talvio/factory.hh"

DEFINE_ABSTRACT_OBJECT(VideoSourceDescriptorModel)

namespace {
// True only for a screen shared by index: a window, or a screen that arrives as a desktop stream,
// has no index to report.
bool sharesDisplay(const std::shared_ptr<talvio::VideoSourceDescriptor> &desc) {
    return desc && desc->getType() == talvio::VideoSourceDescriptor::Type::ScreenSharing &&
           desc->getScreenSharingType() == talvio::VideoSourceScreenSharingType::Display &&
           !desc->getScreenSharingStream();
}
} // namespace

VideoSourceDescriptorModel::VideoSourceDescriptorModel() = default;

VideoSourceDescriptorModel::VideoSourceDescriptorModel(std::shared_ptr<talvio::VideoSourceDescriptor> desc)
    : mDesc(std::move(desc)) {
    // The index travels as the pointer's own value, not as an address to follow: setScreenIndex(2)
    // stores 2 cast to a pointer, and this line reads 2 back.
    if (sharesDisplay(mDesc)) mScreenIndex = static_cast<int>(reinterpret_cast<intptr_t>(mDesc->getScreenSharing()));
}

VideoSourceDescriptorModel::~VideoSourceDescriptorModel() = default;

void VideoSourceDescriptorModel::setScreenIndex(int index, const QRect &area) {
    if (!mDesc) mDesc = talvio::Factory::get()->createVideoSourceDescriptor();
    mScreenIndex = index;
    mDesc->setScreenSharing(talvio::VideoSourceScreenSharingType::Display,
                            reinterpret_cast<void *>(static_cast<intptr_t>(index)));
    mDesc->setScreenArea(area.x(), area.y(), area.width(), area.height());
    Q_EMIT videoDescriptorChanged();
}

void VideoSourceDescriptorModel::setWindowId(quint64 id) {
    void *target = reinterpret_cast<void *>(static_cast<uintptr_t>(id));
    if (!mDesc) {
        mDesc = talvio::Factory::get()->createVideoSourceDescriptor();
    } else if (mDesc->getType() == talvio::VideoSourceDescriptor::Type::ScreenSharing &&
               mDesc->getScreenSharingType() == talvio::VideoSourceScreenSharingType::Window &&
               getScreenSharing() == target) {
        // The same window chosen again leaves the descriptor alone and emits nothing.
        return;
    }
    mDesc->setScreenSharing(talvio::VideoSourceScreenSharingType::Window, target);
    Q_EMIT videoDescriptorChanged();
}

void VideoSourceDescriptorModel::updateWindowId(quint64 id) {
    // Without a descriptor getWindowId() is 0, so an id of 0 then does nothing and makes no
    // descriptor.
    if (id != getWindowId()) setWindowId(id);
}

void VideoSourceDescriptorModel::setDesktopStream(std::shared_ptr<const talvio::ScreenStream> stream, bool window) {
    if (!mDesc) mDesc = talvio::Factory::get()->createVideoSourceDescriptor();
    mScreenIndex = -1;
    mDesc->setScreenSharingStream(window ? talvio::VideoSourceScreenSharingType::Window
                                         : talvio::VideoSourceScreenSharingType::Display,
                                  std::move(stream));
    Q_EMIT videoDescriptorChanged();
}

void VideoSourceDescriptorModel::clearDesktopStream() {
    if (!hasDesktopStream()) return;
    // Back to nothing chosen: a new descriptor, since the calls may hold a copy of this one.
    mDesc = talvio::Factory::get()->createVideoSourceDescriptor();
    mScreenIndex = -1;
    Q_EMIT videoDescriptorChanged();
}

bool VideoSourceDescriptorModel::hasDesktopStream() const { return mDesc && mDesc->getScreenSharingStream(); }

// setWindowId leaves mScreenIndex untouched, so an old index can remain while a window is shared;
// the check of the descriptor hides it.
int VideoSourceDescriptorModel::getScreenSharingIndex() const { return sharesDisplay(mDesc) ? mScreenIndex : -1; }

quint64 VideoSourceDescriptorModel::getWindowId() const {
    return static_cast<quint64>(reinterpret_cast<uintptr_t>(getScreenSharing()));
}

void *VideoSourceDescriptorModel::getScreenSharing() const { return mDesc ? mDesc->getScreenSharing() : nullptr; }

TalvioEnums::VideoSourceScreenSharingType VideoSourceDescriptorModel::getScreenSharingType() const {
    if (!mDesc) return TalvioEnums::VideoSourceScreenSharingType::VideoSourceScreenSharingTypeDisplay;
    // The cast through int holds only while both enums keep the same numeric values.
    return static_cast<TalvioEnums::VideoSourceScreenSharingType>(static_cast<int>(mDesc->getScreenSharingType()));
}

bool VideoSourceDescriptorModel::isScreenSharing() const { return mDesc && static_cast<int>(mDesc->getType()) == 4; }
