#pragma once

#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/core_listener.hh"

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct su_root_s;
struct nua_s;
struct sqlite3;

namespace talvio {

class Provisioning;
struct SoundDevices;
struct PayloadTypes;

class Core::Private {
public:
    explicit Private(std::shared_ptr<Config> config);
    ~Private();

    void loadAuthInfos();
    void saveAuthInfos();
    /// Queues a callback for every listener, delivered during the next iterate.
    void notify(std::function<void(CoreListener &, const std::shared_ptr<Core> &)> call);
    void setState(GlobalState state, const std::string &message);
    void deliver(Core &core);
    bool openDatabase();
    void closeDatabase();
    bool createStack();
    void destroyStack(bool wait, Core *core);
    /// Opens the database and starts the SIP stack: the end of Core::start (after provisioning when there is some).
    int finishStart();
    /// Applies the fetched provisioning document, reports it and finishes the start (provisioning.cc).
    void endProvisioning();

    std::shared_ptr<Config> config;
    GlobalState state = GlobalState::Off;
    std::mutex listenersMutex; // listeners may be added from another thread than the iterating one
    std::list<std::shared_ptr<CoreListener>> listeners;
    std::mutex queueMutex;
    std::vector<std::function<void(CoreListener &, const std::shared_ptr<Core> &)>> queue;
    bool delivering = false;

    su_root_s *root = nullptr;
    nua_s *nua = nullptr;
    bool shutdownDone = false;
    int udpPort = 0;
    int tcpPort = 0;
    sqlite3 *db = nullptr;

    std::string userAgentName = "talvio";
    std::string userAgentVersion;
    std::list<std::shared_ptr<AuthInfo>> authInfos;
    std::list<std::string> chatMessageFilesDirectories;
    bool chatMessageFilesDeletion = false;
    bool friendListSubscription = false;
    bool previewWindow = false;
    bool videoPreview = false;
    std::vector<std::pair<std::string, std::string>> provisioningHeaders;
    std::unique_ptr<Provisioning> provisioning; // run in flight while the core is Configuring
    std::shared_ptr<SoundDevices> sound;        // audio_device.cc
    std::shared_ptr<PayloadTypes> payloadTypes; // payload_type.cc
};

} // namespace talvio
