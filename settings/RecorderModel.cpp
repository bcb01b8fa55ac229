/*
 * Records voice messages into files named after the time they were started, and reads that time
 * back from such a name. start builds the path, opens the recorder on it and starts it, stopping
 * at the first step that fails; stop closes the file and keeps it, while cancel closes and deletes
 * it. The two static functions depend on the name format that start uses, so the three must change
 * together.
 */
#include "settings/RecorderModel.hpp"

#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "utils/Utils.hpp"

#include <QDebug>
#include <QFile>

DEFINE_ABSTRACT_OBJECT(RecorderModel)

namespace {
// The underscore parts date from time and the dashes part their fields, which is what
// splitFileName counts: 5 March 2024, 14:07:09.042 gives "2024-03-05_14-07-09-042".
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz");
}

RecorderModel::RecorderModel(std::shared_ptr<talvio::Recorder> recorder, QObject *parent)
    : QObject(parent), mRecorder(std::move(recorder)) {
    Thread::mustBeInTalvioThread(getClassName());
}

// A recording still open is finished, so its file is complete.
RecorderModel::~RecorderModel() {
    if (mRecorder && mRecorder->getState() != talvio::Recorder::State::Closed) mRecorder->close();
}

void RecorderModel::start() {
    Thread::mustBeInTalvioThread(sFunctionName);
    const QString fileName = QStringLiteral("vocal_%1.mka").arg(QDateTime::currentDateTime().toString(DateTimeFormat));
    auto settings = SettingsModel::getInstance();
    // Without settings the folder is empty, which is handled below like a folder that is not set.
    // Folder and name are joined as they are, so the folder must bring its own trailing separator.
    const QString folder = settings ? settings->getSavedCallsFolder() : QString();
    bool ok = false;
    // Without a folder for recordings nothing is recorded, neither in the current folder nor anywhere else.
    const QString path =
            folder.isEmpty() ? QString() : Utils::makeUniqueFilePath(QStringLiteral("%1%2").arg(folder, fileName), &ok);
    if (folder.isEmpty()) {
        qWarning() << log().arg(QStringLiteral("No folder for recordings is available: nothing is recorded."));
        Q_EMIT errorChanged(QStringLiteral("Unable to record: no folder for recordings is available."));
    } else if (!ok) {
        qWarning() << log().arg(QStringLiteral("Unable to create safe file path for: %1.").arg(fileName));
        Q_EMIT errorChanged(QStringLiteral("Unable to create safe file path for: %1.").arg(fileName));
    } else if (mRecorder->open(Utils::toCoreString(path)) < 0) {
        // A recording that was running is finished by the recorder before it opens the new file.
        qWarning() << log().arg(QStringLiteral("Unable to open safe file path for: %1.").arg(fileName));
        Q_EMIT errorChanged(QStringLiteral("Unable to open safe file path for: %1.").arg(fileName));
    } else if (mRecorder->start() < 0) {
        qWarning() << log().arg(QStringLiteral("Unable to start recording to: %1.").arg(fileName));
        Q_EMIT errorChanged(QStringLiteral("Unable to start recording to: %1.").arg(fileName));
    }
    // Sent after a failure as well, so listeners read the recorder's actual state and file again
    // in either case.
    Q_EMIT stateChanged();
    Q_EMIT fileChanged();
}

void RecorderModel::pause() {
    Thread::mustBeInTalvioThread(sFunctionName);
    mRecorder->pause();
    Q_EMIT stateChanged();
}

void RecorderModel::stop() {
    Thread::mustBeInTalvioThread(sFunctionName);
    mRecorder->close();
    Q_EMIT stateChanged();
}

void RecorderModel::cancel() {
    Thread::mustBeInTalvioThread(sFunctionName);
    // The path is taken before closing, so the removal does not depend on what the recorder
    // reports once closed.
    const QString file = Utils::fromCoreString(mRecorder->getFile());
    // Closing comes before the removal because some platforms, such as Windows, may refuse to
    // delete a file that is still open.
    mRecorder->close();
    if (!file.isEmpty() && QFile::exists(file) && !QFile::remove(file))
        qWarning().noquote() << log().arg(QStringLiteral("Unable to remove the given-up recording %1").arg(file));
    Q_EMIT stateChanged();
}

talvio::Recorder::State RecorderModel::getState() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    return mRecorder->getState();
}

QString RecorderModel::getFile() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    return Utils::fromCoreString(mRecorder->getFile());
}

int RecorderModel::getDuration() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    return mRecorder->getDuration();
}

float RecorderModel::getCaptureVolume() const {
    Thread::mustBeInTalvioThread(sFunctionName);
    return mRecorder->getCaptureVolume();
}

QStringList RecorderModel::splitFileName(const QString &fileName) {
    const QStringList parts = fileName.split('_');
    // Only the number of fields is checked, not their content: "vocal_a-b-c_d-e-f-g" passes here
    // and fails later as a date. A suffix such as ".mka" passes too and stays in the third part,
    // which makes the time unreadable.
    if (parts.size() == 3 && parts[0] == QStringLiteral("vocal") && parts[1].split('-').size() == 3 &&
        parts[2].split('-').size() == 4)
        return parts;
    return {fileName};
}

QDateTime RecorderModel::getDateTimeFromFileName(const QString &fileName) {
    const QStringList parts = splitFileName(fileName);
    // Any other name comes back as a single entry, so this keeps the indexes 1 and 2 below within
    // the list.
    if (parts.size() < 2) return QDateTime();
    return QDateTime::fromString(parts[1] + '_' + parts[2], DateTimeFormat);
}
