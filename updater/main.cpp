// BrevaneUpdater: installs an update that the softphone downloaded and verified, once the softphone has ended.
// Update mode: see Updater.hpp. "--launch-user" alone: starts the installed softphone as the desktop user (0; 20 when
// the updater's own path cannot be read, 21 when the softphone is not a trusted installed file, 22 when it cannot be
// started).

#include "updatecommon/Installation.hpp"
#include "updater/Launching.hpp"
#include "updater/Updater.hpp"

#include <cstring>
#include <string>

int main(int argc, char **argv) {
    // The installed softphone, where the package puts it.
    if (argc == 2 && std::strcmp(argv[1], "--launch-user") == 0)
        return launchUserMode(std::string(update::InstallPrefix) + "/bin/" + update::ProgramName);
    return runUpdateMode(argc, argv);
}
