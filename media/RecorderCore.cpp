#include "media/RecorderCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "settings/RecorderModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/audio_device.hh"
#include "talvio/core.hh"
#include "talvio/recorder.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJSEngine>
#include <QMutexLocker>

DEFINE_ABSTRACT_OBJECT(RecorderCore)

QSharedPointer<RecorderCore> RecorderCore::create() {
    QSharedPointer<RecorderCore> core(new RecorderCore(), &deleteLaterWhileRunning);
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

RecorderCore::RecorderCore() { QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership); }

// The model goes with the core (on its own thread); it finishes a recording still open. A recording that goes with
// its recorder unless kept is deleted.
RecorderCore::~RecorderCore() {
    if (mDiscardedUnlessKept && !mKept && !mFile.isEmpty() && QFile::exists(mFile) && !QFile::remove(mFile))
        qWarning().noquote() << log().arg(QStringLiteral("Unable to remove the recording %1, never kept").arg(mFile));
    // The recorder's reports read this object on the SIP-core thread: they end first.
    QSharedPointer<RecorderConnection> connection;
    {
        QMutexLocker locker(&mModelMutex);
        connection = mModelConnection;
    }
    if (connection) connection->cut();
    if (mCoreModelConnection) mCoreModelConnection->cut();
}

void RecorderCore::setSelf(QSharedPointer<RecorderCore> me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << log().arg(QStringLiteral("No SIP core to make a recorder with."));
        return;
    }
    mCoreModelConnection = SafeConnection<RecorderCore, CoreModel>::create(me, coreModel);
    // The posted build holds the core until it has run.
    mCoreModelConnection->invokeToModel([me]() { me->buildRecorder(me); });
}

void RecorderCore::buildRecorder(QSharedPointer<RecorderCore> me) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto params = core ? core->createRecorderParams() : nullptr;
    // The device the calls capture from. Without one the SIP core stands in with its Null device, which records
    // silence: no voice message can be recorded then.
    std::shared_ptr<const talvio::AudioDevice> device = core ? core->getInputAudioDevice() : nullptr;
    if (!device && core) device = core->getDefaultInputAudioDevice();
    if (device && device->getDriverName() == "Null") device = nullptr;
    std::shared_ptr<talvio::Recorder> recorder;
    if (params && device) {
        params->setFileFormat(talvio::MediaFileFormat::Mkv);
        params->setVideoCodec("");
        params->setAudioDevice(device);
        recorder = core->createRecorder(params);
    }
    if (!recorder) {
        // Nothing could record: the user interface is told, instead of waiting for a `ready` that cannot come.
        qWarning().noquote() << log().arg(QStringLiteral("The SIP core made no recorder."));
        if (mCoreModelConnection)
            mCoreModelConnection->invokeToCore([me]() {
                Q_EMIT me->errorChanged(translatedOr("RecorderCore",
                                                     QT_TRANSLATE_NOOP("RecorderCore", "recorder_unavailable_error"),
                                                     "No voice message can be recorded: no sound can be captured."));
            });
        return;
    }
    const int duration = recorder->getDuration();
    const float volume = recorder->getCaptureVolume();

    QSharedPointer<RecorderConnection> previous;
    {
        QMutexLocker locker(&mModelMutex);
        previous = mModelConnection;
    }
    if (previous) previous->disconnect();
    auto model = Utils::makeQObject_ptr<RecorderModel>(recorder);
    auto connection = RecorderConnection::create(me, model);
    {
        QMutexLocker locker(&mModelMutex);
        mRecorderModel = model;
        mModelConnection = connection;
    }
    QWeakPointer<RecorderCore> weak = me;
    QWeakPointer<RecorderConnection> weakConnection = connection;
    auto toModel = [weakConnection](void (RecorderModel::*request)()) {
        if (auto connection = weakConnection.toStrongRef())
            connection->invokeToModel([weakConnection, request]() {
                auto connection = weakConnection.toStrongRef();
                if (auto model = connection ? connection->getModelObject() : nullptr) (model->*request)();
            });
    };
    auto toCore = [weakConnection](std::function<void()> update) {
        if (auto connection = weakConnection.toStrongRef()) connection->invokeToCore(std::move(update));
    };
    connection->makeConnectToCore(&RecorderCore::lStart, [toModel]() { toModel(&RecorderModel::start); });
    connection->makeConnectToCore(&RecorderCore::lPause, [toModel]() { toModel(&RecorderModel::pause); });
    connection->makeConnectToCore(&RecorderCore::lStop, [toModel]() { toModel(&RecorderModel::stop); });
    // The file goes at once, also when the recorder goes with the row that gave it up before its model has run.
    connection->makeConnectToCore(&RecorderCore::lCancel, [this, toModel]() {
        if (!mFile.isEmpty() && QFile::exists(mFile) && !QFile::remove(mFile))
            qWarning().noquote() << log().arg(QStringLiteral("Unable to remove the given-up recording %1").arg(mFile));
        toModel(&RecorderModel::cancel);
    });
    connection->makeConnectToCore(&RecorderCore::lRefresh, [weakConnection, weak, toCore]() {
        auto connection = weakConnection.toStrongRef();
        if (!connection) return;
        connection->invokeToModel([weakConnection, weak, toCore]() {
            auto connection = weakConnection.toStrongRef();
            auto model = connection ? connection->getModelObject() : nullptr;
            if (!model) return;
            const int duration = model->getDuration();
            const float volume = model->getCaptureVolume();
            toCore([weak, duration, volume]() {
                if (auto core = weak.toStrongRef()) {
                    core->setDuration(duration);
                    core->setCaptureVolume(volume);
                }
            });
        });
    });
    RecorderModel *modelObject = model.get();
    // A start, pause or stop also settles the length recorded so far (the final one after a stop).
    connection->makeConnectToModel(&RecorderModel::stateChanged, [modelObject, weak, toCore]() {
        const auto state = TalvioEnums::fromTalvio(modelObject->getState());
        const int duration = modelObject->getDuration();
        toCore([weak, state, duration]() {
            if (auto core = weak.toStrongRef()) {
                core->setDuration(duration);
                core->setState(state);
            }
        });
    });
    connection->makeConnectToModel(&RecorderModel::fileChanged, [modelObject, weak, toCore]() {
        const QString file = modelObject->getFile();
        toCore([weak, file]() {
            if (auto core = weak.toStrongRef()) core->setFile(file);
        });
    });
    connection->makeConnectToModel(&RecorderModel::errorChanged, [weak, toCore](QString error) {
        toCore([weak, error]() {
            if (auto core = weak.toStrongRef()) Q_EMIT core->errorChanged(error);
        });
    });
    // The new recorder's values are in place when `ready` comes.
    connection->invokeToCore([me, duration, volume]() {
        me->mDuration = duration;
        me->mCaptureVolume = volume;
        me->mReady = true;
        Q_EMIT me->ready();
    });
}

std::shared_ptr<RecorderModel> RecorderCore::getModel() const {
    QMutexLocker locker(&mModelMutex);
    return mRecorderModel;
}

void RecorderCore::setDiscardedUnlessKept(bool discarded) { mDiscardedUnlessKept = discarded; }

void RecorderCore::keepRecording() { mKept = true; }

void RecorderCore::setState(TalvioEnums::RecorderState state) {
    if (mState == state) return;
    mState = state;
    Q_EMIT stateChanged(state);
}

void RecorderCore::setFile(const QString &file) {
    if (mFile == file) return;
    mFile = file;
    Q_EMIT fileChanged();
}

void RecorderCore::setDuration(int duration) {
    if (mDuration == duration) return;
    mDuration = duration;
    Q_EMIT durationChanged();
}

void RecorderCore::setCaptureVolume(float volume) {
    // Kept as the SIP core gives it: a level below one is not lost, and an unchanged level is not announced again.
    if (mCaptureVolume == volume) return;
    mCaptureVolume = volume;
    Q_EMIT captureVolumeChanged();
}
