#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

class CoreModel;
class RecorderModel;

// GUI-thread side of the voice recorder of the chat. It asks the SIP core for a sound-only recorder (Matroska file,
// no video codec) and wraps it in a RecorderModel on the SIP-core thread; `ready` says that the requests now reach
// it. The user interface asks through the request signals (l...) and reads the recorder's state, file, duration and
// capture volume, which come back from the model; the duration and the volume move when asked for (lRefresh). The
// chat code takes the model to make a voice message of the recording. A recording still running when the core goes
// is finished, so that its file is complete. The recorder captures from the calls' capture device; without one (the
// SIP core's Null stand-in, which records silence) it says so instead of `ready`.
class RecorderCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(TalvioEnums::RecorderState state READ getState NOTIFY stateChanged)
    Q_PROPERTY(QString file READ getFile NOTIFY fileChanged)
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    // Level of the captured sound in dBFS, as the SIP core reports it.
    Q_PROPERTY(float captureVolume READ getCaptureVolume NOTIFY captureVolumeChanged)

public:
    // GUI thread: a new core, moved to the application's thread; its recorder is made on the SIP-core thread.
    static QSharedPointer<RecorderCore> create();
    RecorderCore();
    ~RecorderCore() override;
    void setSelf(QSharedPointer<RecorderCore> me);
    // SIP-core thread: makes the recorder and its model, and wires them.
    void buildRecorder(QSharedPointer<RecorderCore> me);

    // The recorder's model (any thread), null until it is made or when the SIP core refused a recorder.
    std::shared_ptr<RecorderModel> getModel() const;
    // Whether `ready` has come.
    bool isReady() const { return mReady; }
    // A recording that is the user's only once kept (a voice message, once sent): without keepRecording, its file is
    // deleted when the recorder goes (the row that recorded it closed another way, the program quit).
    Q_INVOKABLE void setDiscardedUnlessKept(bool discarded);
    Q_INVOKABLE void keepRecording();

    TalvioEnums::RecorderState getState() const { return mState; }
    void setState(TalvioEnums::RecorderState state);
    QString getFile() const { return mFile; }
    void setFile(const QString &file);
    int getDuration() const { return mDuration; }
    void setDuration(int duration);
    float getCaptureVolume() const { return mCaptureVolume; }
    void setCaptureVolume(float volume);

Q_SIGNALS:
    // Requests of the user interface.
    void lStart();
    void lPause();
    void lStop();
    // Stops and deletes the recording.
    void lCancel();
    void lRefresh();

    void stateChanged(TalvioEnums::RecorderState state);
    void fileChanged();
    void durationChanged();
    void captureVolumeChanged();
    void errorChanged(QString error);
    void ready();

private:
    using RecorderConnection = SafeConnection<RecorderCore, RecorderModel>;

    mutable QMutex mModelMutex;
    std::shared_ptr<RecorderModel> mRecorderModel;
    QSharedPointer<RecorderConnection> mModelConnection;
    QSharedPointer<SafeConnection<RecorderCore, CoreModel>> mCoreModelConnection;
    TalvioEnums::RecorderState mState = TalvioEnums::RecorderState::Closed;
    QString mFile;
    int mDuration = 0;
    float mCaptureVolume = 0;
    bool mReady = false;
    bool mDiscardedUnlessKept = false;
    bool mKept = false;

    DECLARE_ABSTRACT_OBJECT
};
