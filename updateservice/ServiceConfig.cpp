/*
 * Fills a ServiceConfig from its text file and judges whether the paths it names may be used. load
 * sets the defaults first and lets each line overwrite one field, so the last of two lines with
 * the same name wins. It stops at the first bad line with earlier fields already changed, so the
 * object is fit for use only after true. The trust of the named paths is a separate question,
 * which UpdateService::run asks before it sets the log or opens the socket.
 */
#include "updateservice/ServiceConfig.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/TrustedPath.hpp"
#include "updatecommon/Verification.hpp"

#include <fstream>
#include <unistd.h>

namespace {
// At most nine digits, so the largest value, 999999999, fits an int and std::stoi cannot throw;
// signs, spaces and zero are refused.
bool parseMs(const std::string &text, int &value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(text);
    return value > 0;
}

// Zero must stay refused: receivePackage divides by minimumRate.
bool parseRate(const std::string &text, long long &value) {
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoll(text);
    return value > 0;
}
} // namespace

bool ServiceConfig::load(const std::string &file) {
    socketPath = update::ServiceSocket;
    socketGroup = update::ServiceGroup;
    dataFolder = update::ServiceDataFolder;
    publisherKey = update::builtInPublisherKeyPath();
    if (!update::isTrustedPath(file, ::geteuid())) return false;
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t equal = line.find('=');
        if (equal == std::string::npos) return false;
        // Only the first '=' separates, so "Socket=/run/a=b" yields "/run/a=b"; spaces around
        // either part are kept.
        const std::string name = line.substr(0, equal), value = line.substr(equal + 1);
        if (name == "InstallRoot")
            installRoot = value;
        else if (name == "Socket")
            socketPath = value;
        else if (name == "SocketGroup")
            socketGroup = value;
        else if (name == "DataFolder")
            dataFolder = value;
        else if (name == "PublisherKey")
            publisherKey = value;
        else if (name == "DpkgRoot")
            dpkgRoot = value;
        else if (name == "AuthorizationProgram")
            authorizationProgram = value;
        else if (name == "ReadTimeoutMs") {
            if (!parseMs(value, readTimeoutMs)) return false;
        } else if (name == "RequestLimitMs") {
            if (!parseMs(value, requestLimitMs)) return false;
        } else if (name == "HeaderLimitMs") {
            if (!parseMs(value, headerLimitMs)) return false;
        } else if (name == "MinimumRate") {
            if (!parseRate(value, minimumRate)) return false;
        } else if (name == "RateGraceMs") {
            if (!parseMs(value, rateGraceMs)) return false;
        } else if (name == "LogLimitBytes") {
            if (!parseRate(value, logLimitBytes)) return false;
        } else if (name == "InstallerWaitMs") {
            if (!parseMs(value, installerWaitMs)) return false;
        } else {
            // An unknown name fails the whole load, so a misspelt setting cannot silently leave
            // its default in force.
            return false;
        }
    }
    return !installRoot.empty() && !socketPath.empty() && socketPath[0] == '/' && !socketGroup.empty();
}

bool ServiceConfig::pathsAreTrusted() const {
    const uid_t self = ::geteuid();
    return update::isTrustedPath(installRoot, self) && update::isTrustedPath(dataFolder, self) &&
           update::isTrustedPath(stagingFolder(), self) && update::isTrustedPath(dpkgRoot, self) &&
           (publisherKey.empty() || update::isTrustedPath(publisherKey, self));
}
