#include "calls/CallList.hpp"

#include "calls/CallModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/call.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QSet>

DEFINE_ABSTRACT_OBJECT(CallList)

QSharedPointer<CallList> CallList::create() {
    auto list = QSharedPointer<CallList>(new CallList(), &QObject::deleteLater);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    // The list follows the SIP core: filled now, and again whenever a call is made or changes state.
    connect(list.get(), &CallList::lUpdate, list.get(), &CallList::reload);
    if (auto coreModel = CoreModel::getInstance()) {
        CallList *target = list.get();
        auto update = [target](auto &&...) { Q_EMIT target->lUpdate(); };
        connect(coreModel.get(), &CoreModel::callCreated, target, update);
        connect(coreModel.get(), &CoreModel::callStateChanged, target, update);
    }
    list->reload();
    return list;
}

namespace {
std::shared_ptr<talvio::Call> callOf(const QSharedPointer<CallCore> &core) {
    auto model = core ? core->getModel() : nullptr;
    return model ? model->getMonitor() : nullptr;
}
} // namespace

void CallList::reload() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    QSet<const talvio::Call *> known;
    for (const auto &call : itemsAs<CallCore>())
        if (auto monitor = callOf(call)) known.insert(monitor.get());
    QPointer<CallList> self(this);
    QMetaObject::invokeMethod(coreModel.get(), [self, known]() {
        auto model = CoreModel::getInstance();
        auto core = model ? model->getCore() : nullptr;
        QList<std::shared_ptr<talvio::Call>> calls;
        QList<QSharedPointer<CallCore>> created;
        std::shared_ptr<talvio::Call> current;
        if (core) {
            for (const auto &call : core->getCalls()) {
                if (!call || call->getState() == talvio::Call::State::End ||
                    call->getState() == talvio::Call::State::Released)
                    continue;
                calls << call;
                if (!known.contains(call.get())) created << CallCore::create(call);
            }
            current = core->getCurrentCall();
        }
        QMetaObject::invokeMethod(self, [self, calls, created, current]() {
            if (!self) return;
            QList<QSharedPointer<QObject>> items;
            QSharedPointer<CallCore> currentCore;
            const auto listed = self->itemsAs<CallCore>();
            for (const auto &call : calls) {
                QSharedPointer<CallCore> found;
                for (const auto &candidate : listed + created)
                    if (callOf(candidate) == call) {
                        found = candidate;
                        break;
                    }
                if (!found) continue;
                items << found.objectCast<QObject>();
                if (call == current) currentCore = found;
            }
            if (!currentCore && !items.isEmpty()) currentCore = items.last().objectCast<CallCore>();
            QList<QSharedPointer<QObject>> unchanged;
            for (const auto &call : listed)
                unchanged << call.objectCast<QObject>();
            if (items != unchanged) self->resetData(items);
            self->setHaveCall(!items.isEmpty());
            self->setCurrentCallCore(currentCore);
        });
    });
}

CallList::CallList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

CallList::~CallList() { mCurrentCall = nullptr; }

QSharedPointer<CallCore> CallList::getCurrentCallCore() const { return mCurrentCall; }

void CallList::setCurrentCallCore(QSharedPointer<CallCore> call) {
    if (mCurrentCall.get() == call.get()) return;
    mCurrentCall = call;
    emit currentCallChanged();
}

bool CallList::getHaveCall() const { return mHaveCall; }

void CallList::setHaveCall(bool haveCall) {
    if (mHaveCall == haveCall) return;
    mHaveCall = haveCall;
    emit haveCallChanged();
}
