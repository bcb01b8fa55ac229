#include "media/RecorderCore.hpp"

#include "bridge/Thread.hpp"
#include "settings/RecorderModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/core.hh"
#include "talvio/recorder.hh"

#include <QDebug>
#include <QJSEngine>
#include <QMutexLocker>

DEFINE_ABSTRACT_OBJECT(RecorderCore)

namespace {
constexpr int PollIntervalMs = 100;
}

QSharedPointer<RecorderCore> RecorderCore::create() {
    QSharedPointer<RecorderCore> core(new RecorderCore(), &QObject::deleteLater);
    core->setSelf(core);
    return core;
}

RecorderCore::RecorderCore() : mPollTimer(this) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    mPollTimer.setInterval(PollIntervalMs);
    connect(&mPollTimer, &QTimer::timeout, this, &RecorderCore::poll);
    connect(this, &RecorderCore::stateChanged, this, [this]() {
        if (mState == TalvioEnums::RecorderState::Running)
            mPollTimer.start();
        else
            mPollTimer.stop();
    });
}

RecorderCore::~RecorderCore() {
    // The recorder's reports read this object (its model, under its mutex) on the SIP-core thread: they end first.
    if (mModelConnection) mModelConnection->cut();
    if (mCoreModelConnection) mCoreModelConnection->cut();
}

void RecorderCore::setSelf(QSharedPointer<RecorderCore> me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << log().arg(QStringLiteral("No SIP core to make a recorder with."));
        return;
    }
    mSelf = me;
    mCoreModelConnection = SafeConnection<RecorderCore, CoreModel>::create(me, coreModel);
    // The recorder is the SIP core's: it is made, with its model, on the SIP-core thread.
    mCoreModelConnection->invokeToModel([this, coreModel]() {
        auto core = coreModel->getCore();
        auto params = core ? core->createRecorderParams() : nullptr;
        std::shared_ptr<talvio::Recorder> recorder;
        if (params) {
            params->setFileFormat(talvio::MediaFileFormat::Mkv);
            params->setVideoCodec("");
            recorder = core->createRecorder(params);
        }
        if (!recorder) {
            qWarning().noquote() << log().arg(QStringLiteral("The SIP core made no recorder."));
            mCoreModelConnection->invokeToCore([this]() {
                mError = QStringLiteral("Unable to create a recorder.");
                Q_EMIT errorChanged();
            });
            return;
        }
        setModel(Utils::makeQObject_ptr<RecorderModel>(recorder));
    });
}

void RecorderCore::setModel(std::shared_ptr<RecorderModel> model) {
    Thread::mustBeInTalvioThread(sFunctionName);
    {
        QMutexLocker locker(&mModelMutex);
        mRecorderModel = model;
    }
    // The core is held by the core-model post that runs this step.
    QSharedPointer<RecorderCore> me = mSelf.toStrongRef();
    if (!me) return;
    auto connection = SafeConnection<RecorderCore, RecorderModel>::create(me, model);
    QWeakPointer<SafeConnection<RecorderCore, RecorderModel>> weak = connection;
    // The model signals after its own calls: read the recorder again and mirror it on the GUI thread.
    auto refresh = [this, weak]() {
        auto strong = weak.toStrongRef();
        auto current = getModel();
        if (!strong || !current) return;
        const auto state = TalvioEnums::RecorderState(int(current->getState()));
        const QString file = current->getFile();
        const int duration = current->getDuration();
        strong->invokeToCore([this, state, file, duration]() {
            if (mState != state) {
                mState = state;
                Q_EMIT stateChanged();
            }
            if (mFile != file) {
                mFile = file;
                Q_EMIT fileChanged();
            }
            if (mDuration != duration) {
                mDuration = duration;
                Q_EMIT durationChanged();
            }
        });
    };
    connection->makeConnectToModel(&RecorderModel::stateChanged, refresh);
    connection->makeConnectToModel(&RecorderModel::fileChanged, refresh);
    connection->makeConnectToModel(&RecorderModel::errorChanged, [this, weak](QString error) {
        if (auto strong = weak.toStrongRef())
            strong->invokeToCore([this, error]() {
                mError = error;
                Q_EMIT errorChanged();
            });
    });
    connection->invokeToCore([this, connection]() {
        mModelConnection = connection;
        mReady = true;
        Q_EMIT readyChanged();
    });
}

std::shared_ptr<RecorderModel> RecorderCore::getModel() const {
    QMutexLocker locker(&mModelMutex);
    return mRecorderModel;
}

void RecorderCore::post(void (RecorderModel::*request)()) {
    if (!mModelConnection) {
        qWarning().noquote() << log().arg(QStringLiteral("The recorder is not ready."));
        return;
    }
    mModelConnection->invokeToModel([this, request]() {
        if (auto model = getModel()) (model.get()->*request)();
    });
}

void RecorderCore::start() { post(&RecorderModel::start); }

void RecorderCore::pause() { post(&RecorderModel::pause); }

void RecorderCore::stop() { post(&RecorderModel::stop); }

void RecorderCore::poll() {
    if (!mModelConnection) return;
    auto connection = mModelConnection;
    connection->invokeToModel([this, connection]() {
        auto model = getModel();
        if (!model) return;
        const int duration = model->getDuration();
        const float volume = model->getCaptureVolume();
        connection->invokeToCore([this, duration, volume]() {
            if (mDuration != duration) {
                mDuration = duration;
                Q_EMIT durationChanged();
            }
            if (mCaptureVolume != volume) {
                mCaptureVolume = volume;
                Q_EMIT captureVolumeChanged();
            }
        });
    });
}
