#include "accounts/AccountCore.hpp"

#include "accounts/AccountDeviceList.hpp"
#include "accounts/AccountModel.hpp"
#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/chat_room.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

DEFINE_ABSTRACT_OBJECT(AccountCore)

AccountCore::AccountCore(QObject *parent) : QObject(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

AccountCore::~AccountCore() = default;

QSharedPointer<AccountCore> AccountCore::create(const std::shared_ptr<talvio::Account> &account) {
    Thread::mustBeInTalvioThread(QStringLiteral("[AccountCore]: create"));
    if (!account) return nullptr;
    QSharedPointer<AccountCore> core(new AccountCore(), &QObject::deleteLater);
    auto model = Utils::makeQObject_ptr<AccountModel>(account);
    model->setSelf(std::shared_ptr<talvio::AccountListener>(model, model.get()));
    core->mAccountModel = model;
    core->mRegistrationState = TalvioEnums::fromTalvio(account->getState());
    core->mUnreadCallNotifications = model->getMissedCallsCount();
    core->mUnreadNotifications = model->getUnreadMessagesCount() + core->mUnreadCallNotifications;
    core->mPresence = model->getPresence();
    AccountDeviceList::setAccountModel(core, model);

    // Model -> object: read on the SIP-core thread, applied on the GUI thread.
    QPointer<AccountCore> weak(core.get());
    QObject::connect(model.get(), &AccountModel::registrationStateChanged, model.get(),
                     [weak](const std::shared_ptr<talvio::Account> &, talvio::RegistrationState state,
                            const std::string &message) {
                         const auto value = TalvioEnums::fromTalvio(state);
                         const QString text = QString::fromStdString(message);
                         QMetaObject::invokeMethod(weak, [weak, value, text]() {
                             if (weak) weak->onRegistrationStateChanged(value, text);
                         });
                     });
    QObject::connect(model.get(), &AccountModel::unreadNotificationsChanged, model.get(),
                     [weak](int unreadMessages, int unreadCalls) {
                         QMetaObject::invokeMethod(weak, [weak, unreadMessages, unreadCalls]() {
                             if (!weak) return;
                             weak->setUnreadCallNotifications(unreadCalls);
                             weak->setUnreadNotifications(unreadMessages + unreadCalls);
                         });
                     });
    // Object -> model: the requests run on the SIP-core thread.
    AccountModel *target = model.get();
    QObject::connect(core.get(), &AccountCore::lResetMissedCalls, target, [target]() {
        target->resetMissedCallsCount();
        target->refreshUnreadNotifications();
    });
    QObject::connect(core.get(), &AccountCore::lResetUnreadMessages, target, [target]() {
        for (const auto &room : target->getChatRooms())
            if (room) room->markAsRead();
        target->refreshUnreadNotifications();
    });
    QObject::connect(core.get(), &AccountCore::lSetPresence, target,
                     [target, weak](TalvioEnums::Presence presence, bool userInitiated, bool resetToAuto) {
                         target->setPresence(presence, userInitiated, resetToAuto, QString());
                         const auto applied = target->getPresence();
                         QMetaObject::invokeMethod(weak, [weak, applied]() {
                             if (weak) weak->onPresenceChanged(applied);
                         });
                     });
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

std::shared_ptr<talvio::Account> AccountCore::getAccount() const {
    return mAccountModel ? mAccountModel->getMonitor() : nullptr;
}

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
