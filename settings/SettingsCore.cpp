#include "settings/SettingsCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Paths.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/Thread.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <cmath>
#include <concepts>
#include <string_view>
#include <type_traits>

DEFINE_ABSTRACT_OBJECT(SettingsCore)

namespace {
// Equality of the common rule: device and layout maps by their "id" entries, everything else exactly.
template <class T> bool sameValue(const T &a, const T &b) { return a == b; }
// Entries are the same when their ids are: an id written from QML arrives as a plain number where the model's
// entries hold the enumeration value, which QVariant does not find equal.
bool sameValue(const QVariantMap &a, const QVariantMap &b) {
    const QVariant x = a.value("id"), y = b.value("id");
    if (x == y) return true;
    bool xNumber = false, yNumber = false;
    const qlonglong xValue = x.toLongLong(&xNumber), yValue = y.toLongLong(&yNumber);
    return xNumber && yNumber && x.typeId() != QMetaType::QString && y.typeId() != QMetaType::QString &&
           xValue == yValue;
}

// Whether the model took a written value, judged on the value it reads back: strings may come back with one
// trailing directory separator (folders), gains are kept in thousandths.
template <class T> bool taken(const T &written, const T &read) { return sameValue(written, read); }
bool taken(const QString &written, const QString &read) {
    if (written == read) return true;
    const QString separator = QDir::separator();
    return (!written.endsWith(separator) && read == written + separator) ||
           (written.endsWith(separator) && written == read + separator);
}
bool taken(float written, float read) { return std::fabs(written - read) < 0.0015f; }

QString domainOf(const std::shared_ptr<talvio::Account> &account) {
    if (!account || !account->getParams()) return QString();
    return Utils::fromCoreString(account->getParams()->getDomain());
}

std::shared_ptr<talvio::Account> defaultAccount() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    return core ? core->getDefaultAccount() : nullptr;
}

// SIP-core thread. Meetings need a default account with a conference server besides the setting that allows them:
// disabled by the setting, without a default account, or without the account's audio-video conference server.
bool meetingsDisabled(bool disabledBySetting) {
    if (disabledBySetting) return true;
    auto account = defaultAccount();
    auto params = account ? account->getParams() : nullptr;
    return !params || !params->getAudioVideoConferenceFactoryAddress();
}

// SIP-core thread: the value of a row announced by the model without it, as the core shows it.
template <class T> T announcedValue(std::string_view row, T value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (row == "disableMeetingsFeature") return meetingsDisabled(value);
    }
    return value;
}
} // namespace

// How each row meets the model: SettingsModel::getName, SettingsModel::setName and the change signal
// SettingsModel::nameChanged, with the value or without it (then the value is read with getName). Every row has the
// three, with the value in the signal, except those listed here.
namespace {
enum class ModelSignal { None, WithValue, WithoutValue };
struct ModelLink {
    bool get = true;
    bool set = true;
    ModelSignal signal = ModelSignal::WithValue;
};

constexpr ModelLink modelLink(std::string_view row) {
    using enum ModelSignal;
    // Reported by the model: read and announced, never written.
    if (row == "captureGraphRunning" || row == "captureDevices" || row == "playbackDevices" || row == "ringerDevices" ||
        row == "videoDevices" || row == "echoCancellationCalibration")
        return {true, false, WithValue};
    // Read once: the model does not announce them.
    if (row == "logsEmail" || row == "logsFolder" || row == "emojiFont" || row == "textMessageFont")
        return {true, false, None};
    // Announced without the value.
    if (row == "disableMeetingsFeature" || row == "mediaEncryptionMandatory") return {true, true, WithoutValue};
    // Measured on request and announced; never stored (see updateMicVolume).
    if (row == "micVolume") return {false, false, WithValue};
    // Do not disturb is read with dndEnabled, and requested with enableDnd (see linkOwnRows).
    if (row == "dnd") return {false, false, None};
    // Made here, not by the model; the layout and the encryption are stored by the model in its own form (see
    // readRows, linkOwnRows and writeRows).
    if (row == "conferenceLayouts" || row == "mediaEncryptions" || row == "conferenceLayout" ||
        row == "mediaEncryption" || row == "showAccountDevices")
        return {false, false, None};
    return {};
}

constexpr bool isGain(std::string_view row) { return row == "captureGain" || row == "playbackGain"; }

// A change that the settings apply at once, without their Save: written to the configuration file now (a file that
// cannot be written is told by the SIP core's model). SIP-core thread.
void saveApplied() {
    if (auto coreModel = CoreModel::getInstance()) coreModel->saveAppliedConfiguration();
}

constexpr bool modelHasRow(std::string_view row) {
    const ModelLink link = modelLink(row);
    return link.get && link.set && link.signal != ModelSignal::None;
}
} // namespace

QSharedPointer<SettingsCore> SettingsCore::create() {
    auto sharedPointer = QSharedPointer<SettingsCore>(new SettingsCore(), &deleteLaterWhileRunning);
    sharedPointer->setSelf(sharedPointer);
    if (auto app = QCoreApplication::instance()) sharedPointer->moveToThread(app->thread());
    return sharedPointer;
}

SettingsCore::SettingsCore(QObject *parent) : QObject(parent) {
    Thread::mustBeInTalvioThread(log().arg("SettingsCore"));
    mCheckForUpdateAvailable = SettingsModel::isCheckForUpdateAvailable();
    mEmojiFont = QFont("Noto Color Emoji", 10);
    mTextMessageFont = QFont(QFont().family(), 10);
    mConferenceLayouts = TalvioEnums::toVariant(QList<TalvioEnums::ConferenceLayout>{
            TalvioEnums::ConferenceLayout::Grid, TalvioEnums::ConferenceLayout::ActiveSpeaker});
    mMediaEncryptions = TalvioEnums::toVariant(QList<TalvioEnums::MediaEncryption>{
            TalvioEnums::MediaEncryption::None, TalvioEnums::MediaEncryption::Srtp, TalvioEnums::MediaEncryption::Zrtp,
            TalvioEnums::MediaEncryption::Dtls});
    auto model = SettingsModel::getInstance();
    if (!model) return;
    readRows(model.get(), true);
    rememberSavedValues();
    mAutoCheckForUpdateOnStart = model->getAutoCheckForUpdateOnStart();
    if (auto account = defaultAccount())
        mShowAccountDevices = !mDefaultDomain.isEmpty() && domainOf(account) == mDefaultDomain;
}

SettingsCore::SettingsCore(const SettingsCore &settingsCore) : QObject(nullptr) {
#define SC_COPY(T, n, N) m##N = settingsCore.m##N;
#define SC_EDIT(T, n, N) SC_COPY(T, n, N)
#define SC_EDIT_ARG(T, n, N) SC_COPY(T, n, N)
#define SC_EDIT_OWN(T, n, N) SC_COPY(T, n, N)
#define SC_ECHO(T, n, N) SC_COPY(T, n, N)
#define SC_ECHO_ARG(T, n, N) SC_COPY(T, n, N)
#define SC_DIRECT(T, n, N) SC_COPY(T, n, N)
#define SC_DIRECT_ARG(T, n, N) SC_COPY(T, n, N)
#define SC_SWITCH(T, n, N) SC_COPY(T, n, N)
#define SC_SWITCH_LIVE(T, n, N) SC_COPY(T, n, N)
#define SC_REPORTED(T, n, N) SC_COPY(T, n, N)
#define SC_REPORTED_ARG(T, n, N) SC_COPY(T, n, N)
#define SC_STATE(T, n, N) SC_COPY(T, n, N)
#define SC_STATE_ARG(T, n, N) SC_COPY(T, n, N)
#define SC_PLAIN(T, n, N) SC_COPY(T, n, N)
#include "settings/SettingsCoreRows.def"
#undef SC_COPY
    // Not carried by a snapshot: fonts, theme, the live microphone and capture-graph state.
    mEmojiFont = QFont("Noto Color Emoji", 10);
    mTextMessageFont = QFont(QFont().family(), 10);
    mThemeMainColor.clear();
    mThemeAboutPictureUrl.clear();
    mMicVolume = 0;
    mCaptureGraphRunning = false;
    mRingtonePath = settingsCore.mRingtonePath;
    mRingtoneName = settingsCore.mRingtoneName;
    mDefaultDomain = settingsCore.mDefaultDomain;
    mEditedRows = settingsCore.mEditedRows;
}

SettingsCore::~SettingsCore() {}

template <class M> void SettingsCore::readRows(M *model, bool withLive) {
#define SC_READ(T, n, N)                                                                                               \
    if constexpr (modelLink(#n).get) m##N = model->get##N();
#define SC_EDIT(T, n, N) SC_READ(T, n, N)
#define SC_EDIT_ARG(T, n, N) SC_READ(T, n, N)
#define SC_EDIT_OWN(T, n, N) SC_READ(T, n, N)
#define SC_ECHO(T, n, N) SC_READ(T, n, N)
#define SC_ECHO_ARG(T, n, N) SC_READ(T, n, N)
#define SC_DIRECT(T, n, N) SC_READ(T, n, N)
#define SC_DIRECT_ARG(T, n, N) SC_READ(T, n, N)
#define SC_SWITCH(T, n, N) SC_READ(T, n, N)
#define SC_SWITCH_LIVE(T, n, N)                                                                                        \
    if (withLive) {                                                                                                    \
        SC_READ(T, n, N)                                                                                               \
    }
#define SC_REPORTED(T, n, N) SC_READ(T, n, N)
#define SC_REPORTED_ARG(T, n, N) SC_READ(T, n, N)
// The live state as it stands when the settings object is made (the echo delay a calibration measured before this
// run, which read 0 ms until the next calibration), told by the model afterwards.
#define SC_STATE(T, n, N) SC_SWITCH_LIVE(T, n, N)
#define SC_STATE_ARG(T, n, N) SC_SWITCH_LIVE(T, n, N)
#define SC_PLAIN(T, n, N) SC_READ(T, n, N)
#include "settings/SettingsCoreRows.def"
#undef SC_READ
    mDisableMeetingsFeature = meetingsDisabled(mDisableMeetingsFeature);
    // Rows whose model side does not follow the naming rule.
    setRingtoneValues(this, QString(model->getRingtone()));
    mConferenceLayout = TalvioEnums::toVariant(
            static_cast<TalvioEnums::ConferenceLayout>(static_cast<int>(model->getDefaultConferenceLayout())));
    mMediaEncryption = TalvioEnums::toVariant(TalvioEnums::fromTalvio(model->getDefaultMediaEncryption()));
    mDnd = model->dndEnabled();
    mDefaultDomain = model->getDefaultDomain();
    mCardDAVMinCharForResearch = model->getCardDAVMinCharResearch();
    mEmojiFont = model->getEmojiFont();
    mTextMessageFont = model->getTextMessageFont();
    mIsInCall = model->getIsInCall();
    // A calibration of an earlier run that heard no echo is the outcome shown until the next one ends.
    if (withLive) mEchoCancellerCalibrationState = model->getKeptEchoCancellerCalibrationState();
    mCheckForUpdateAvailable = SettingsModel::isCheckForUpdateAvailable();
    mAutoCheckForUpdateOnStart = model->getAutoCheckForUpdateOnStart();
}

void SettingsCore::setSelf(QSharedPointer<SettingsCore> me) {
    Thread::mustBeInTalvioThread(log().arg("SettingsCore"));
    auto model = SettingsModel::getInstance();
    if (!model) return;
    mSettingsModelConnection = QSharedPointer<ModelConnection>(ModelConnection::create(me, model));
    linkRows(mSettingsModelConnection, model.get());
    linkOwnRows(mSettingsModelConnection, model.get());
    {
        QWeakPointer<ModelConnection> weak = mSettingsModelConnection;
        mSettingsModelConnection->makeConnectToModel(
                &SettingsModel::echoCancellerCalibrationStateChanged, [weak](int state) {
                    auto c = weak.toStrongRef();
                    if (!c) return;
                    c->invokeToCore([c, state]() { c->getCoreObject()->setEchoCancellerCalibrationState(state); });
                });
        mSettingsModelConnection->makeConnectToModel(&SettingsModel::isInCallChanged, [weak](bool inCall) {
            auto c = weak.toStrongRef();
            if (!c) return;
            c->invokeToCore([c, inCall]() { c->getCoreObject()->setIsInCall(inCall); });
        });
    }

    // Log upload results and the default account's domain come from the SIP core's model.
    if (auto coreModel = CoreModel::getInstance()) {
        QWeakPointer<ModelConnection> weak = mSettingsModelConnection;
        // Every upload state goes to the GUI thread; there only delivered (1) and not delivered (2) are announced,
        // with the uploaded file's address or the reason of the failure.
        connect(
                coreModel.get(), &CoreModel::logCollectionUploadStateChanged, me.get(),
                [weak](const std::shared_ptr<talvio::Core> &, talvio::Core::LogCollectionUploadState state,
                       const std::string &info) {
                    auto c = weak.toStrongRef();
                    if (!c) return;
                    const int value = static_cast<int>(state);
                    const std::string text = info;
                    c->invokeToCore([c, value, text]() {
                        if (value != 1 && value != 2) return;
                        Q_EMIT c->getCoreObject()->logsUploadTerminated(value == 1, Utils::fromCoreString(text));
                    });
                },
                Qt::DirectConnection);
        connect(
                coreModel.get(), &CoreModel::defaultAccountChanged, me.get(),
                [weak]() {
                    auto c = weak.toStrongRef();
                    if (!c) return;
                    const QString domain = domainOf(defaultAccount());
                    c->invokeToCore([c, domain]() {
                        auto core = c->getCoreObject();
                        core->setShowAccountDevices(!core->mDefaultDomain.isEmpty() && domain == core->mDefaultDomain);
                    });
                },
                Qt::DirectConnection);
    }
}

template <class M> void SettingsCore::linkRows(const QSharedPointer<ModelConnection> &connection, M *model) {
    QWeakPointer<ModelConnection> weak = connection;
    // Model -> core: the value is read on the SIP-core thread when the model announces it and applied once on the
    // GUI thread, either through the setter (kept-until-save rows) or compared and stored (switches, reports). What
    // the model reports is saved already (it holds it): it marks no edit.
#define SC_TO_CORE(T, n, N, apply)                                                                                     \
    if constexpr (modelLink(#n).signal == ModelSignal::WithValue) {                                                    \
        connection->makeConnectToModel(static_cast<void (M::*)(T)>(&M::n##Changed), [weak](T value) {                  \
            if (auto c = weak.toStrongRef())                                                                           \
                c->invokeToCore([c, value]() {                                                                         \
                    auto core = c->getCoreObject();                                                                    \
                    core->applyReport([core, &value]() { core->apply(value); });                                       \
                });                                                                                                    \
        });                                                                                                            \
    } else if constexpr (modelLink(#n).signal == ModelSignal::WithoutValue) {                                          \
        connection->makeConnectToModel(&M::n##Changed, [weak, model]() {                                               \
            auto c = weak.toStrongRef();                                                                               \
            if (!c) return;                                                                                            \
            auto announce = [c, model]() {                                                                             \
                T value = model->get##N();                                                                             \
                value = announcedValue(#n, value);                                                                     \
                c->invokeToCore([c, value]() {                                                                         \
                    auto core = c->getCoreObject();                                                                    \
                    core->applyReport([core, &value]() { core->apply(value); });                                       \
                });                                                                                                    \
            };                                                                                                         \
            /* Read on the SIP-core thread: an announcement from another thread is carried there first. */             \
            if (QThread::currentThread() == model->thread())                                                           \
                announce();                                                                                            \
            else                                                                                                       \
                c->invokeToModel(announce);                                                                            \
        });                                                                                                            \
    }
    // Core -> model: the request reaches the model's setter on the SIP-core thread.
#define SC_TO_MODEL(T, n, N, request, echo)                                                                            \
    if constexpr (modelLink(#n).set) {                                                                                 \
        connection->makeConnectToCore(&SettingsCore::request, [weak](T value) {                                        \
            auto c = weak.toStrongRef();                                                                               \
            if (!c) return;                                                                                            \
            c->invokeToModel([c, value]() {                                                                            \
                if (echo) c->getCoreObject()->mModelEchoPending = true;                                                \
                static_cast<M *>(c->getModelObject())->set##N(value);                                                  \
                /* Applied at once: on disk now (the gains are kept nowhere). */                                       \
                if constexpr (!isGain(#n)) saveApplied();                                                              \
                if (echo) c->invokeToCore([c]() { c->getCoreObject()->mModelEchoPending = false; });                   \
            });                                                                                                        \
        });                                                                                                            \
    }
#define SC_EDIT(T, n, N) SC_TO_CORE(T, n, N, set##N)
#define SC_EDIT_ARG(T, n, N) SC_TO_CORE(T, n, N, set##N)
#define SC_EDIT_OWN(T, n, N) SC_TO_CORE(T, n, N, set##N##FromModel)
#define SC_ECHO(T, n, N)                                                                                               \
    SC_TO_CORE(T, n, N, set##N)                                                                                        \
    SC_TO_MODEL(T, n, N, lSet##N, true)
#define SC_ECHO_ARG(T, n, N) SC_ECHO(T, n, N)
// Devices and gains reported by the model on their own (page opened, device list updated) go through
// setNameFromModel: a gain report is an update that leaves the echo flag and isSaved alone.
#undef SC_ECHO_ARG
#define SC_ECHO_ARG(T, n, N)                                                                                           \
    SC_TO_CORE(T, n, N, set##N##FromModel)                                                                             \
    SC_TO_MODEL(T, n, N, lSet##N, true)
#define SC_DIRECT(T, n, N) SC_TO_CORE(T, n, N, set##N)
#define SC_DIRECT_ARG(T, n, N) SC_TO_CORE(T, n, N, set##N)
// The microphone level the model measures is announced each time and never stored (reportMicVolume).
#undef SC_DIRECT_ARG
#define SC_DIRECT_ARG(T, n, N) SC_TO_CORE(T, n, N, report##N)
#define SC_SWITCH(T, n, N)                                                                                             \
    SC_TO_MODEL(T, n, N, set##N, false)                                                                                \
    SC_TO_CORE(T, n, N, apply##N)
#define SC_SWITCH_LIVE(T, n, N) SC_SWITCH(T, n, N)
#define SC_REPORTED(T, n, N) SC_TO_CORE(T, n, N, apply##N)
#define SC_REPORTED_ARG(T, n, N) SC_TO_CORE(T, n, N, apply##N)
#define SC_STATE(T, n, N) SC_TO_CORE(T, n, N, apply##N)
#define SC_STATE_ARG(T, n, N) SC_TO_CORE(T, n, N, apply##N)
#include "settings/SettingsCoreRows.def"
#undef SC_TO_CORE
#undef SC_TO_MODEL
}

// The rows that are not in the table: values the model stores in a form of its own, and its reports of failures.
template <class M> void SettingsCore::linkOwnRows(const QSharedPointer<ModelConnection> &connection, M *model) {
    QWeakPointer<ModelConnection> weak = connection;
    // Conference layout: stored by the model as its number; a request from the user interface applies it at once.
    connection->makeConnectToModel(&M::conferenceLayoutChanged, [weak, model]() {
        auto c = weak.toStrongRef();
        if (!c) return;
        const QVariantMap value = TalvioEnums::toVariant(
                static_cast<TalvioEnums::ConferenceLayout>(static_cast<int>(model->getDefaultConferenceLayout())));
        c->invokeToCore([c, value]() {
            auto core = c->getCoreObject();
            // "Audio only" shown and saved comes back as the grid it is stored as: the value shown takes the stored
            // form, which is no edit of the user's.
            const int shown = core->mConferenceLayout.value(QStringLiteral("id"), 0).toInt();
            const int stored = value.value(QStringLiteral("id")).toInt();
            if (shown != stored && int(TalvioEnums::toTalvio(TalvioEnums::ConferenceLayout(shown))) == stored) {
                core->mConferenceLayout = value;
                Q_EMIT core->conferenceLayoutChanged();
                return;
            }
            core->applyReport([core, &value]() { core->setConferenceLayout(value); });
        });
    });
    connection->makeConnectToCore(&SettingsCore::lSetConferenceLayout, [weak](QVariantMap value) {
        auto c = weak.toStrongRef();
        if (!c) return;
        // "Audio only" is a way of showing a conference, not a layout of the SIP core: it is stored as the grid.
        const int layout = int(TalvioEnums::toTalvio(
                static_cast<TalvioEnums::ConferenceLayout>(value.value(QStringLiteral("id"), 0).toInt())));
        c->invokeToModel([c, layout]() {
            c->getCoreObject()->mModelEchoPending = true;
            static_cast<M *>(c->getModelObject())->setDefaultConferenceLayout(layout);
            saveApplied();
            c->invokeToCore([c]() { c->getCoreObject()->mModelEchoPending = false; });
        });
    });
    // Media encryption: stored by the model under its SIP-core name.
    connection->makeConnectToModel(&M::mediaEncryptionChanged, [weak, model]() {
        auto c = weak.toStrongRef();
        if (!c) return;
        const QVariantMap value = TalvioEnums::toVariant(TalvioEnums::fromTalvio(model->getDefaultMediaEncryption()));
        c->invokeToCore([c, value]() {
            auto core = c->getCoreObject();
            core->applyReport([core, &value]() { core->setMediaEncryption(value); });
        });
    });

    // Do not disturb: requested through enableDnd (a write of the property, lEnableDnd), reported by dndChanged.
    const auto enableDnd = [weak](bool value) {
        if (auto c = weak.toStrongRef())
            c->invokeToModel([c, value]() {
                static_cast<M *>(c->getModelObject())->enableDnd(value);
                saveApplied();
            });
    };
    connection->makeConnectToCore(&SettingsCore::lEnableDnd, enableDnd);
    connection->makeConnectToCore(&SettingsCore::setDnd, enableDnd);
    connection->makeConnectToModel(&M::dndChanged, [weak, model]() {
        auto c = weak.toStrongRef();
        if (!c) return;
        const bool value = model->dndEnabled();
        c->invokeToCore([c, value]() { c->getCoreObject()->applyDnd(value); });
    });
    connection->makeConnectToModel(&M::ringtoneChanged, [weak, model]() {
        auto c = weak.toStrongRef();
        if (!c) return;
        const QString path = model->getRingtone();
        c->invokeToCore([c, path]() {
            auto core = c->getCoreObject();
            core->applyReport([core, &path]() { core->setRingtone(path); });
        });
    });
    // A capture or playback device the model cannot select: the device really in use comes back (without marking
    // the settings unsaved) and the user is told why.
    const auto reportDeviceFailure = [&connection, weak, model](auto failed, auto readDevice, auto showDevice) {
        connection->makeConnectToModel(failed, [weak, model, readDevice, showDevice](QString error) {
            auto c = weak.toStrongRef();
            if (!c) return;
            const QVariantMap current = readDevice(model);
            c->invokeToCore([c, current, error, showDevice]() {
                auto core = c->getCoreObject();
                core->applyReport([core, &current, &showDevice]() { showDevice(core, current); });
                Utils::showInformationPopup(QCoreApplication::translate("SettingsCore", "Error"), error, false);
            });
        });
    };
    reportDeviceFailure(
            &M::setCaptureDeviceFailed, [](M *m) { return m->getCaptureDevice(); },
            [](SettingsCore *core, const QVariantMap &device) { core->setCaptureDevice(device, true); });
    reportDeviceFailure(
            &M::setPlaybackDeviceFailed, [](M *m) { return m->getPlaybackDevice(); },
            [](SettingsCore *core, const QVariantMap &device) { core->setPlaybackDevice(device, true); });
    connection->makeConnectToModel(&M::cardDAVMinCharResearchChanged, [weak, model]() {
        auto c = weak.toStrongRef();
        if (!c) return;
        const int value = model->getCardDAVMinCharResearch();
        c->invokeToCore([c, value]() { c->getCoreObject()->setCardDAVMinCharForResearch(value); });
    });
}

// --- Setters ----------------------------------------------------------------------------------------------------

// The value of an edited row (a row that Save writes), invalid for any other.
QVariant SettingsCore::editedRowValue(const char *row) const {
#define SC_VALUE(T, n, N)                                                                                              \
    if (qstrcmp(row, #n) == 0) return QVariant::fromValue(m##N);
#define SC_EDIT(T, n, N) SC_VALUE(T, n, N)
#define SC_EDIT_ARG(T, n, N) SC_VALUE(T, n, N)
#define SC_EDIT_OWN(T, n, N) SC_VALUE(T, n, N)
#define SC_ECHO(T, n, N) SC_VALUE(T, n, N)
#define SC_ECHO_ARG(T, n, N) SC_VALUE(T, n, N)
#include "settings/SettingsCoreRows.def"
#undef SC_VALUE
    if (qstrcmp(row, "ringtonePath") == 0) return mRingtonePath;
    return {};
}

// The values the model holds, as saved: an edit that brings a row back to one of them is no edit.
void SettingsCore::rememberSavedValues() {
    mSavedRowValues.clear();
    for (const char *row : editedRows())
        mSavedRowValues.insert(QString::fromLatin1(row), editedRowValue(row));
}

// The values a save wrote, for each row the model took.
void SettingsCore::rememberWrittenValues(const SettingsCore &written, const QStringList &refused) {
    for (const QString &row : written.mEditedRows) {
        if (refused.contains(row)) continue;
        const QVariant value = written.editedRowValue(row.toLatin1().constData());
        if (value.isValid()) mSavedRowValues.insert(row, value);
    }
}

// The names of the edited rows, as the table gives them.
const std::vector<const char *> &SettingsCore::editedRows() {
    static const std::vector<const char *> rows = []() {
        std::vector<const char *> names;
#define SC_NAME(T, n, N) names.push_back(#n);
#define SC_EDIT(T, n, N) SC_NAME(T, n, N)
#define SC_EDIT_ARG(T, n, N) SC_NAME(T, n, N)
#define SC_EDIT_OWN(T, n, N) SC_NAME(T, n, N)
#define SC_ECHO(T, n, N) SC_NAME(T, n, N)
#define SC_ECHO_ARG(T, n, N) SC_NAME(T, n, N)
#include "settings/SettingsCoreRows.def"
#undef SC_NAME
        names.push_back("ringtonePath");
        return names;
    }();
    return rows;
}

void SettingsCore::markChanged(const char *row, bool echoAware) {
    const QString name = QString::fromLatin1(row);
    if (mReadingModel) {
        mEditedRows.remove(name);
        mSavedRowValues.insert(name, editedRowValue(row));
        return;
    }
    if (echoAware && mModelEchoPending.exchange(false)) return;
    ++mEditCount;
    // A row turned back to its saved value (a switch turned and turned back) is no longer edited.
    const auto saved = mSavedRowValues.constFind(name);
    const QVariant now = editedRowValue(row);
    if (saved != mSavedRowValues.cend() && now.isValid() && *saved == now)
        mEditedRows.remove(name);
    else
        mEditedRows.insert(name);
    updateIsSaved();
}

void SettingsCore::updateIsSaved() {
    const bool saved = mEditedRows.isEmpty() && !mMarkedUnsaved;
    if (mIsSaved == saved) return;
    mIsSaved = saved;
    Q_EMIT isSavedChanged(saved);
}

#define SC_SETTER_BODY(n, N, emitter, mark)                                                                            \
    if (sameValue(m##N, value)) return;                                                                                \
    m##N = value;                                                                                                      \
    emitter;                                                                                                           \
    mark;
#define SC_EDIT(T, n, N)                                                                                               \
    void SettingsCore::set##N(T value) { SC_SETTER_BODY(n, N, Q_EMIT n##Changed(), markChanged(#n, false)) }
#define SC_EDIT_ARG(T, n, N)                                                                                           \
    void SettingsCore::set##N(T value) { SC_SETTER_BODY(n, N, Q_EMIT n##Changed(value), markChanged(#n, false)) }
#define SC_ECHO(T, n, N)                                                                                               \
    void SettingsCore::set##N(T value, bool force) {                                                                   \
        if (!force && sameValue(m##N, value)) return;                                                                  \
        m##N = value;                                                                                                  \
        Q_EMIT n##Changed();                                                                                           \
        markChanged(#n, true);                                                                                         \
    }
#define SC_ECHO_ARG(T, n, N)                                                                                           \
    void SettingsCore::set##N(T value, bool force) {                                                                   \
        if (!force && sameValue(m##N, value)) return;                                                                  \
        m##N = value;                                                                                                  \
        Q_EMIT n##Changed(value);                                                                                      \
        markChanged(#n, true);                                                                                         \
    }
#define SC_DIRECT(T, n, N)                                                                                             \
    void SettingsCore::set##N(T value) { SC_SETTER_BODY(n, N, Q_EMIT n##Changed(), (void)0) }
#define SC_DIRECT_ARG(T, n, N)                                                                                         \
    void SettingsCore::set##N(T value) { SC_SETTER_BODY(n, N, Q_EMIT n##Changed(value), (void)0) }
#include "settings/SettingsCoreRows.def"
#undef SC_SETTER_BODY

void SettingsCore::reportMicVolume(float value) { Q_EMIT micVolumeChanged(value); }
void SettingsCore::reportShowAccountDevices(bool value) { setShowAccountDevices(value); }
void SettingsCore::setCaptureDeviceFromModel(QVariantMap value) { setCaptureDevice(value, false); }
void SettingsCore::setPlaybackDeviceFromModel(QVariantMap value) { setPlaybackDevice(value, false); }

// A NaN on either side counts as a change.
void SettingsCore::setCaptureGainFromModel(float value) {
    if (mCaptureGain == value) return;
    mCaptureGain = value;
    Q_EMIT captureGainChanged(value);
}

void SettingsCore::setPlaybackGainFromModel(float value) {
    if (mPlaybackGain == value) return;
    mPlaybackGain = value;
    Q_EMIT playbackGainChanged(value);
}

namespace {
std::function<bool(bool)> &autoStartApplier() {
    static std::function<bool(bool)> applier;
    return applier;
}
} // namespace

void SettingsCore::setAutoStartApplier(std::function<bool(bool)> applier) { autoStartApplier() = std::move(applier); }

// autoStart: the setter stores and marks unsaved without notifying; the model's report notifies, and a save applies
// it through the installed applier.
void SettingsCore::setAutoStart(bool value) {
    if (mAutoStart == value) return;
    mAutoStart = value;
    markChanged("autoStart", false);
}

void SettingsCore::setDownloadFolderFromModel(QString value) { setDownloadFolder(value); }

bool SettingsCore::getAutoStart() const { return mAutoStart; }

// No folder chosen: the received files go to the files folder of the application. Either way the folder is read
// cleaned and with one trailing directory separator.
QString SettingsCore::getDownloadFolder() const {
    QString folder = QDir::cleanPath(mDownloadFolder.isEmpty() ? Paths::getFilesDirPath() : mDownloadFolder);
    if (!folder.endsWith(QDir::separator())) folder.append(QDir::separator());
    return folder;
}

void SettingsCore::setAutoStartFromModel(bool value) {
    if (mAutoStart == value) return;
    setAutoStart(value);
    Q_EMIT autoStartChanged();
}

// The folder is kept with one trailing directory separator.
void SettingsCore::setDownloadFolder(QString value) {
    if (value == mDownloadFolder) return;
    if (!value.isEmpty() && !value.endsWith(QDir::separator())) value.append(QDir::separator());
    if (value == mDownloadFolder) return;
    mDownloadFolder = value;
    Q_EMIT downloadFolderChanged();
    markChanged("downloadFolder", false);
}

void SettingsCore::setRingtone(QString path) {
    if (path == mRingtonePath) return;
    setRingtoneValues(this, path);
    Q_EMIT ringtoneChanged();
    markChanged("ringtonePath", false);
}

// An existing file gives its file name and the absolute folder that holds it; any other text is cut at its last
// directory separator (a text without one is both name and folder).
void SettingsCore::setRingtoneValues(SettingsCore *core, const QString &path) {
    core->mRingtonePath = path;
    const QFileInfo info(path);
    if (!path.isEmpty() && info.exists()) {
        core->mRingtoneName = info.fileName();
        core->mRingtoneFolder = info.absolutePath();
        return;
    }
    const qsizetype separator = path.lastIndexOf(QDir::separator());
    core->mRingtoneName = separator < 0 ? path : path.mid(separator + 1);
    core->mRingtoneFolder = separator < 0 ? path : path.left(separator);
}

void SettingsCore::setRingtoneFolder(QString folder) {
    if (folder == mRingtoneFolder) return;
    mRingtoneFolder = folder;
    Q_EMIT ringtoneChanged();
}

void SettingsCore::setCardDAVMinCharForResearch(int min) {
    if (min == mCardDAVMinCharForResearch) return;
    mCardDAVMinCharForResearch = min;
    Q_EMIT cardDAVMinCharForResearchChanged(min);
}

// Unsaved is an edit: a page marks it for what it keeps beside the settings (the codec switches), and a save under
// way, which did not hand that over, must not end saved.
void SettingsCore::setIsSaved(bool saved) {
    if (!saved) ++mEditCount;
    mMarkedUnsaved = !saved;
    if (saved) mEditedRows.clear();
    updateIsSaved();
}

// --- Application state ------------------------------------------------------------------------------------------

void SettingsCore::setFirstLaunch(bool first) {
    if (getFirstLaunch() == first) return;
    QSettings settings;
    settings.setValue("firstLaunch", first ? 1 : 0);
    settings.sync();
    Q_EMIT firstLaunchChanged(first);
}

bool SettingsCore::getFirstLaunch() const {
    QSettings settings;
    return settings.value("firstLaunch", 1).toInt() != 0;
}

void SettingsCore::setDisplayDeviceCheckConfirmation(bool display) {
    if (getDisplayDeviceCheckConfirmation() == display) return;
    QSettings settings;
    settings.setValue("displayDeviceCheckConfirmation", display);
    settings.sync();
    Q_EMIT showVerifyDeviceConfirmationChanged(display);
}

bool SettingsCore::getDisplayDeviceCheckConfirmation() const {
    QSettings settings;
    return settings.value("displayDeviceCheckConfirmation", true).toBool();
}

int SettingsCore::getLastActiveTabIndex() const {
    QSettings settings;
    return settings.value("lastActiveTabIndex", 1).toInt();
}

void SettingsCore::setLastActiveTabIndex(int index) {
    if (getLastActiveTabIndex() == index) return;
    QSettings settings;
    settings.setValue("lastActiveTabIndex", index);
    settings.sync();
    Q_EMIT lastActiveTabIndexChanged();
}

// --- Requests forwarded to the model -----------------------------------------------------------------------------

namespace {
template <class F>
void forwardToModel(const QSharedPointer<SafeConnection<SettingsCore, SettingsModel>> &connection, F f) {
    if (connection) connection->invokeToModel([connection, f]() { f(connection->getModelObject()); });
}
} // namespace

#define SC_FORWARD(method, qualifier)                                                                                  \
    void SettingsCore::method() qualifier {                                                                            \
        forwardToModel(mSettingsModelConnection, [](auto *model) { model->method(); });                                \
    }
SC_FORWARD(startEchoCancellerCalibration, )
SC_FORWARD(accessCallSettings, )
SC_FORWARD(closeCallSettings, )
SC_FORWARD(cleanLogs, const)
#undef SC_FORWARD

void SettingsCore::setIsInCall(bool inCall) {
    if (mIsInCall == inCall) return;
    mIsInCall = inCall;
    Q_EMIT isInCallChanged();
}

void SettingsCore::setEchoCancellerCalibrationState(int state) {
    if (mEchoCancellerCalibrationState == state) return;
    mEchoCancellerCalibrationState = state;
    Q_EMIT echoCancellerCalibrationStateChanged();
}

void SettingsCore::sendLogs() const {
    // The outcome comes from the SIP core's model; without one nobody would report it, and the page that waits for
    // it (a loading popup without Cancel) would wait for ever: the failure is told at once.
    if (!mSettingsModelConnection || !CoreModel::getInstance()) {
        qWarning().noquote() << log().arg(QStringLiteral("Logs not sent: the SIP core is not running"));
        Q_EMIT const_cast<SettingsCore *>(this)->logsUploadTerminated(false, QString());
        return;
    }
    forwardToModel(mSettingsModelConnection, [](auto *model) { model->sendLogs(); });
}

// The model reads the level and reports it through micVolumeChanged.
void SettingsCore::updateMicVolume() const {
    forwardToModel(mSettingsModelConnection, [](auto *model) { model->getMicVolume(); });
}

// --- Bulk copies ------------------------------------------------------------------------------------------------

QStringList SettingsCore::writeIntoModel(std::shared_ptr<SettingsModel> model) const {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    return model ? writeRows(model.get()) : QStringList();
}

template <class M> QStringList SettingsCore::writeRows(M *m) const {
    QStringList refused;
    // The values the user changed are written, each then read back: a value the model did not take is reported and
    // the others are still written. What the user left as it was is not written again: the settings' copy of it
    // may be older than what the model holds now (a gain of a call that started since, a value the model changed).
    // The gains act on what runs (the microphone test, a call), not on the configuration: while nothing runs,
    // nothing takes them, which is no refusal.
    const bool gainsApply = m->gainsApply();
    const auto edited = [this](const char *row) { return mEditedRows.contains(QString::fromLatin1(row)); };
#define SC_WRITE(T, n, N)                                                                                              \
    if constexpr (modelHasRow(#n)) {                                                                                   \
        if (edited(#n)) {                                                                                              \
            m->set##N(m##N);                                                                                           \
            if (!taken(m##N, T(m->get##N())) && (gainsApply || !isGain(#n))) refused << QStringLiteral(#n);            \
        }                                                                                                              \
    }
#define SC_EDIT(T, n, N) SC_WRITE(T, n, N)
#define SC_EDIT_ARG(T, n, N) SC_WRITE(T, n, N)
#define SC_EDIT_OWN(T, n, N) SC_WRITE(T, n, N)
#define SC_ECHO(T, n, N) SC_WRITE(T, n, N)
#define SC_ECHO_ARG(T, n, N) SC_WRITE(T, n, N)
#define SC_SWITCH(T, n, N) SC_WRITE(T, n, N)
#include "settings/SettingsCoreRows.def"
#undef SC_WRITE
    if (edited("ringtonePath")) {
        m->setRingtone(mRingtonePath);
        if (!taken(mRingtonePath, QString(m->getRingtone()))) refused << QStringLiteral("ringtonePath");
    }
    if (edited("conferenceLayout")) {
        using L = decltype(m->getDefaultConferenceLayout());
        const L layout = static_cast<L>(TalvioEnums::toTalvio(
                static_cast<TalvioEnums::ConferenceLayout>(mConferenceLayout.value("id", 0).toInt())));
        m->setDefaultConferenceLayout(layout);
        if (m->getDefaultConferenceLayout() != layout) refused << QStringLiteral("conferenceLayout");
    }
    if (edited("mediaEncryption")) {
        using E = decltype(m->getDefaultMediaEncryption());
        const E encryption = static_cast<E>(mMediaEncryption.value("id", 0).toInt());
        m->setDefaultMediaEncryption(encryption);
        if (m->getDefaultMediaEncryption() != encryption) refused << QStringLiteral("mediaEncryption");
    }
    return refused;
}

void SettingsCore::writeFromModel(const std::shared_ptr<SettingsModel> &model) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (model) readRows(model.get(), false);
}

void SettingsCore::reset(const SettingsCore &values) { applyValues(values, false); }

void SettingsCore::applyValues(const SettingsCore &values, bool asReported) {
#define SC_EDIT(T, n, N) set##N(values.m##N);
#define SC_EDIT_ARG(T, n, N) set##N(values.m##N);
#define SC_EDIT_OWN(T, n, N) set##N(values.m##N);
#define SC_ECHO(T, n, N) set##N(values.m##N, false);
#define SC_ECHO_ARG(T, n, N) set##N(values.m##N, false);
#define SC_SWITCH(T, n, N)                                                                                             \
    if (asReported)                                                                                                    \
        apply##N(values.m##N);                                                                                         \
    else if (!sameValue(m##N, values.m##N))                                                                            \
        Q_EMIT set##N(values.m##N);
#define SC_SWITCH_LIVE(T, n, N)                                                                                        \
    if (asReported) apply##N(values.m##N);
#define SC_REPORTED(T, n, N) apply##N(values.m##N);
#define SC_REPORTED_ARG(T, n, N) apply##N(values.m##N);
#include "settings/SettingsCoreRows.def"
    setRingtone(values.mRingtonePath);
    if (mLogsFolder != values.mLogsFolder) {
        mLogsFolder = values.mLogsFolder;
        Q_EMIT logsFolderChanged(mLogsFolder);
    }
    mLogsEmail = values.mLogsEmail;
    setDisableMeetingsFeature(values.mDisableMeetingsFeature);
    if (asReported) {
        setShowAccountDevices(values.mShowAccountDevices);
        mDefaultDomain = values.mDefaultDomain;
        mCheckForUpdateAvailable = values.mCheckForUpdateAvailable;
        mAutoCheckForUpdateOnStart = values.mAutoCheckForUpdateOnStart;
    } else {
        setCardDAVMinCharForResearch(values.mCardDAVMinCharForResearch);
    }
}

void SettingsCore::reloadFromModel() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto model = SettingsModel::getInstance();
    auto connection = mSettingsModelConnection;
    if (!model || !connection) return;
    // A fresh reading of the model (the live instance's members belong to the GUI thread).
    auto values = QSharedPointer<SettingsCore>(new SettingsCore(), &deleteLaterWhileRunning);
    values->moveToThread(connection->getCoreObject()->thread());
    connection->invokeToCore([connection, values]() {
        auto core = connection->getCoreObject();
        // The values the model holds are the saved ones: reading them again (a remote configuration applied, an
        // account added) edits nothing, and leaves the settings as saved as they were.
        core->mReadingModel = true;
        core->applyValues(*values, true);
        core->mReadingModel = false;
        if (core->mIsSaved) core->rememberSavedValues();
    });
}

// --- Save and undo ----------------------------------------------------------------------------------------------

void SettingsCore::save() {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto snapshot = QSharedPointer<SettingsCore>(new SettingsCore(*this), &deleteLaterWhileRunning);
    // The session's autostart entry follows the switch before the save is told; one that cannot keeps the setting
    // as it was.
    const bool autoStartApplied = !autoStartApplier() || autoStartApplier()(mAutoStart);
    auto connection = mSettingsModelConnection;
    if (!SettingsModel::getInstance() || !connection) return;
    const quint64 editCount = mEditCount;
    connection->invokeToModel([connection, snapshot, editCount, autoStartApplied]() {
        Thread::mustBeInTalvioThread(QStringLiteral("SettingsCore::save"));
        auto model = SettingsModel::getInstance();
        if (!autoStartApplied && model) snapshot->mAutoStart = model->getAutoStart();
        QStringList refused = snapshot->writeIntoModel(model);
        if (!autoStartApplied) refused << QStringLiteral("autoStart");
        // On disk before the save is told: what is confirmed outlives an abnormal end of the program.
        if (model && !model->saveConfiguration()) refused << QStringLiteral("configuration file");
        // The model's reports of these writes were posted first and have run when this step arrives.
        connection->invokeToCore([connection, snapshot, refused, editCount]() {
            auto core = connection->getCoreObject();
            if (!refused.isEmpty())
                qWarning().noquote() << core->log().arg("Settings not taken: " + refused.join(", "));
            // What the model took is what it holds from now on: a row turned back to its former value once the save
            // is told (before the settings are told saved, below) is an edit for the next save, not a return to it.
            core->rememberWrittenValues(*snapshot, refused);
            // What the save applies beside the settings (the codec switches of the advanced page) is handed to the
            // model now, on this signal.
            Q_EMIT core->saveFinished(refused.isEmpty(), refused);
            // Edits made after the snapshot was taken were not written: they keep the settings unsaved.
            if (!refused.isEmpty() || core->mEditCount != editCount) return;
            // The file is written once more after those, and only then is the save told.
            connection->invokeToModel([connection, editCount]() {
                auto model = SettingsModel::getInstance();
                const bool written = !model || model->saveConfiguration();
                connection->invokeToCore([connection, editCount, written]() {
                    auto core = connection->getCoreObject();
                    if (!written || core->mEditCount != editCount) return;
                    // A save without edits wrote nothing: nothing to tell.
                    const bool hadEdits = !core->mIsSaved;
                    core->mEditedRows.clear();
                    core->setIsSaved(true);
                    core->rememberSavedValues();
                    if (hadEdits) Q_EMIT core->saved();
                });
            });
        });
    });
}

void SettingsCore::undo() {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto connection = mSettingsModelConnection;
    if (!SettingsModel::getInstance() || !connection) return;
    auto snapshot = QSharedPointer<SettingsCore>(new SettingsCore(*this), &deleteLaterWhileRunning);
    connection->invokeToModel([connection, snapshot]() {
        snapshot->writeFromModel(SettingsModel::getInstance());
        connection->invokeToCore([connection, snapshot]() {
            auto core = connection->getCoreObject();
            core->reset(*snapshot);
            // The values shown are again those the model holds.
            core->mEditedRows.clear();
            core->setIsSaved(true);
            core->rememberSavedValues();
            Q_EMIT core->undone();
        });
    });
}
