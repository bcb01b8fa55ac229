#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts the program again with the updater's own rights (the user whose softphone started the updater), detached.
bool restartApplication(const std::string &program, std::string &error);

// Whether the update service is installed: its systemd unit is in place.
bool isUpdateServiceInstalled();

// The installation when no update service is installed: the service program's one-time installation, run as root
// through pkexec (the desktop asks for an administrator's approval), which copies the package into its own staging
// folder, checks it again and installs it. True with its result code once it ran; false with an error text when it
// could not be started, the approval was refused or it gave no result.
bool runElevatedInstallation(const std::string &package, const std::string &digest, uint64_t size,
                             const std::string &signature, uint32_t &result, std::string &error);

// Launch-user mode: starts the installed softphone as the desktop user. Run as root (through pkexec or sudo), the
// program is started with the rights of the user who asked; the exit code of the mode (0, 20, 21 or 22).
int launchUserMode();
