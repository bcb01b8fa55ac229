#include "calls/CallProxy.hpp"

#include "calls/CallGui.hpp"
#include "calls/CallList.hpp"

#include <QRegularExpression>

DEFINE_ABSTRACT_OBJECT(CallProxy)

CallProxy::CallProxy() : SortFilterProxy() {}

CallProxy::~CallProxy() = default;

CallList *CallProxy::list() const { return qobject_cast<CallList *>(sourceModel()); }

CallGui *CallProxy::getCurrentCall() {
    // The list's current call at once, never the one before while the list's notice of a change is on its way (a
    // page reads it while it handles a call's end): the call's shared handle, which the list holds.
    auto calls = list();
    return calls ? calls->getCurrentCall() : nullptr;
}

void CallProxy::setCurrentCall(CallGui *call) {
    if (auto calls = list()) calls->setCurrentCall(call);
}

bool CallProxy::getHaveCall() const {
    auto calls = list();
    return calls && calls->getHaveCall();
}

bool CallProxy::getHaveNonAdminMeeting() const {
    auto calls = list();
    return calls && calls->getHaveNonAdminMeeting();
}

void CallProxy::setShowCurrentCall(bool show) {
    if (mShowCurrentCall == show) return;
    mShowCurrentCall = show;
    invalidateFilter();
    emit showCurrentCallChanged();
}

QVariantMap CallProxy::getCallSession() const {
    auto calls = list();
    return calls ? calls->getCallSession() : QVariantMap();
}

void CallProxy::setSourceModel(QAbstractItemModel *model) {
    if (auto old = list()) {
        // Only the forwards made here: the base proxy keeps its own connections to the list.
        disconnect(old, &CallList::currentCallChanged, this, nullptr);
        disconnect(old, &CallList::haveCallChanged, this, nullptr);
        disconnect(old, &CallList::haveNonAdminMeetingChanged, this, nullptr);
        disconnect(old, &CallList::callSessionChanged, this, nullptr);
        disconnect(this, nullptr, old, nullptr);
    }
    if (auto calls = qobject_cast<CallList *>(model)) {
        connect(
                calls, &CallList::currentCallChanged, this,
                [this]() {
                    // A list without the current call leaves out the new one and lists the one before again.
                    if (!mShowCurrentCall) invalidateFilter();
                    emit currentCallChanged();
                },
                Qt::QueuedConnection);
        connect(calls, &CallList::haveCallChanged, this, &CallProxy::haveCallChanged, Qt::QueuedConnection);
        connect(calls, &CallList::haveNonAdminMeetingChanged, this, &CallProxy::haveNonAdminMeetingChanged,
                Qt::QueuedConnection);
        connect(this, &CallProxy::lMergeAll, calls, &CallList::lMergeAll);
        connect(calls, &CallList::callSessionChanged, this, &CallProxy::callSessionChanged, Qt::QueuedConnection);
        connect(this, &CallProxy::lStartSecondCall, calls, &CallList::lStartSecondCall);
        connect(this, &CallProxy::lAddCall, calls, &CallList::lAddCall);
        connect(this, &CallProxy::lFinishSecondCall, calls, &CallList::lFinishSecondCall);
        connect(this, &CallProxy::lCancelSecondCall, calls, &CallList::lCancelSecondCall);
        connect(this, &CallProxy::lConferenceHold, calls, &CallList::lConferenceHold);
        connect(this, &CallProxy::lConferenceMute, calls, &CallList::lConferenceMute);
        connect(this, &CallProxy::lEndConference, calls, &CallList::lEndConference);
    }
    QSortFilterProxyModel::setSourceModel(model);
}

bool CallProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    auto calls = list();
    if (!calls) return true;
    const QString text = getFilterText();
    const bool everything = text.isEmpty() || text == QStringLiteral("*");
    auto call = calls->getAt(sourceRow).objectCast<CallCore>();
    // A call that do-not-disturb keeps from the user is no row: it changes no window (it is missed).
    if (calls->isQuiet(call.get())) return false;
    if (!mShowCurrentCall && call && call == calls->getCurrentCallCore()) return false;
    if (everything) return true;
    const QRegularExpression search(QRegularExpression::escape(text),
                                    QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::UseUnicodePropertiesOption);
    return call && search.match(call->getRemoteAddress()).hasMatch();
}

bool CallProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto calls = list();
    if (!calls) return false;
    auto a = calls->getAt(left.row()).objectCast<CallCore>();
    auto b = calls->getAt(right.row()).objectCast<CallCore>();
    return a && b && a->getRemoteAddress().compare(b->getRemoteAddress(), Qt::CaseSensitive) < 0;
}
