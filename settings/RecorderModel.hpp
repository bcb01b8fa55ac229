#pragma once

#include "bridge/AbstractObject.hpp"

#include "talvio/recorder.hh"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// SIP-core-thread side of the voice recorder of the chat: names the file of each recording
// ("vocal_<yyyy-MM-dd_hh-mm-ss-zzz>.mka" in the saved-calls folder), starts, pauses and stops one talvio::Recorder
// and answers the recorder core's queries. Signals follow its own calls (the recorder has no listener).
class RecorderModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    RecorderModel(std::shared_ptr<talvio::Recorder> recorder, QObject *parent = nullptr);
    ~RecorderModel();

    void start();
    void pause();
    void stop();
    // Stops and deletes the recording: the user gave it up.
    void cancel();
    talvio::Recorder::State getState() const;
    QString getFile() const;
    int getDuration() const;
    float getCaptureVolume() const;
    std::shared_ptr<talvio::Recorder> getRecorder() const { return mRecorder; }

    // "vocal_<date>_<time>" into its three parts; any other name into a list holding the whole name.
    static QStringList splitFileName(const QString &fileName);
    // The time a recording name (without its suffix) was made; invalid for other names.
    static QDateTime getDateTimeFromFileName(const QString &fileName);

Q_SIGNALS:
    void stateChanged();
    void fileChanged();
    void errorChanged(QString error);

private:
    std::shared_ptr<talvio::Recorder> mRecorder;

    DECLARE_ABSTRACT_OBJECT
};
