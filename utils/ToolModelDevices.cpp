// Audio devices for the settings pages and the mapping between the SIP core's presence model and the program's
// presence values.
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"

#include "sipcore/CoreModel.hpp"
#include "utils/PresenceActivities.hpp"
#include "utils/Utils.hpp"

#include "talvio/audio_device.hh"
#include "talvio/core.hh"
#include "talvio/presence.hh"

#include <QDebug>
#include <QLocale>

namespace {
QString classLog() { return QStringLiteral("[ToolModel]: %1"); }

std::shared_ptr<talvio::Core> devicesCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}
} // namespace

QVariantMap ToolModel::audioDeviceToVariantMap(const std::shared_ptr<talvio::AudioDevice> &device) {
    QVariantMap map;
    map.insert("id", device ? Utils::fromCoreString(device->getId()) : QString());
    map.insert("display_name",
               device ? Utils::fromCoreString(device->getDriverName() + ": " + device->getDeviceName())
                      : translatedOr("ToolModel", QT_TRANSLATE_NOOP("ToolModel", "unknown_audio_device_name"),
                                     "Unknown device name"));
    return map;
}

std::shared_ptr<talvio::AudioDevice> ToolModel::findAudioDevice(const QString &id,
                                                                talvio::AudioDevice::Capabilities capability) {
    auto core = devicesCore();
    if (!core) return nullptr;
    const std::string wanted = Utils::toCoreString(id);
    for (const auto &device : core->getExtendedAudioDevices())
        if (device && device->hasCapability(capability) && device->getId() == wanted) return device;
    return nullptr;
}

TalvioEnums::Presence
ToolModel::corePresenceModelToAppPresence(const std::shared_ptr<const talvio::PresenceModel> &model) {
    if (!model || model->getBasicStatus() != talvio::PresenceBasicStatus::Open) return TalvioEnums::Presence::Undefined;
    auto activity = model->getActivity();
    if (!activity) return TalvioEnums::Presence::Online;
    if (auto presence = PresenceActivities::toPresence(activity->getType())) return *presence;
    qWarning().noquote() << classLog().arg("unhandled core activity type : ") << int(activity->getType());
    return TalvioEnums::Presence::Undefined;
}

std::shared_ptr<talvio::PresenceModel> ToolModel::appPresenceToCorePresenceModel(TalvioEnums::Presence presence,
                                                                                 const QString &note) {
    auto core = devicesCore();
    std::shared_ptr<talvio::PresenceModel> model =
            core ? core->createPresenceModel() : std::make_shared<talvio::PresenceModel>();
    if (presence == TalvioEnums::Presence::Undefined) {
        qWarning().noquote() << classLog().arg("Trying to build PresenceModel from Undefined presence ");
        return nullptr;
    }
    if (!model) return nullptr;
    const auto activity = PresenceActivities::toActivity(presence);
    if (activity || presence == TalvioEnums::Presence::Online) model->setBasicStatus(talvio::PresenceBasicStatus::Open);
    if (activity) model->setActivity(activity->type, activity->description);
    if (!note.isEmpty()) {
        const std::string language = Utils::toCoreString(QLocale().name().left(2));
        auto presenceNote = core ? core->createPresenceNote(Utils::toCoreString(note), language)
                                 : std::make_shared<talvio::PresenceNote>(Utils::toCoreString(note), language);
        if (auto service = model->getNthService(0)) service->addNote(presenceNote);
    }
    return model;
}
