#pragma once
// Names and places of an installation of the program, as its package lays it out.

namespace update {

// The program's Debian package, which an update package must be.
inline constexpr char PackageName[] = "brevanepbx";
// The softphone's program, in the folder "bin" of the installation root.
inline constexpr char ProgramName[] = "BrevanePBX";
// The platform that the update manifest names for this build ("linux-x64" on x86-64).
inline constexpr char Platform[] = BREVANE_UPDATE_PLATFORM;
// The installation prefix that the build was configured with (/usr for the package).
inline constexpr char InstallPrefix[] = BREVANE_INSTALL_PREFIX;
// The folder of the updater and the update service programs.
inline constexpr char HelperFolder[] = BREVANE_LIBEXEC_DIR;
inline constexpr char UpdaterName[] = "BrevaneUpdater";
inline constexpr char ServiceProgramName[] = "BrevaneUpdateService";

// The update service: its systemd unit, its socket, its configuration (written by "--install") and its data folder
// (with the staging folder and its log).
inline constexpr char ServiceUnit[] = "brevanepbx-update.service";
inline constexpr char ServiceSocket[] = "/run/brevanepbx-update/update.sock";
inline constexpr char ServiceConfigFile[] = "/etc/brevanepbx/update-service.conf";
inline constexpr char ServiceDataFolder[] = "/var/lib/brevanepbx-update";
// The group whose members (and root) may connect to the service's socket; the package creates it, and an
// administrator adds the users who may install updates.
inline constexpr char ServiceGroup[] = BREVANE_SERVICE_GROUP;
// The polkit action that lets a user hand the service an update (granted to the users of an active local session).
inline constexpr char PolkitUpdateAction[] = "org.brevanepbx.update";
// Where the package and an administrator may put the unit: the service counts as installed when one of them has it.
inline constexpr const char *ServiceUnitFolders[] = {"/etc/systemd/system", "/usr/lib/systemd/system",
                                                     "/lib/systemd/system"};

} // namespace update
