#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <functional>
#include <memory>

class CoreModel;
class SettingsModel;
class SoundPlayerModel;

// GUI-thread side of the program's sound file player (voice messages, voicemail, call recordings). The player itself
// is a talvio::Player wrapped by a SoundPlayerModel on the SIP-core thread, built on the playback device (or the
// ringer device when isRinger is set) and built again whenever the source or the ringer device changes. The user
// interface asks through the request signals (l...), which reach the model that is current when they run; one asked
// before the first player is built waits for it, and one asked when no player can be built is answered with the
// error. The model's answers come back as the properties below. The core has no timer: position moves when asked
// for.
class SoundPlayerCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString source READ getSource WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString baseName READ getBaseName NOTIFY sourceChanged)
    Q_PROPERTY(TalvioEnums::PlaybackState playbackState READ getPlaybackState WRITE setPlaybackState NOTIFY
                       playbackStateChanged)
    // Read from the file once it is open (a new source announces the file's length when the player has opened it).
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    Q_PROPERTY(int position READ getPosition WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(bool isRinger READ getIsRinger WRITE setIsRinger)
    Q_PROPERTY(QDateTime creationDateTime READ getCreationDateTime NOTIFY sourceChanged)

public:
    // GUI thread: a new core, moved to the application's thread; its first player is built on the SIP-core thread.
    static QSharedPointer<SoundPlayerCore> create();
    SoundPlayerCore();
    ~SoundPlayerCore() override;
    void setSelf(QSharedPointer<SoundPlayerCore> me);
    // SIP-core thread: a new player, model and connection in place of the current ones.
    void buildInternalPlayer(QSharedPointer<SoundPlayerCore> me);

    QString getSource() const { return mSource; }
    void setSource(const QString &source);
    QString getBaseName() const;
    TalvioEnums::PlaybackState getPlaybackState() const { return mPlaybackState; }
    void setPlaybackState(TalvioEnums::PlaybackState state);
    int getDuration() const { return mDuration; }
    void setDuration(int duration);
    int getPosition() const { return mPosition; }
    void setPosition(int position);
    bool getIsRinger() const;
    void setIsRinger(bool isRinger);
    QDateTime getCreationDateTime() const;
    QString getError() const { return mError; }
    void setError(const QString &error);
    // The current model (any thread); null before the first build.
    std::shared_ptr<SoundPlayerModel> getModel() const;

Q_SIGNALS:
    // Requests of the user interface. The three with a result always give false to their emitter.
    bool lOpen();
    void lPause();
    bool lPlay();
    bool lRestart();
    void lStop(bool force = false);
    void lSeek(int offset);
    void lRefreshPosition();

    // Declared for QML; the core never emits them.
    void paused();
    void playing();
    // The player has stopped, other than to start again from the start: at the end of its file, on a stop asked,
    // or closed to be built again (another source, another ringer device), which loses its place. The state is
    // StoppedState by then.
    void stopped();

    void errorChanged(QString error);
    void eofReached();
    void sourceChanged(QString source);
    void playbackStateChanged(TalvioEnums::PlaybackState playbackState);
    void positionChanged();
    void durationChanged();

private:
    using PlayerConnection = SafeConnection<SoundPlayerCore, SoundPlayerModel>;
    // What the SIP-core thread reads of the GUI-thread state, and the current model and connection.
    struct Shared {
        QString source;
        TalvioEnums::PlaybackState playbackState = TalvioEnums::PlaybackState::StoppedState;
        bool isRinger = false;
        std::shared_ptr<SoundPlayerModel> model;
        QSharedPointer<PlayerConnection> connection;
    };
    // A request of the user interface, run on the SIP-core thread with the current model.
    using Request = std::function<void(SoundPlayerCore *, SoundPlayerModel *, const Shared &)>;
    Shared shared() const;
    void connectRequests(QSharedPointer<SoundPlayerCore> me);
    // SIP-core thread: runs the request on the current model; without one, a request that needs a player waits for
    // the player being built, or is answered with the error when none can be.
    void runRequest(const QSharedPointer<SoundPlayerCore> &me, const Request &request, bool needsPlayer);
    void reportUnavailable(const QSharedPointer<SoundPlayerCore> &me);
    void wire(QSharedPointer<SoundPlayerCore> me, const QSharedPointer<PlayerConnection> &connection);

    QString mSource;
    QString mError;
    TalvioEnums::PlaybackState mPlaybackState = TalvioEnums::PlaybackState::StoppedState;
    int mPosition = 0;
    int mDuration = 0;
    QSharedPointer<SafeConnection<SoundPlayerCore, CoreModel>> mCoreModelConnection;
    QSharedPointer<SafeConnection<SoundPlayerCore, SettingsModel>> mSettingsConnection;
    mutable QMutex mMutex;
    Shared mShared;
    // SIP-core thread only: requests asked before the first player, and whether the last build made none.
    QList<Request> mPending;
    bool mUnavailable = false;
    // SIP-core thread only: while a restart closes the file to play it again (no stop to announce).
    bool mRestarting = false;

    DECLARE_ABSTRACT_OBJECT
};
