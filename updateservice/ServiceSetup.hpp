#pragma once

#include <string>

// Where the service's setup writes: the system's own places, or the same places under another root folder (a
// test's).
struct SetupPaths {
    // The service program that is being set up: the running program.
    std::string program;
    std::string dataFolder;
    std::string configFile;

    static SetupPaths system();
    // The system's places under the root folder (an absolute path without a trailing slash); the program stays the
    // running one.
    static SetupPaths under(const std::string &root);
};

// "--install <root>": records the softphone's installation root in the service's configuration file (its other
// settings kept) and makes the data and staging folders (root's alone). Every path must be trusted (root's, changed
// by nobody else, no link on the way), the program itself included. The systemd unit is not touched: the package's
// maintainer scripts enable and start it as Debian's helpers do (deb-systemd-helper, deb-systemd-invoke), so that an
// administrator's "systemctl disable" and policy-rc.d hold.
// "--remove": removes the configuration file; the data folder and its log stay. The package's scripts do not run it: a
// removal of the package stops the unit and keeps the file (an administrator's settings are in it), a purge removes
// the file and the data folder.
// Both return 0 or an error number: 5 for an untrusted path, else the first failure's.
int installService(const std::string &installRoot, const SetupPaths &paths = SetupPaths::system());
int removeService(const SetupPaths &paths = SetupPaths::system());
