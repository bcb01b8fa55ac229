// BrevaneUpdateService: installs verified updates of the softphone for any local user.
//
//   BrevaneUpdateService                      the service, as systemd starts it (configuration in /etc/brevanepbx)
//   BrevaneUpdateService --config <file>      the service with another configuration file
//   BrevaneUpdateService --install <root>     records the installation root (the package's scripts enable and
//                                             start the systemd unit)
//   BrevaneUpdateService --remove             removes the service's configuration (the scripts stop the unit)
//   BrevaneUpdateService --install-package --package <file> --sha256 <hex> --size <bytes> --signature <base64>
//                        [--config <file>]    one installation, run by the updater through pkexec when no service
//                                             is installed; prints "result=<code>"
// Any other command line ends with 87.

#include "updatecommon/Arguments.hpp"
#include "updatecommon/Installation.hpp"
#include "updatecommon/Protocol.hpp"
#include "updatecommon/Verification.hpp"
#include "updateservice/ServiceConfig.hpp"
#include "updateservice/ServiceSetup.hpp"
#include "updateservice/UpdateService.hpp"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
int serve(const std::string &configFile) {
    ServiceConfig config;
    if (!config.load(configFile)) return int(update::result::InvalidData);
    UpdateService service(config);
    return service.run() & 0xff;
}

int installPackage(int argc, char **argv) {
    const auto options = update::parseArgumentPairs(argc, argv);
    auto value = [&](const char *name) {
        const auto found = options.find(name);
        return found == options.end() ? std::string() : found->second;
    };
    uint64_t size = 0;
    const auto signature = update::decodeBase64(value("--signature"));
    if (value("--package").empty() || !update::parseUnsigned64(value("--size"), size) || !signature)
        return int(update::result::InvalidParameter);
    ServiceConfig config;
    const std::string configFile = value("--config").empty() ? update::ServiceConfigFile : value("--config");
    if (::access(configFile.c_str(), F_OK) == 0) {
        if (!config.load(configFile)) return int(update::result::InvalidData);
    } else {
        // No service was ever installed: the installation's own places.
        config.installRoot = update::InstallPrefix;
        config.socketPath = update::ServiceSocket;
        config.socketGroup = update::ServiceGroup;
        config.dataFolder = update::ServiceDataFolder;
        config.publisherKey = update::builtInPublisherKeyPath();
        ::mkdir(config.dataFolder.c_str(), 0755);
        ::mkdir(config.stagingFolder().c_str(), 0700);
    }
    if (!config.pathsAreTrusted()) return int(update::result::AccessDenied);
    UpdateService service(config);
    const uint32_t code = service.installFile(value("--package"), value("--sha256"), size, *signature);
    std::printf("result=%u\n", code);
    return 0;
}
} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return serve(update::ServiceConfigFile);
    if (arguments.size() == 2 && arguments[0] == "--config") return serve(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == "--install") return installService(arguments[1]) & 0xff;
    if (arguments.size() == 1 && arguments[0] == "--remove") return removeService() & 0xff;
    if (arguments[0] == "--install-package") return installPackage(argc - 1, argv + 1);
    return int(update::result::InvalidParameter);
}
