#pragma once

#include <string>
#include <vector>

// Where the service's setup writes and what it runs: the system's own places, or the same places under another root
// folder (a test's, whose "usr/bin/systemctl" stands in for the system's).
struct SetupPaths {
    // The service program that is being set up: the running program.
    std::string program;
    std::string dataFolder;
    std::string configFile;
    std::string systemctl;
    // Where the package and an administrator may put the unit.
    std::vector<std::string> unitFolders;

    static SetupPaths system();
    // The system's places under the root folder (an absolute path without a trailing slash); the program stays the
    // running one.
    static SetupPaths under(const std::string &root);
};

// "--install <root>": records the softphone's installation root in the service's configuration file, makes the data
// and staging folders (root's alone), then enables and starts the service's systemd unit, which the package installs.
// Every path must be trusted (root's, changed by nobody else, no link on the way), the program itself included.
// "--remove": stops and disables the unit and removes the configuration file; the data folder and its log stay.
// Both return 0 or an error number: 5 for an untrusted path, else the first failure's (systemctl's exit status).
int installService(const std::string &installRoot, const SetupPaths &paths = SetupPaths::system());
int removeService(const SetupPaths &paths = SetupPaths::system());
