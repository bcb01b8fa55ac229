#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts the program again with the updater's own rights (the user whose softphone started the updater), detached.
bool restartApplication(const std::string &program, std::string &error);

// Whether the update service is installed: its systemd unit is in one of the folders (by default where the package and
// an administrator put it).
bool isUpdateServiceInstalled();
bool isUpdateServiceInstalled(const std::vector<std::string> &unitFolders);

// An installed service that is not running (stopped by an administrator, or failed) has no socket, or a socket file
// left behind that refuses connections (the service was killed): it is started with the command ("systemctl start"
// of its unit), as any stopped service, before the hand-over waits for its socket. True when a service listens on the
// socket or the command succeeded.
bool startUpdateServiceIfStopped(const std::string &socket, const std::vector<std::string> &startCommand);

// The installation when no update service is installed: the service program's one-time installation, run as root
// through pkexec (the desktop asks for an administrator's approval), which copies the package into its own staging
// folder, checks it again and installs it. True with its result code once it ran; false with an error text when it
// could not be started, the approval was refused or it gave no result. The elevation is pkexec's unless another
// command is given to run the service program through (the tests' stand-in).
bool runElevatedInstallation(const std::string &package, const std::string &digest, uint64_t size,
                             const std::string &signature, uint32_t &result, std::string &error,
                             const std::vector<std::string> &elevation = {"/usr/bin/pkexec"});

// Launch-user mode: starts the installed softphone (the program, a file of root's that nobody else can change) as the
// desktop user. Run as root (through pkexec or sudo), the program is started with the rights of the user who asked,
// never as root; the exit code of the mode (0, 20, 21 or 22).
int launchUserMode(const std::string &program);
