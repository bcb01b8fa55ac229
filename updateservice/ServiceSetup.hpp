#pragma once

#include <string>

// "--install <root>": records the softphone's installation root in the service's configuration file, makes the data
// and staging folders (root's alone), then enables and starts the service's systemd unit, which the package installs.
// Every path must be trusted (root's, changed by nobody else, no link on the way), the program itself included.
// "--remove": stops and disables the unit and removes the configuration file; the data folder and its log stay.
// Both return 0 or an error number: 5 for an untrusted path, else the first failure's.
int installService(const std::string &installRoot);
int removeService();
