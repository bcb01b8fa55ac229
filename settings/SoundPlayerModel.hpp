#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/player.hh"

#include <QObject>
#include <QString>
#include <memory>

// SIP-core-thread side of the program's sound file player: forwards open, play, pause, seek and stop to one
// talvio::Player and reports each result (and the player's end of file) as signals. Built by its creator on a
// player of Core::createLocalPlayer, then registered as the player's listener with setSelf.
class SoundPlayerModel : public Listener<talvio::Player, talvio::PlayerListener>,
                         public talvio::PlayerListener,
                         public AbstractObject {
    Q_OBJECT
public:
    explicit SoundPlayerModel(std::shared_ptr<talvio::Player> player);
    ~SoundPlayerModel();

    // Registers the model (the same object, held by the creator's shared pointer) as the player's listener.
    void setSelf(const std::shared_ptr<talvio::PlayerListener> &self) { setListener(self); }

    bool open(QString source);
    // Whether the player has that file open (playing or paused).
    bool isOpen(const QString &source) const;
    bool play(QString source, bool fromStart);
    void pause();
    void seek(QString source, int position);
    void stop(bool force);
    int getPosition() const;
    int getDuration() const;
    bool hasVideo() const;

    // talvio::PlayerListener
    void onEofReached(const std::shared_ptr<talvio::Player> &player) override;

Q_SIGNALS:
    void paused();
    void open();
    void playing();
    void stopped(bool force);
    void positionChanged(int position);
    void errorChanged(QString error);
    void playbackStateChanged(TalvioEnums::PlaybackState playbackState);
    void eofReached(const std::shared_ptr<talvio::Player> &player);

private:
    QString mOpenSource; // the file the player has open, empty when none
    DECLARE_ABSTRACT_OBJECT
};
