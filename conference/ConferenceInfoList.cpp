/*
 * Keeps the default account's meetings as rows for the pages and, while that account is
 * registered, adds a null row that stands for today. A load starts with lUpdate on the GUI thread,
 * reads the settings and meetings on the SIP-core thread, then returns to the GUI thread to
 * replace the rows in one model reset. Changes of account, setting or meetings lead to the same
 * lUpdate. Lists are made through create, because setSelf sets up the connections and asks for the
 * first load.
 */
#include "conference/ConferenceInfoList.hpp"

#include "accounts/AccountCore.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/DropWatch.hpp"
#include "bridge/Thread.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"

#include "talvio/address.hh"
#include "talvio/conference_info.hh"
#include "talvio/core.hh"
#include <QSet>

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>
#include <QLocale>
#include <QPointer>
#include <atomic>
#include <memory>

DEFINE_ABSTRACT_OBJECT(ConferenceInfoList)

namespace {
// Null while there is no CoreModel, so callers test the result before they ask it for an account.
std::shared_ptr<talvio::Core> meetingListCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}
} // namespace

QSharedPointer<ConferenceInfoList> ConferenceInfoList::create() {
    auto list = QSharedPointer<ConferenceInfoList>(new ConferenceInfoList(), &deleteLaterWhileRunning);
    if (auto *app = QCoreApplication::instance()) list->moveToThread(app->thread());
    // Comes last because the connections are created from the shared pointer, which does not exist
    // yet inside the constructor.
    list->setSelf(list);
    return list;
}

ConferenceInfoList::ConferenceInfoList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    qRegisterMetaType<QSharedPointer<ConferenceInfoCore>>();
    // The placeholder and the current-date flag follow the local date within a minute.
    mCurrentDate = QDate::currentDate();
    mDateTimer.setInterval(60 * 1000);
    connect(&mDateTimer, &QTimer::timeout, this, [this]() {
        // Tested for inequality, not for a later day, so a clock set back to yesterday counts as a
        // change too.
        if (QDate::currentDate() == mCurrentDate) return;
        mCurrentDate = QDate::currentDate();
        onCurrentDateChanged();
    });
    mDateTimer.start();
}

ConferenceInfoList::~ConferenceInfoList() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    // The connections are made in setSelf, not in the constructor, hence the null checks.
    if (mCoreModelConnection) mCoreModelConnection->cut();
    if (mSettingsModelConnection) mSettingsModelConnection->cut();
    mCurrentAccountCore = nullptr;
}

// Ends a load, applied or dropped. The flag is cleared before lUpdate goes out, since a handler
// that still saw it set would only mark another load as pending. The pending mark is likewise
// taken back before the signal, so a request that arrives during the new load is kept.
void ConferenceInfoList::finishUpdating() {
    mIsUpdating = false;
    Q_EMIT isUpdatingChanged();
    if (std::exchange(mReloadPending, false)) Q_EMIT lUpdate();
}

void ConferenceInfoList::setSelf(QSharedPointer<ConferenceInfoList> me) {
    mCoreModelConnection = SafeConnection<ConferenceInfoList, CoreModel>::create(me, CoreModel::getInstance());
    mCoreModelConnection->makeConnectToCore(&ConferenceInfoList::lUpdate, [this]() {
        if (mIsUpdating) {
            // One further load once the running one is applied, however many requests come meanwhile.
            mReloadPending = true;
            return;
        }
        mIsUpdating = true;
        Q_EMIT isUpdatingChanged();
        // The steps below are dropped unrun when the SIP core goes meanwhile (its thread ended): the load then ends
        // here all the same, so that the list does not stay updating and later loads still run.
        QPointer<ConferenceInfoList> guarded(this);
        // Both steps below capture this watch, so it lives until the last of them has run or been
        // discarded. The list is reached through a QPointer because it may be gone by then.
        auto applied = makeDropWatch([guarded]() {
            if (!guarded || !guarded->mIsUpdating) return;
            qWarning().noquote() << guarded->log().arg("Meeting list load dropped before it was applied");
            guarded->finishUpdating();
        });
        mCoreModelConnection->invokeToModel([this, applied]() {
            Thread::mustBeInTalvioThread(getClassName());
            auto core = meetingListCore();
            auto account = core ? core->getDefaultAccount() : nullptr;
            // Without an account in state Ok the load still runs to its end, with no rows at all,
            // so a lost registration empties the list and takes the placeholder with it.
            const bool connected = account && account->getState() == talvio::RegistrationState::Ok;
            auto settings = SettingsModel::getInstance();
            const bool showPast = settings && settings->getShowPastMeetings();
            QList<QSharedPointer<QObject>> rows;
            QSet<QString> organized; // the meetings the user organises
            auto params = account ? account->getParams() : nullptr;
            auto me = params ? params->getIdentityAddress() : nullptr;
            if (connected) {
                rows.append(nullptr); // the current-date placeholder
                for (const auto &info : account->getConferenceInformationList())
                    if (auto record = build(info)) {
                        rows.append(record.objectCast<QObject>());
                        if (me && info->getOrganizer() && info->getOrganizer()->weakEqual(me))
                            organized.insert(record->getUri());
                    }
            }
            // The rows are handed over by value and mList is touched in this GUI-thread step, not
            // in the SIP-core one, so views never meet a half-built list.
            mCoreModelConnection->invokeToCore([this, connected, showPast, rows, organized, applied]() {
                Thread::mustBeInMainThread(getClassName());
                // Marks the load as applied before finishUpdating can start the next one;
                // otherwise the watch of this load could take the next load for its own and end
                // it.
                applied->store(true);
                // A meeting the user organises that a later load brings is announced as inserted (the page
                // selects it).
                QSet<QString> before;
                // Has to be collected before mList is cleared. With A and B listed and A, B and C
                // loaded, C alone is announced, and only if the user organises it.
                for (const auto &record : itemsAs<ConferenceInfoCore>())
                    if (record) before.insert(record->getUri());
                QList<QSharedPointer<ConferenceInfoCore>> inserted;
                if (mLoaded)
                    for (const auto &row : rows)
                        if (auto record = row.objectCast<ConferenceInfoCore>();
                            record && organized.contains(record->getUri()) && !before.contains(record->getUri()))
                            inserted.append(record);
                // Set after the comparison above, so the first load with a registered account
                // fills the list without announcing anything.
                if (connected) mLoaded = true;
                setAccountConnected(connected);
                setShowPastMeetings(showPast);
                beginResetModel();
                mList.clear();
                for (const auto &row : rows) {
                    connectItem(row.objectCast<ConferenceInfoCore>());
                    mList.append(row);
                }
                // Runs on the new rows but before the reset ends, so whatever reads the rows again
                // at that point finds the flag already matching them.
                updateHaveCurrentDate();
                endResetModel();
                // Announced after the reset, when a receiver can already find the record among the
                // rows.
                for (const auto &record : inserted)
                    Q_EMIT confInfoInserted(record);
                // Stays last: it may ask for the pending load, which should compare against the
                // rows just set.
                finishUpdating();
            });
        });
    });
    if (auto coreModel = CoreModel::getInstance()) {
        mCoreModelConnection->makeConnectToModel(
                &CoreModel::conferenceInfoReceived, [this](const std::shared_ptr<talvio::Core> &,
                                                           const std::shared_ptr<const talvio::ConferenceInfo> &info) {
                    qInfo().noquote() << log().arg(QStringLiteral("conference info received"))
                                      << Utils::fromCoreString(info ? info->getSubject() : std::string());
                    // The received meeting is not inserted by itself; the whole list is read
                    // again, on a request made from the GUI thread.
                    mCoreModelConnection->invokeToCore([this]() { Q_EMIT lUpdate(); });
                });
        mCoreModelConnection->makeConnectToModel(
                &CoreModel::defaultAccountChanged,
                [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &account) {
                    auto accountCore = AccountCore::create(account);
                    mCoreModelConnection->invokeToCore([this, accountCore]() { followAccount(accountCore, true); });
                });
        mCoreModelConnection->invokeToModel([this]() {
            auto core = meetingListCore();
            auto accountCore = AccountCore::create(core ? core->getDefaultAccount() : nullptr);
            // No reload here, because setSelf asks for the first load itself; an account change,
            // above, passes true.
            mCoreModelConnection->invokeToCore([this, accountCore]() { followAccount(accountCore, false); });
        });
    }
    auto settings = SettingsModel::getInstance();
    mSettingsModelConnection = SafeConnection<ConferenceInfoList, SettingsModel>::create(me, settings);
    if (settings) {
        mSettingsModelConnection->makeConnectToModel(&SettingsModel::showPastMeetingsChanged, [this](bool show) {
            mSettingsModelConnection->invokeToCore([this, show]() {
                setShowPastMeetings(show);
                Q_EMIT lUpdate();
            });
        });
    }
    Q_EMIT lUpdate();
}

// Moves the list's subscriptions to another account. The old one is disconnected first, or its
// registration changes would go on causing loads. A null account is accepted: the list then
// follows none, and a requested reload still runs.
void ConferenceInfoList::followAccount(QSharedPointer<AccountCore> account, bool reload) {
    if (mCurrentAccountCore) mCurrentAccountCore->disconnect(this);
    mCurrentAccountCore = account;
    if (account) {
        connect(account.get(), &AccountCore::registrationStateChanged, this, [this]() { Q_EMIT lUpdate(); });
        connect(account.get(), &AccountCore::conferenceInformationUpdated, this, [this]() { Q_EMIT lUpdate(); });
    }
    if (reload) Q_EMIT lUpdate();
}

// Makes a record only for a meeting that concerns the default account: its identity address is the
// organizer or one of the participants. A meeting organised by someone else is therefore kept when
// the user is invited, and gives null otherwise, as does an account without identity address. Runs
// on the SIP-core thread, within a load.
QSharedPointer<ConferenceInfoCore> ConferenceInfoList::build(const std::shared_ptr<talvio::ConferenceInfo> &info) {
    auto core = meetingListCore();
    auto account = core ? core->getDefaultAccount() : nullptr;
    auto params = account ? account->getParams() : nullptr;
    auto me = params ? params->getIdentityAddress() : nullptr;
    if (!info || !me) return nullptr;
    bool mine = false;
    // A meeting without organizer is the user's only through its participants.
    if (auto organizer = info->getOrganizer()) mine = organizer->weakEqual(me);
    if (!mine)
        for (const auto &participant : info->getParticipantInfos()) {
            auto address = participant ? participant->getAddress() : nullptr;
            if (address && address->weakEqual(me)) {
                mine = true;
                break;
            }
        }
    return mine ? ConferenceInfoCore::create(info) : nullptr;
}

// A date outside the current year gets the form with the year, so that the same month of two years
// does not fall under one heading.
QString ConferenceInfoList::monthSection(const QDateTime &dateTime) {
    if (dateTime.date().year() == QDate::currentDate().year()) return Utils::toDateMonthString(dateTime);
    return Utils::toDateMonthAndYearString(dateTime);
}

// Labels the Monday-to-Sunday week of the date, cut to the date's own month. In a May that begins
// on a Wednesday, Friday the 3rd has a week from 29 April to 5 May, which becomes 1-5 with May's
// name. A week across two months thus gives two sections, each under its own month.
QString ConferenceInfoList::weekSection(const QDate &date) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Friday goes back four days and a
    // Monday stays.
    const QDate weekStart = date.addDays(1 - date.dayOfWeek());
    const QDate weekEnd = weekStart.addDays(6);
    const QDate monthStart(date.year(), date.month(), 1);
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    const QDate start = std::max(weekStart, monthStart), end = std::min(weekEnd, monthEnd);
    const QLocale locale;
    return QStringLiteral("%1-%2 %3")
            .arg(locale.toString(start.day()))
            .arg(locale.toString(end.day()))
            .arg(locale.toString(start, QStringLiteral("MMM")));
}

QVariant ConferenceInfoList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= getCount()) return QVariant();
    auto record = getAt(index.row()).objectCast<ConferenceInfoCore>();
    // The placeholder stands for today, in local time like the meetings.
    const QDateTime reference = record ? record->getDateTime() : QDateTime::currentDateTime();
    switch (role) {
        case 0:
            // Each read makes a new wrapper, which its constructor hands to the JavaScript engine.
            // For the placeholder the wrapper holds a null record, so its core is null in QML.
            return QVariant::fromValue(new ConferenceInfoGui(record));
        case 1:
            return monthSection(reference);
        case 2:
            return weekSection(reference.date());
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> ConferenceInfoList::roleNames() const {
    // The numbers are the cases of data, so both must change together.
    return {{0, "$modelData"}, {1, "$sectionMonth"}, {2, "$sectionWeek"}};
}

void ConferenceInfoList::resetData() { ListProxy::resetData(); }

// Has to follow any change of the rows, of a meeting's date or of the local day, because both
// current-date lookups below trust the flag. Cancelled meetings count as well.
void ConferenceInfoList::updateHaveCurrentDate() {
    const QDate today = QDate::currentDate();
    bool found = false;
    for (const auto &record : itemsAs<ConferenceInfoCore>())
        if (record && record->getDateTime().date() == today) {
            found = true;
            break;
        }
    setHaveCurrentDate(found);
}

bool ConferenceInfoList::haveCurrentDate() const { return mHaveCurrentDate; }

void ConferenceInfoList::setHaveCurrentDate(bool haveCurrentDate) {
    if (mHaveCurrentDate == haveCurrentDate) return;
    mHaveCurrentDate = haveCurrentDate;
    Q_EMIT haveCurrentDateChanged();
}

// The first meeting of today in row order. Null is possible even with the flag set: when today's
// meetings are all cancelled and the caller excludes those.
QSharedPointer<ConferenceInfoCore> ConferenceInfoList::getCurrentDateConfInfo(bool enableCancelledConference) const {
    if (!mHaveCurrentDate) return nullptr;
    const QDate today = QDate::currentDate();
    for (const auto &record : itemsAs<ConferenceInfoCore>()) {
        if (!record) continue;
        if (!enableCancelledConference &&
            record->getConferenceInfoState() == TalvioEnums::ConferenceInfoState::Cancelled)
            continue;
        if (record->getDateTime().date() == today) return record;
    }
    return nullptr;
}

// The row to show for today: the first meeting of the day, or else the placeholder. With a
// placeholder in row 0 and a meeting of today in row 1 the result is 1; if that meeting is on
// another day, it is 0. An empty list gives -1.
int ConferenceInfoList::getCurrentDateIndex() const {
    const auto rows = itemsAs<ConferenceInfoCore>();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < rows.size(); ++i) {
        if (mHaveCurrentDate && rows[i] && rows[i]->getDateTime().date() == today) return i;
        if (!mHaveCurrentDate && !mList.at(i)) return i;
    }
    return -1;
}

void ConferenceInfoList::connectItem(const QSharedPointer<ConferenceInfoCore> &item) {
    if (!item) return;
    // A shared pointer captured in the record's own connection would keep the record alive, hence
    // the weak one.
    QPointer<ConferenceInfoCore> object(item.get());
    connect(item.get(), &ConferenceInfoCore::removed, this, [this](ConferenceInfoCore *confInfo) {
        int row = -1;
        get(confInfo, &row);
        // A load that ran meanwhile (the cancellation before a deletion makes one) holds a new object of the
        // meeting: that row goes.
        const QString uri = confInfo ? confInfo->getUri() : QString();
        const auto rows = itemsAs<ConferenceInfoCore>();
        // The search by URI runs only when the object itself was not found, and stops at the first
        // match. An empty URI is left out, since it would match any other record without one.
        for (int i = 0; row < 0 && !uri.isEmpty() && i < rows.size(); ++i)
            if (rows[i] && rows[i]->getUri() == uri) row = i;
        if (row < 0) return;
        removeAt(row);
        // Removing today's only meeting turns the flag off, and getCurrentDateIndex then falls
        // back to the placeholder.
        updateHaveCurrentDate();
    });
    connect(item.get(), &ConferenceInfoCore::dataSaved, this, [this, object]() {
        int row = -1;
        auto found = object ? get(object.data(), &row) : nullptr;
        // Unlike a removal, a save of a record that a newer load has replaced is ignored; there is
        // no search by URI.
        if (!found) return;
        updateHaveCurrentDate();
        Q_EMIT confInfoUpdated(found.objectCast<ConferenceInfoCore>());
        // No roles are named, so views read all of them again; a save may have moved the meeting
        // to another month or week section.
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
    });
}

void ConferenceInfoList::onCurrentDateChanged() {
    updateHaveCurrentDate();
    int row = -1;
    get(nullptr, &row);
    // The placeholder's sections are computed from the current time at each read, so views have to
    // be told that they changed. Without a placeholder the row stays -1 and nothing is sent.
    if (row >= 0) Q_EMIT dataChanged(index(row, 0), index(row, 0));
}

bool ConferenceInfoList::getAccountConnected() const { return mAccountConnected; }

// Takes its value from a finished load, so a registration change shows here only once the load it
// caused is applied.
void ConferenceInfoList::setAccountConnected(bool connected) {
    if (mAccountConnected == connected) return;
    mAccountConnected = connected;
    Q_EMIT accountConnectedChanged(connected);
}

bool ConferenceInfoList::getShowPastMeetings() const { return mShowPastMeetings; }

// Stores and announces the value without loading: the load calls this setter too, and the settings
// handler asks for its load itself.
void ConferenceInfoList::setShowPastMeetings(bool show) {
    if (mShowPastMeetings == show) return;
    mShowPastMeetings = show;
    Q_EMIT showPastMeetingsChanged();
}
