#include "sipcore/OpenIdSignIn.hpp"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex gStarterMutex;
OpenIdSignIn::Starter gStarter;
} // namespace

void OpenIdSignIn::setStarter(Starter starter) {
    QMutexLocker locker(&gStarterMutex);
    gStarter = std::move(starter);
}

OpenIdSignIn *OpenIdSignIn::start(const std::shared_ptr<talvio::AuthInfo> &authInfo) {
    Starter starter;
    {
        QMutexLocker locker(&gStarterMutex);
        starter = gStarter;
    }
    return starter ? starter(authInfo) : nullptr;
}
