#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <memory>

class CoreModel;
class RecorderModel;

// GUI-thread side of the voice recorder of the chat. It asks the SIP core for a sound-only recorder (Matroska file,
// no video codec), wraps it in a RecorderModel on the SIP-core thread and mirrors the recorder's state and file.
// start/pause/stop are posted to the model; while it records, the duration and capture volume are polled for the
// progress display; the chat code takes the model to make a voice message of the recording.
class RecorderCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(TalvioEnums::RecorderState state READ getState NOTIFY stateChanged)
    Q_PROPERTY(QString file READ getFile NOTIFY fileChanged)
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    Q_PROPERTY(float captureVolume READ getCaptureVolume NOTIFY captureVolumeChanged)
    Q_PROPERTY(QString error READ getError NOTIFY errorChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)

public:
    // Any thread (normally the GUI thread): the core lives on the calling thread; its recorder and model are made
    // on the SIP-core thread, and `ready` turns true once they exist.
    static QSharedPointer<RecorderCore> create();
    RecorderCore();
    ~RecorderCore() override;
    void setSelf(QSharedPointer<RecorderCore> me);

    // The recorder's model, null until it is made or when the SIP core refused a recorder. Any thread.
    std::shared_ptr<RecorderModel> getModel() const;

    TalvioEnums::RecorderState getState() const { return mState; }
    QString getFile() const { return mFile; }
    int getDuration() const { return mDuration; }
    float getCaptureVolume() const { return mCaptureVolume; }
    QString getError() const { return mError; }
    bool isReady() const { return mReady; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void stateChanged();
    void fileChanged();
    void durationChanged();
    void captureVolumeChanged();
    void errorChanged();
    void readyChanged();

private:
    void setModel(std::shared_ptr<RecorderModel> model); // SIP-core thread
    void updateFromModel();                              // SIP-core thread: posts state, file and duration
    void post(void (RecorderModel::*request)());
    void poll(); // GUI thread: asks the model for the duration and capture volume while recording

    QWeakPointer<RecorderCore> mSelf;
    mutable QMutex mModelMutex;
    std::shared_ptr<RecorderModel> mRecorderModel;
    QSharedPointer<SafeConnection<RecorderCore, RecorderModel>> mModelConnection;
    QSharedPointer<SafeConnection<RecorderCore, CoreModel>> mCoreModelConnection;
    TalvioEnums::RecorderState mState = TalvioEnums::RecorderState::Closed;
    QString mFile;
    int mDuration = 0;
    float mCaptureVolume = 0;
    QTimer mPollTimer;
    QString mError;
    bool mReady = false;

    DECLARE_ABSTRACT_OBJECT
};
