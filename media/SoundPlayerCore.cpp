#include "media/SoundPlayerCore.hpp"

#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "settings/SoundPlayerModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/core.hh"
#include "talvio/player.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(SoundPlayerCore)

QSharedPointer<SoundPlayerCore> SoundPlayerCore::create() {
    QSharedPointer<SoundPlayerCore> core(new SoundPlayerCore(), &deleteLaterWhileRunning);
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

SoundPlayerCore::SoundPlayerCore() { QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership); }

SoundPlayerCore::~SoundPlayerCore() {
    const Shared current = shared();
    // The player's reports and the ringer device's read this object on the SIP-core thread: they end first.
    if (current.connection) current.connection->cut();
    if (mSettingsConnection) mSettingsConnection->cut();
    if (mCoreModelConnection) mCoreModelConnection->cut();
    // The model listens to its own player through its own pointer: it lets go of it on its thread, then goes.
    if (current.model) Q_EMIT current.model->removeListener();
    QMutexLocker locker(&mMutex);
    mShared = Shared();
}

SoundPlayerCore::Shared SoundPlayerCore::shared() const {
    QMutexLocker locker(&mMutex);
    return mShared;
}

std::shared_ptr<SoundPlayerModel> SoundPlayerCore::getModel() const {
    QMutexLocker locker(&mMutex);
    return mShared.model;
}

void SoundPlayerCore::setSelf(QSharedPointer<SoundPlayerCore> me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << log().arg(QStringLiteral("No SIP core to play sounds with."));
        return;
    }
    mCoreModelConnection = SafeConnection<SoundPlayerCore, CoreModel>::create(me, coreModel);
    // The two functions that build again hold the core weakly: a core ends with its last handle.
    QWeakPointer<SoundPlayerCore> weak = me;
    if (auto settings = SettingsModel::getInstance()) {
        mSettingsConnection = SafeConnection<SoundPlayerCore, SettingsModel>::create(me, settings);
        auto settingsConnection = mSettingsConnection.toWeakRef();
        mSettingsConnection->makeConnectToModel(&SettingsModel::ringerDeviceChanged,
                                                [weak, settingsConnection](QVariantMap) {
                                                    auto core = weak.toStrongRef();
                                                    if (!core) return;
                                                    if (auto model = core->getModel()) {
                                                        model->stop(true);
                                                    } else if (auto connection = settingsConnection.toStrongRef()) {
                                                        connection->invokeToModel([weak]() {
                                                            if (auto core = weak.toStrongRef())
                                                                core->buildInternalPlayer(core);
                                                        });
                                                    }
                                                });
    }
    connectRequests(me);
    mCoreModelConnection->invokeToModel([me]() { me->buildInternalPlayer(me); });
}

void SoundPlayerCore::connectRequests(QSharedPointer<SoundPlayerCore> me) {
    // The requests go through the connection to the SIP core, which lasts as long as the core: one asked while a
    // player is being built (again) is not lost, and runs on the SIP-core thread after the build before it.
    QWeakPointer<SoundPlayerCore> weak = me;
    QWeakPointer<SafeConnection<SoundPlayerCore, CoreModel>> weakConnection = mCoreModelConnection;
    auto toModel = [weak, weakConnection](Request request, bool needsPlayer) {
        auto connection = weakConnection.toStrongRef();
        if (!connection) return;
        connection->invokeToModel([weak, request = std::move(request), needsPlayer]() {
            if (auto core = weak.toStrongRef()) core->runRequest(core, request, needsPlayer);
        });
    };
    auto toCore = [weakConnection](std::function<void()> update) {
        if (auto connection = weakConnection.toStrongRef()) connection->invokeToCore(std::move(update));
    };

    // Without a player nothing plays, and the player to come opens the source of that moment: a stop then has
    // nothing to do.
    mCoreModelConnection->makeConnectToCore(&SoundPlayerCore::lStop, [toModel](bool force) {
        toModel(
                [force](SoundPlayerCore *, SoundPlayerModel *model, const Shared &current) {
                    if (current.playbackState != TalvioEnums::PlaybackState::StoppedState || force) model->stop(force);
                },
                false);
    });
    mCoreModelConnection->makeConnectToCore(&SoundPlayerCore::lPause, [toModel]() {
        toModel([](SoundPlayerCore *, SoundPlayerModel *model, const Shared &) { model->pause(); }, true);
    });
    mCoreModelConnection->makeConnectToCore(&SoundPlayerCore::lOpen, [toModel]() {
        toModel([](SoundPlayerCore *, SoundPlayerModel *model, const Shared &current) { model->open(current.source); },
                true);
    });
    mCoreModelConnection->makeConnectToCore(&SoundPlayerCore::lPlay, [toModel]() {
        toModel([](SoundPlayerCore *, SoundPlayerModel *model,
                   const Shared &current) { model->play(current.source, false); },
                true);
    });
    mCoreModelConnection->makeConnectToCore(&SoundPlayerCore::lRestart, [toModel]() {
        toModel(
                [](SoundPlayerCore *core, SoundPlayerModel *model, const Shared &current) {
                    core->mRestarting = true;
                    model->play(current.source, true);
                    core->mRestarting = false;
                },
                true);
    });
    mCoreModelConnection->makeConnectToCore(&SoundPlayerCore::lSeek, [toModel](int offset) {
        toModel([offset](SoundPlayerCore *, SoundPlayerModel *model,
                         const Shared &current) { model->seek(current.source, offset); },
                true);
    });
    mCoreModelConnection->makeConnectToCore(&SoundPlayerCore::lRefreshPosition, [toModel, toCore, weak]() {
        toModel(
                [toCore, weak](SoundPlayerCore *, SoundPlayerModel *model, const Shared &) {
                    const int position = model->getPosition();
                    toCore([weak, position]() {
                        if (auto core = weak.toStrongRef()) core->setPosition(position);
                    });
                },
                false);
    });
}

void SoundPlayerCore::runRequest(const QSharedPointer<SoundPlayerCore> &me, const Request &request, bool needsPlayer) {
    const Shared current = shared();
    if (current.model) {
        request(this, current.model.get(), current);
    } else if (!needsPlayer) {
        return;
    } else if (mUnavailable) {
        reportUnavailable(me);
    } else {
        mPending.append(request);
    }
}

void SoundPlayerCore::reportUnavailable(const QSharedPointer<SoundPlayerCore> &me) {
    if (!mCoreModelConnection) return;
    QWeakPointer<SoundPlayerCore> weak = me;
    mCoreModelConnection->invokeToCore([weak]() {
        auto core = weak.toStrongRef();
        if (!core) return;
        core->setError(translatedOr("SoundPlayerModel",
                                    QT_TRANSLATE_NOOP("SoundPlayerModel", "sound_player_unavailable_error"),
                                    "No sound can be played: the sound device cannot be used."));
        core->setPlaybackState(TalvioEnums::PlaybackState::ErrorState);
    });
}

void SoundPlayerCore::buildInternalPlayer(QSharedPointer<SoundPlayerCore> me) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto coreModel = CoreModel::getInstance();
    auto settings = SettingsModel::getInstance();
    const Shared previous = shared();
    if (previous.connection) previous.connection->disconnect();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    const QVariantMap device =
            settings && core ? (previous.isRinger ? settings->getRingerDevice() : settings->getPlaybackDevice())
                             : QVariantMap();
    // The SIP core names its devices by identifier.
    auto player = core ? core->createLocalPlayer(Utils::toCoreString(device.value(QStringLiteral("id")).toString()), "",
                                                 nullptr)
                       : nullptr;
    if (!player) {
        qWarning().noquote() << log().arg(QStringLiteral("The SIP core made no player."));
        // The error answers the requests that waited for this player too.
        mUnavailable = true;
        mPending.clear();
        reportUnavailable(me);
        return;
    }
    mUnavailable = false;
    auto model = Utils::makeQObject_ptr<SoundPlayerModel>(player);
    model->setSelf(model);
    // The earlier model drops its own listener registration and goes once nothing holds it.
    if (previous.model) Q_EMIT previous.model->removeListener();
    auto connection = PlayerConnection::create(me, model);
    {
        QMutexLocker locker(&mMutex);
        mShared.model = model;
        mShared.connection = connection;
    }
    wire(me, connection);
    // The file is opened at once, so that its length is known before it plays. The source is read once the
    // requests reach the new model: a source set meanwhile either is read here or asks for another build.
    const QString source = shared().source;
    if (!source.isEmpty()) model->open(source);
    // Then what was asked before this first player, in the order asked.
    for (const Request &request : std::exchange(mPending, {}))
        runRequest(me, request, true);
}

void SoundPlayerCore::wire(QSharedPointer<SoundPlayerCore> me, const QSharedPointer<PlayerConnection> &connection) {
    QWeakPointer<SoundPlayerCore> weak = me;
    QWeakPointer<PlayerConnection> weakConnection = connection;
    auto toCore = [weakConnection](std::function<void()> update) {
        if (auto connection = weakConnection.toStrongRef()) connection->invokeToCore(std::move(update));
    };

    connection->makeConnectToModel(&SoundPlayerModel::stopped, [weak, toCore](bool force) {
        auto core = weak.toStrongRef();
        if (!core) return;
        // A restart closes the file only to play it again from its start.
        if (!force && core->mRestarting) return;
        // The player has stopped: the core says so, its state first (after a forced stop the new model reports
        // nothing until asked).
        toCore([weak]() {
            auto core = weak.toStrongRef();
            if (!core) return;
            core->setPlaybackState(TalvioEnums::PlaybackState::StoppedState);
            Q_EMIT core->stopped();
        });
        // Closed for good: a new player is built for the new source or device.
        if (force) core->buildInternalPlayer(core);
    });
    connection->makeConnectToModel(&SoundPlayerModel::playbackStateChanged,
                                   [weak, toCore](TalvioEnums::PlaybackState state) {
                                       toCore([weak, state]() {
                                           if (auto core = weak.toStrongRef()) core->setPlaybackState(state);
                                       });
                                   });
    connection->makeConnectToModel(&SoundPlayerModel::positionChanged, [weak, toCore](int position) {
        toCore([weak, position]() {
            if (auto core = weak.toStrongRef()) core->setPosition(position);
        });
    });
    // The length of a file is known once it is open.
    connection->makeConnectToModel(QOverload<>::of(&SoundPlayerModel::open), [weak, toCore, weakConnection]() {
        auto strong = weakConnection.toStrongRef();
        auto model = strong ? strong->getModelObject() : nullptr;
        if (!model) return;
        const int duration = model->getDuration();
        toCore([weak, duration]() {
            if (auto core = weak.toStrongRef()) core->setDuration(duration);
        });
    });
    connection->makeConnectToModel(&SoundPlayerModel::eofReached,
                                   [weak, toCore](const std::shared_ptr<talvio::Player> &) {
                                       toCore([weak]() {
                                           auto core = weak.toStrongRef();
                                           if (!core) return;
                                           Q_EMIT core->lStop(false);
                                           Q_EMIT core->eofReached();
                                       });
                                   });
    connection->makeConnectToModel(&SoundPlayerModel::errorChanged, [weak, toCore](QString error) {
        toCore([weak, error]() {
            if (auto core = weak.toStrongRef()) core->setError(error);
        });
    });
}

void SoundPlayerCore::setSource(const QString &source) {
    if (mSource == source) return;
    // The new file is in place before the current player is closed, so that the new player is built for it.
    mSource = source;
    {
        QMutexLocker locker(&mMutex);
        mShared.source = source;
    }
    Q_EMIT lStop(true);
    Q_EMIT sourceChanged(mSource);
}

QString SoundPlayerCore::getBaseName() const { return QFileInfo(mSource).baseName(); }

void SoundPlayerCore::setPlaybackState(TalvioEnums::PlaybackState state) {
    if (mPlaybackState == state) return;
    mPlaybackState = state;
    {
        QMutexLocker locker(&mMutex);
        mShared.playbackState = state;
    }
    Q_EMIT playbackStateChanged(state);
}

void SoundPlayerCore::setDuration(int duration) {
    if (mDuration == duration) return;
    mDuration = duration;
    Q_EMIT durationChanged();
}

void SoundPlayerCore::setPosition(int position) {
    if (mPosition == position) return;
    mPosition = position;
    Q_EMIT positionChanged();
}

bool SoundPlayerCore::getIsRinger() const {
    QMutexLocker locker(&mMutex);
    return mShared.isRinger;
}

void SoundPlayerCore::setIsRinger(bool isRinger) {
    QMutexLocker locker(&mMutex);
    mShared.isRinger = isRinger;
}

QDateTime SoundPlayerCore::getCreationDateTime() const {
    const QFileInfo info(mSource);
    const QDateTime birth = info.fileTime(QFileDevice::FileBirthTime);
    return birth.isValid() ? birth : info.fileTime(QFileDevice::FileModificationTime);
}

void SoundPlayerCore::setError(const QString &error) {
    qWarning().noquote() << log().arg(error);
    mError = error;
    Q_EMIT errorChanged(error);
}
