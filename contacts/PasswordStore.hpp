#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace talvio {
class Config;
} // namespace talvio

// The passwords of the directories and address books (LDAP bind passwords, CardDAV books' passwords) in the desktop's
// secret store (platform/SecretStore), for their models on the SIP-core thread: the store is asked on the GUI thread,
// where it answers, and its answers come back on the SIP-core thread. Nothing comes back once the SIP core's model is
// gone (the program quits).
namespace passwordstore {

void onSipCoreThread(std::function<void()> work);
void onGuiThread(std::function<void()> work);

// Stores the password under the key, or removes the entry for an empty password; then done(ok) on the SIP-core thread.
void store(const QString &key, const std::string &password, std::function<void(bool stored)> done = {});
// Reads the entry; found(password) on the SIP-core thread when the store has one (a failed read is logged by the store,
// an entry it does not have is nothing to give), otherwise() there when it has none or cannot be read.
void read(const QString &key, std::function<void(const std::string &password)> found,
          std::function<void()> otherwise = {});
// Moves the entry of one key under another: read, written under the new key, then deleted under the old one once
// written; done(password) on the SIP-core thread, with the password moved, or empty when there was none to move or the
// store could not read or write it (the entry then stays where it was).
void move(const QString &from, const QString &to, std::function<void(const std::string &password)> done);
// SIP-core thread, once the secret store holds a password that the configuration has just let go: writes the file
// without it, logging under the owner's name ("LdapModel") that what ("an LDAP bind password") moved to the secret
// store, or that the file still holds it (it goes with the next write of the file).
void writeFileWithout(const std::shared_ptr<talvio::Config> &config, const QString &owner, const QString &what);

} // namespace passwordstore
