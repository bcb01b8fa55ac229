/*
 * Makes a player core of its own, forwards source reads and writes to it, and re-emits its signals
 * as its own, so QML can listen to the handle without reaching for the core.
 */
#include "media/SoundPlayerGui.hpp"

#include "bridge/Thread.hpp"

DEFINE_ABSTRACT_OBJECT(SoundPlayerGui)

SoundPlayerGui::SoundPlayerGui(QObject *parent) : QObject(parent) {
    Thread::mustBeInMainThread(getClassName());
    mCore = SoundPlayerCore::create();
    // The source string is dropped here: this class's sourceChanged takes no argument, and
    // listeners read the property instead.
    connect(mCore.get(), &SoundPlayerCore::sourceChanged, this, &SoundPlayerGui::sourceChanged);
    connect(mCore.get(), &SoundPlayerCore::stopped, this, &SoundPlayerGui::stopped);
    connect(mCore.get(), &SoundPlayerCore::positionChanged, this, &SoundPlayerGui::positionChanged);
    connect(mCore.get(), &SoundPlayerCore::errorChanged, this, &SoundPlayerGui::errorChanged);
    connect(mCore.get(), &SoundPlayerCore::eofReached, this, &SoundPlayerGui::eofReached);
}

SoundPlayerGui::~SoundPlayerGui() {
    Thread::mustBeInMainThread("~" + getClassName());
    mCore.reset();
}

QString SoundPlayerGui::getSource() const { return mCore ? mCore->getSource() : QString(); }

void SoundPlayerGui::setSource(const QString &source) {
    if (mCore) mCore->setSource(source);
}
