#include "accounts/AccountCore.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(AccountCore)

AccountCore::AccountCore(QObject *parent) : QObject(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

AccountCore::~AccountCore() = default;

TalvioEnums::RegistrationState AccountCore::getRegistrationState() const { return mRegistrationState; }

int AccountCore::getUnreadNotifications() const { return mUnreadNotifications; }

int AccountCore::getUnreadCallNotifications() const { return mUnreadCallNotifications; }

TalvioEnums::Presence AccountCore::getPresence() const { return mPresence; }

void AccountCore::onRegistrationStateChanged(TalvioEnums::RegistrationState state, const QString &message) {
    mRegistrationState = state;
    emit registrationStateChanged(message);
}

void AccountCore::setUnreadNotifications(int unread) {
    if (mUnreadNotifications == unread) return;
    mUnreadNotifications = unread;
    emit unreadNotificationsChanged(unread);
}

void AccountCore::setUnreadCallNotifications(int unread) {
    if (mUnreadCallNotifications == unread) return;
    mUnreadCallNotifications = unread;
    emit unreadCallNotificationsChanged(unread);
}

void AccountCore::onPresenceChanged(TalvioEnums::Presence presence) {
    if (mPresence == presence) return;
    mPresence = presence;
    emit presenceChanged();
}

void AccountCore::lSetPresenceFromUser(TalvioEnums::Presence presence) { emit lSetPresence(presence, true, false); }
