/*
 * Keeps the installed starter in one file-wide hook and copies it out before calling it; with none
 * installed, start() returns null.
 */
#include "sipcore/OpenIdSignIn.hpp"

#include "bridge/InstalledHook.hpp"

namespace {
InstalledHook<OpenIdSignIn::Starter> gStarter;
} // namespace

void OpenIdSignIn::setStarter(Starter starter) { gStarter.install(std::move(starter)); }

OpenIdSignIn *OpenIdSignIn::start(const std::shared_ptr<talvio::AuthInfo> &authInfo) {
    const Starter starter = gStarter.get();
    return starter ? starter(authInfo) : nullptr;
}
