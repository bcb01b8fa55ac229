#pragma once

#include <cstdint>
#include <string>

// The update service's configuration: the file that "--install" writes (root's, not writable by others), with one
// "name=value" per line. InstallRoot, the folder whose "bin" holds the softphone's program, is the only one the
// installation writes; the others keep their defaults unless a file names them (the tests run the service as their
// own user with a configuration of their own folder).
struct ServiceConfig {
    // The softphone's installation root: <InstallRoot>/bin/BrevanePBX must not be running during an installation.
    std::string installRoot;
    std::string socketPath;
    // The group that may connect to the socket besides root (a name, or a number): the socket is root's and the
    // group's alone (0660).
    std::string socketGroup;
    // The data folder: "staging" in it receives the packages and holds the service's log.
    std::string dataFolder;
    std::string publisherKey;
    // The root folder that dpkg installs into ("/" normally).
    std::string dpkgRoot = "/";
    // The program that asks polkit whether a client process may update (its arguments are pkcheck's).
    std::string authorizationProgram = "/usr/bin/pkcheck";
    // Time-outs of the protocol, in ms: each read from a client (a wait without progress); everything a client sends
    // for its request (header, signature and package, or their drain), counted from its connection's acceptance; the
    // header and the signature, counted from there too; the bounded wait for the installer.
    int readTimeoutMs = 60000;
    int requestLimitMs = 600000;
    int headerLimitMs = 5000;
    int installerWaitMs = 120000;
    // The lowest pace of a package (bytes per second), held from rateGraceMs after its first byte was due: by any
    // moment, at least that much must have arrived, or the client is cut off. A package of the largest size allowed
    // (1 GiB) thus holds the service two minutes and a quarter at most; the program's own comes at the pace of a
    // local socket.
    long long minimumRate = 8LL << 20;
    int rateGraceMs = 2000;

    // The size the service's log may reach before it becomes the previous log (service.log.1) and begins anew.
    long long logLimitBytes = 1 << 20;

    std::string stagingFolder() const { return dataFolder + "/staging"; }
    std::string logFile() const { return stagingFolder() + "/service.log"; }
    std::string programPath() const { return installRoot + "/bin/BrevanePBX"; }

    // Reads the file; false when it cannot be read, is not trusted (owned by root or the service's own user, written
    // by nobody else), lacks InstallRoot or names a value that is not valid.
    bool load(const std::string &file);
    // The installation root, the data folder and the staging folder are trusted paths of the service's user.
    bool pathsAreTrusted() const;
};
