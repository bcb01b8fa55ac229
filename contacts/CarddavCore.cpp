/*
 * Keeps a GUI-thread copy of one address book's values and passes work to and from its
 * CarddavModel on the SIP-core thread. The constructor reads the values there, setSelf links the
 * two objects, and create then moves the core to the application's thread. From then on save and
 * remove post to the model, while the model's signals are posted back before they touch a field or
 * reach the page.
 */
#include "contacts/CarddavCore.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "contacts/CarddavModel.hpp"
#include "settings/SettingsCore.hpp"
#include "utils/Utils.hpp"

#include "talvio/friend_list.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CarddavCore)

QSharedPointer<CarddavCore> CarddavCore::create(const std::shared_ptr<talvio::FriendList> &list) {
    QSharedPointer<CarddavCore> core(new CarddavCore(list), &deleteLaterWhileRunning);
    // The link needs the shared pointer, so it cannot be made in the constructor.
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

CarddavCore::CarddavCore(const std::shared_ptr<talvio::FriendList> &list) : QObject(nullptr) {
    // CarddavGui hands QML a raw pointer to this object, which the shared pointers own: the engine
    // must not delete it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    Thread::mustBeInTalvioThread(sFunctionName);
    mCarddavModel = CarddavModel::create(list);
    if (list) {
        mDisplayName = Utils::fromCoreString(list->getDisplayName());
        mDisplayNameOrder = Utils::collationKey(mDisplayName);
        mUri = Utils::fromCoreString(list->getUri());
        const auto credentials = mCarddavModel->getCredentials();
        mUsername = credentials.username;
        mRealm = credentials.realm;
        mPasswordKept = credentials.passwordKept;
        mSyncError = mCarddavModel->getSyncError();
    }
    mStoreNewFriendsInIt = mCarddavModel->isListForNewFriends();
}

void CarddavCore::setPassword(const QString &password) {
    if (password == mPassword) return;
    // One signal serves three properties: typing "abc" over a kept password turns passwordKept
    // false, and emptying the field turns it true again.
    mPassword = password;
    // A field left empty, or typed in and emptied back, keeps the book's password.
    mPasswordEdited = !password.isEmpty();
    Q_EMIT passwordChanged();
}

CarddavCore::~CarddavCore() {
    Thread::mustBeInMainThread(sFunctionName);
    // Cut first, as the linked lambdas use this object.
    if (mCarddavModelConnection) mCarddavModelConnection->cut();
    // A synchronisation still running no longer writes for a page that is gone.
    if (mCarddavModel) Q_EMIT mCarddavModel->removeListener();
}

void CarddavCore::setSelf(QSharedPointer<CarddavCore> me) {
    mCarddavModelConnection = SafeConnection<CarddavCore, CarddavModel>::create(me, mCarddavModel);
    mCarddavModelConnection->makeConnectToModel(&CarddavModel::saved, [this](bool success, QString message) {
        mCarddavModelConnection->invokeToCore([this, success, message]() {
            if (success)
                if (auto context = AppContext::get())
                    if (auto settings = context->getSettings()) Q_EMIT settings->cardDAVAddressBookSynchronized();
            Q_EMIT saved(success, message);
        });
    });
    mCarddavModelConnection->makeConnectToModel(&CarddavModel::syncStarted, [this]() {
        mCarddavModelConnection->invokeToCore([this]() { Q_EMIT syncStarted(); });
    });
    mCarddavModelConnection->makeConnectToModel(&CarddavModel::syncErrorChanged, [this](QString error) {
        mCarddavModelConnection->invokeToCore([this, error]() {
            // A second failure with the same words does not notify the page again.
            if (error == mSyncError) return;
            mSyncError = error;
            Q_EMIT syncErrorChanged();
        });
    });
    // The secret store answered after the page opened: the book has a password (which the page never holds).
    mCarddavModelConnection->makeConnectToModel(&CarddavModel::storedPasswordRead, [this]() {
        mCarddavModelConnection->invokeToCore([this]() {
            if (mPasswordKept) return;
            mPasswordKept = true;
            Q_EMIT passwordChanged();
        });
    });
}

bool CarddavCore::isValid() const { return !mDisplayName.isEmpty() && !mUri.isEmpty(); }

void CarddavCore::save() {
    if (!mUri.startsWith("http://", Qt::CaseInsensitive) && !mUri.startsWith("https://", Qt::CaseInsensitive)) {
        mUri = "https://" + mUri;
        Q_EMIT uriChanged();
    }
    // Copied on this thread, so that the posted work does not read fields the page may still be
    // editing.
    const std::string displayName = Utils::toCoreString(mDisplayName), uri = Utils::toCoreString(mUri),
                      username = Utils::toCoreString(mUsername), password = Utils::toCoreString(mPassword),
                      realm = Utils::toCoreString(mRealm);
    const bool store = mStoreNewFriendsInIt, edited = mPasswordEdited;
    // The edited flag goes with the password because an empty one alone does not mean removal:
    // without the flag the model uses the password the book already has.
    mCarddavModelConnection->invokeToModel([this, displayName, uri, username, password, edited, realm, store]() {
        Thread::mustBeInTalvioThread(sFunctionName);
        mCarddavModel->save(displayName, uri, username, password, edited, realm, store);
    });
}

void CarddavCore::remove() {
    // For a book never saved the model has no friend list and returns at once.
    mCarddavModelConnection->invokeToModel([this]() {
        Thread::mustBeInTalvioThread(sFunctionName);
        mCarddavModel->remove();
    });
}
