#include "settings/SoundPlayerModel.hpp"
#include "utils/Translation.hpp"

#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QDebug>

DEFINE_ABSTRACT_OBJECT(SoundPlayerModel)

namespace {
QString openError(const QString &source) {
    return translatedOr("SoundPlayerModel", QT_TRANSLATE_NOOP("SoundPlayerModel", "sound_player_open_error"),
                        "Unable to open: `%1`")
            .arg(source);
}
} // namespace

SoundPlayerModel::SoundPlayerModel(std::shared_ptr<talvio::Player> player)
    : Listener<talvio::Player, talvio::PlayerListener>(std::move(player)) {
    Thread::mustBeInTalvioThread(getClassName());
}

SoundPlayerModel::~SoundPlayerModel() {
    if (mMonitor) mMonitor->close();
}

bool SoundPlayerModel::open(QString source) {
    mOpenSource.clear();
    if (!mMonitor || mMonitor->open(Utils::toCoreString(source)) != 0) {
        Q_EMIT errorChanged(openError(source));
        Q_EMIT playbackStateChanged(TalvioEnums::PlaybackState::ErrorState);
        return false;
    }
    mOpenSource = source;
    Q_EMIT open();
    return true;
}

bool SoundPlayerModel::isOpen(const QString &source) const {
    return mMonitor && mMonitor->getState() != talvio::Player::State::Closed && source == mOpenSource;
}

bool SoundPlayerModel::play(QString source, bool fromStart) {
    if (source.isEmpty()) return false;
    if (fromStart) stop(false);
    // A file already open plays on from where it stands (opening it again would start it over).
    if (!isOpen(source) && !open(source)) {
        // open has reported the error once; the listener hears it once.
        qWarning().noquote() << log().arg(
                QStringLiteral("%1 Unable to open: `%2`").arg(QString::fromUtf8(Q_FUNC_INFO), source));
        return false;
    }
    if (mMonitor->start() != 0) {
        Q_EMIT errorChanged(translatedOr("SoundPlayerModel",
                                         QT_TRANSLATE_NOOP("SoundPlayerModel", "sound_player_play_error"),
                                         "Unable to play %1")
                                    .arg(source));
        Q_EMIT playbackStateChanged(TalvioEnums::PlaybackState::ErrorState);
        return false;
    }
    Q_EMIT playing();
    Q_EMIT playbackStateChanged(TalvioEnums::PlaybackState::PlayingState);
    return true;
}

void SoundPlayerModel::pause() {
    if (!mMonitor || mMonitor->pause() != 0) {
        Q_EMIT errorChanged(translatedOr("SoundPlayerModel",
                                         QT_TRANSLATE_NOOP("SoundPlayerModel", "sound_player_pause_error"),
                                         "Unable to pause"));
        Q_EMIT playbackStateChanged(TalvioEnums::PlaybackState::ErrorState);
        return;
    }
    Q_EMIT paused();
    Q_EMIT playbackStateChanged(TalvioEnums::PlaybackState::PausedState);
}

void SoundPlayerModel::seek(QString source, int position) {
    // Sought where it stands, playing or paused: opening it again would stop it.
    if (!isOpen(source) && !open(source)) {
        qWarning().noquote() << log().arg(
                QStringLiteral("%1 Unable to open: `%2`").arg(QString::fromUtf8(Q_FUNC_INFO), source));
        return;
    }
    mMonitor->seek(position);
    Q_EMIT positionChanged(mMonitor->getCurrentPosition());
}

void SoundPlayerModel::stop(bool force) {
    if (mMonitor) mMonitor->close();
    mOpenSource.clear();
    Q_EMIT stopped(force);
    Q_EMIT playbackStateChanged(TalvioEnums::PlaybackState::StoppedState);
}

int SoundPlayerModel::getPosition() const { return mMonitor ? mMonitor->getCurrentPosition() : 0; }

int SoundPlayerModel::getDuration() const { return mMonitor ? mMonitor->getDuration() : 0; }

bool SoundPlayerModel::hasVideo() const { return mMonitor && mMonitor->getIsVideoAvailable(); }

void SoundPlayerModel::onEofReached(const std::shared_ptr<talvio::Player> &player) {
    if (player == mMonitor) Q_EMIT eofReached(player);
}
