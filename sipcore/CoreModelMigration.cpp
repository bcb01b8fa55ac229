#include "sipcore/CoreModel.hpp"

#include "bridge/BaseUtils.hpp"
#include "sipcore/CoreSettings.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QDebug>

// Configuration migration: accounts of the public service get that service's conference factories, route,
// registration and publish periods; every configuration gets the video policy. The service's addresses are kept in
// section "migration" so another deployment can point them elsewhere.
namespace {
const std::string MigrationSection = "migration";

struct MigrationSettings {
    std::string legacyServiceDomain;
    std::string legacyConferenceFactoryUri;
    std::string legacyVideoConferenceFactoryUri;
    std::string legacyServiceRoute;
    std::string legacyLogUploadUrl;
    std::string logUploadUrl;
};

MigrationSettings readMigrationSettings(const std::shared_ptr<talvio::Config> &config) {
    MigrationSettings m;
    m.legacyServiceDomain =
            config->getString(MigrationSection, "legacy_service_domain", CoreSettings::DefaultSipDomain);
    std::string base = m.legacyServiceDomain;
    if (base.rfind("sip.", 0) == 0) base = base.substr(4);
    m.legacyConferenceFactoryUri = config->getString(MigrationSection, "legacy_conference_factory_uri",
                                                     "sip:conference-factory@" + m.legacyServiceDomain);
    m.legacyVideoConferenceFactoryUri = config->getString(MigrationSection, "legacy_video_conference_factory_uri",
                                                          "sip:videoconference-factory@" + m.legacyServiceDomain);
    m.legacyServiceRoute = config->getString(MigrationSection, "legacy_service_route",
                                             "sip:" + m.legacyServiceDomain + ";transport=tls");
    m.legacyLogUploadUrl =
            config->getString(MigrationSection, "legacy_log_upload_url", "https://www." + base + ":444/lft.php");
    m.logUploadUrl = config->getString(MigrationSection, "log_upload_url",
                                       "https://files." + base + ":443/http-file-transfer-server/hft.php");
    return m;
}
} // namespace

void CoreModel::migrate() {
    if (!mCore) return;
    auto config = mCore->getConfig();
    const int version = config->getInt(CoreSettings::UiSection, "rc_version", 0);
    if (version == RcVersion) return;
    if (version > RcVersion) {
        qWarning().noquote() << log().arg(QStringLiteral("RC file version (%1) is more recent than app rc file "
                                                         "version (%2)!!!")
                                                  .arg(version)
                                                  .arg(RcVersion));
        return;
    }
    qInfo().noquote() << log().arg(QStringLiteral("Migrate from old rc file (%1 to %2).").arg(version).arg(RcVersion));

    const MigrationSettings settings = readMigrationSettings(config);
    for (const auto &account : mCore->getAccountList()) {
        auto params = account->getParams()->clone();
        auto identityAddress = params->getIdentityAddress();
        const QString identity =
                identityAddress ? BaseUtils::fromCoreString(identityAddress->asString()) : "no-identity";
        auto migrating = [&](const QString &text) {
            qInfo().noquote() << log().arg(QStringLiteral("Migrating %1 %2").arg(identity, text));
        };
        if (account->getParams()->getDomain() == settings.legacyServiceDomain) {
            if (version < 1) {
                params->setContactParameters("message-expires=2419200");
                params->setExpires(600);
                migrating("for version 1. contact parameters = message-expires=2419200 , expires = 600");
            }
            if (version < 2) {
                const bool present = !params->getConferenceFactoryUri().empty();
                if (!present)
                    params->setConferenceFactoryAddress(mCore->interpretUrl(settings.legacyConferenceFactoryUri));
                migrating(
                        QStringLiteral("for version 2. Conference factory URI %1")
                                .arg(present ? QStringLiteral("unchanged")
                                             : "= " + BaseUtils::fromCoreString(settings.legacyConferenceFactoryUri)));
            }
            if (version < 3) {
                params->enableCpimInBasicChatRoom(true);
                migrating("for version 3. Enable Cpim in basic chat rooms");
            }
            if (version < 4) {
                params->enableRtpBundle(true);
                migrating("for version 4. Enable RTP bundle mode");
            }
            if (version < 5) {
                const bool present = params->getAudioVideoConferenceFactoryAddress() != nullptr;
                if (!present)
                    params->setAudioVideoConferenceFactoryAddress(
                            mCore->interpretUrl(settings.legacyVideoConferenceFactoryUri));
                migrating(QStringLiteral("for version 5. Video conference factory URI %1")
                                  .arg(present ? QStringLiteral("unchanged")
                                               : "= " + BaseUtils::fromCoreString(
                                                                settings.legacyVideoConferenceFactoryUri)));
            }
            if (version < 6) {
                params->setPublishExpires(120);
                migrating("for version 6. publish expires = 120");
            }
            if (version < 7) {
                if (params->getRoutesAddresses().empty()) {
                    if (auto route = mCore->interpretUrl(settings.legacyServiceRoute)) {
                        params->setRoutesAddresses({route});
                        migrating("for version 7. Setting route to: " +
                                  BaseUtils::fromCoreString(settings.legacyServiceRoute));
                    }
                }
                if (mCore->getLogCollectionUploadServerUrl() == settings.legacyLogUploadUrl) {
                    mCore->setLogCollectionUploadServerUrl(settings.logUploadUrl);
                    migrating("for version 7. Setting Log collection upload server rul to: " +
                              BaseUtils::fromCoreString(settings.logUploadUrl));
                }
            }
        }
        // The end-to-end encryption algorithm ("c25519") is the only one the SIP core supports; account parameters
        // carry no algorithm choice to write.
        migrating("for version 7. lime algo = c25519");
        account->setParams(params);
    }

    qInfo().noquote() << log().arg("Migrating) Video Policy for version 7.");
    if (!config->hasEntry("video", "automatically_accept")) config->setInt("video", "automatically_accept", 1);
    if (!config->hasEntry("video", "automatically_initiate")) config->setInt("video", "automatically_initiate", 0);
    config->setInt("video", "automatically_accept_direction", 2);
    config->setInt(CoreSettings::UiSection, "rc_version", RcVersion);
}
