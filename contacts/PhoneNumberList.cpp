#include "contacts/PhoneNumberList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "contacts/PhoneNumber.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/factory.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

DEFINE_ABSTRACT_OBJECT(PhoneNumberList)

QSharedPointer<PhoneNumberList> PhoneNumberList::create() {
    QSharedPointer<PhoneNumberList> list(new PhoneNumberList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

PhoneNumberList::PhoneNumberList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(QStringLiteral("PhoneNumberList"));
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    QPointer<PhoneNumberList> guarded(this);
    // The dial plans are read where the SIP core runs, then handed back in one reset. Without a core model (no
    // SIP-core thread) the factory, which is thread-safe, is read on the next turn of this thread.
    auto read = [guarded]() {
        QList<QSharedPointer<QObject>> numbers;
        for (const auto &plan : talvio::Factory::get()->getDialPlans())
            numbers.append(PhoneNumber::create(plan));
        // Posted to the application object, on the GUI thread, where the list is destroyed: whether it still exists
        // can only be asked there (the list may go while this runs). The rows go with a post that never runs.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guarded, numbers]() {
            Thread::mustBeInMainThread(QStringLiteral("PhoneNumberList"));
            if (guarded) guarded->resetData(numbers);
        });
    };
    auto model = CoreModel::getInstance();
    QMetaObject::invokeMethod(model ? static_cast<QObject *>(model.get()) : static_cast<QObject *>(this), read,
                              Qt::QueuedConnection);
}

PhoneNumberList::~PhoneNumberList() { Thread::mustBeInMainThread(QStringLiteral("~PhoneNumberList")); }
