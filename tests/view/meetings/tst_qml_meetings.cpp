// The meetings tab over the program's SIP core on its own thread, registered at kamailio on 127.0.0.1, whose
// account books its meetings at the conference server of the SIP core's tests (TestFocus.hpp) behind the same
// registrar; Bob, a second SIP core registered there, receives the invitations and joins the meetings. The test's main
// window records the popups; the calls window is the program's, on the program's call list, or a window of the test
// that records the meetings handed to it. With BREVANE_MEETINGS_SNAPSHOT_DIR set, the tests
// save pictures of the tab there.
#include "../ViewTestSupport.hpp"
#include "bridge/AppAccess.hpp"
#include "bridge/AppContext.hpp"
#include "calls/CallList.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/SipCoreThread.hpp"
#include "conference/ConferenceInfoList.hpp"
#include "settings/SettingsModel.hpp"
#include "talvio/TestFocus.hpp"

#include "talvio/talvio.hh"

#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <cstdlib>
#include <ctime>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_MEETINGS_FILE

// The application as the meetings tab sees it: the shared meeting list, the main window and the calls window.
class MeetingsContext : public EmptyAppContext {
public:
    QPointer<QQuickWindow> mWindow, mCallsWindow;
    QSharedPointer<ConferenceInfoList> mConferenceInfoList;
    QSharedPointer<CallList> mCallList;
    QQuickWindow *getMainWindow() const override { return mWindow; }
    QQuickWindow *getCallsWindow() const override { return mCallsWindow; }
    QQuickWindow *getOrCreateCallsWindow(QVariant) override { return mCallsWindow; }
    QSharedPointer<CallList> getCallList() const override { return mCallList; }
    QString getCurrentCallId() const override {
        auto current = mCallList ? mCallList->getCurrentCallCore() : nullptr;
        return current ? current->getCallId() : QString();
    }
    void updateHaveNonAdminMeeting() override {
        if (mCallList) mCallList->updateHaveNonAdminMeeting();
    }
    QSharedPointer<ConferenceInfoList> getConferenceInfoList() const override { return mConferenceInfoList; }
    void setConferenceInfoList(QSharedPointer<ConferenceInfoList> list) override { mConferenceInfoList = list; }
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        // The meetings are read in a zone east of UTC, and the texts in English.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerAccountTypes();
        QString error;
        if (!mRegistrar.start(error)) qFatal("kamailio: %s", qPrintable(error));
        mFocus = std::make_unique<focus_test::Focus>();
        mFocus->registrar = "127.0.0.1:" + std::to_string(mRegistrar.port);
        mFocus->password = kamailio::Registrar::Password;
        if (!mFocus->start() || !mFocus->registerUser("conference-factory", [] {})) qFatal("The focus did not start");
        QFile rc(mDir.filePath("bob.rc"));
        if (!rc.open(QIODevice::WriteOnly)) qFatal("No configuration for Bob");
        rc.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=%1\n")
                         .arg(mDir.filePath("bob.db"))
                         .toUtf8());
        rc.close();
        mBob = talvio::Factory::get()->createCore(rc.fileName().toStdString(), "", nullptr);
        if (!mBob || mBob->start() != 0) qFatal("Bob's core did not start");
        mBobAccount = mRegistrar.addAccount(mBob, QStringLiteral("bob"));
        connect(&mStepper, &QTimer::timeout, this, [this]() {
            if (mFocusAnswers) mFocus->step();
            if (mBobAnswers) mBob->iterate();
        });
        mStepper.start(5);

        const QByteArray config =
                QByteArray(coretest::LoopbackSip) + "[storage]\nuri=" + mDir.filePath("meetings.db").toUtf8() + "\n";
        if (!mDir.isValid() || !coretest::prepareFolder(mDir, config) || !mSip.start(mDir.filePath("talviorc")))
            qFatal("The SIP core did not start");
        const std::string factory = mFocus->conferenceFactory();
        mSip.run([&]() { mAccount = mRegistrar.addAccount(mSip.core(), QStringLiteral("alice"), factory); });
        if (!QTest::qWaitFor(
                    [this]() {
                        return mAccount->getState() == talvio::RegistrationState::Ok &&
                               mBobAccount->getState() == talvio::RegistrationState::Ok;
                    },
                    10000))
            qFatal("The accounts did not register");
        mContext.mCallList = CallList::create();
        AppContext::install(&mContext);
        AppAccess access;
        access.mainWindow = [this]() -> QQuickWindow * { return mContext.mWindow; };
        AppAccess::install(access);
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("meetingsTest"), this);
        // The calls window follows the program's call list.
        auto app = engine->singletonInstance<TestApp *>(qmlTypeId("Talvio", 1, 0, "AppCpp"));
        if (!app) qFatal("No application singleton");
        app->setProperty("calls", QVariant::fromValue<QObject *>(mContext.mCallList.get()));
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_MEETINGS_SNAPSHOT_DIR")));
    }
    void cleanupTestCase() {
        AppAccess::reset();
        AppContext::install(nullptr);
        mContext.mConferenceInfoList = nullptr;
        mContext.mCallList = nullptr;
        if (mBobCall) mBobCall->terminate();
        mBobCall.reset();
        mSip.run([this]() {
            mAccount.reset();
            mOtherAccount.reset();
        });
        if (!mSip.stop()) qWarning("The SIP core thread did not end");
        mStepper.stop();
        mFocus->answerWhile([this] { mFocus->step(); }, [this] { mBob->stop(); });
        mBobAccount.reset();
        mBob.reset();
        mFocus.reset();
        mRegistrar.stop();
    }

public:
    Q_INVOKABLE void setMainWindow(QQuickWindow *window) { mContext.mWindow = window; }
    // This computer's zone, as the program reads it (new meetings take it).
    Q_INVOKABLE void setSystemZone(const QString &id) {
        qputenv("TZ", id.toUtf8());
        tzset();
    }
    Q_INVOKABLE void setCallsWindow(QQuickWindow *window) { mContext.mCallsWindow = window; }
    Q_INVOKABLE QString bobAddress() const { return mRegistrar.aor(QStringLiteral("bob")); }
    // Whether new meetings are end-to-end encrypted (a setting; their invitations cannot be sent by this SIP core).
    Q_INVOKABLE void setEndToEndMeetings(bool on) {
        mSip.run([on]() {
            if (auto settings = SettingsModel::getInstance())
                settings->setCreateEndToEndEncryptedMeetingsAndGroupCalls(on);
        });
    }
    // While false, the conference server does not answer: a booking stays in allocation.
    Q_INVOKABLE void setFocusAnswers(bool answers) { mFocusAnswers = answers; }
    // While true, the conference server refuses the organizer's updates and cancellations of a meeting.
    Q_INVOKABLE void setFocusRefusesChanges(bool refuses) { mFocus->refuseMeetingChanges = refuses; }
    // While false, Bob's SIP core reads nothing: an invitation to him stays on its way (sent again until he does).
    Q_INVOKABLE void setBobAnswers(bool answers) { mBobAnswers = answers; }
    // The subjects of the meetings that Bob's account keeps, with " (cancelled)" after a cancelled one.
    Q_INVOKABLE QStringList bobMeetings() const {
        QStringList subjects;
        for (const auto &info : mBobAccount->getConferenceInformationList())
            subjects << QString::fromStdString(info->getSubject()) +
                                (info->getState() == talvio::ConferenceInfo::State::Cancelled
                                         ? QStringLiteral(" (cancelled)")
                                         : QString());
        return subjects;
    }
    // Reads the meetings again, as a received invitation makes the list do.
    Q_INVOKABLE void reloadMeetings() {
        if (mContext.mConferenceInfoList) Q_EMIT mContext.mConferenceInfoList->lUpdate();
    }
    // Bob calls the meeting's address at the conference server; true once he talks in it.
    Q_INVOKABLE bool bobJoins(const QString &uri) {
        auto params = mBob->createCallParams(nullptr);
        params->setAccount(mBob->getDefaultAccount());
        mBobCall = mBob->inviteAddressWithParams(talvio::Address::parse(uri.toStdString()), params);
        return mBobCall &&
               QTest::qWaitFor([this] { return mBobCall->getState() == talvio::Call::State::StreamsRunning; }, 10000);
    }
    Q_INVOKABLE void bobLeaves() {
        if (mBobCall) mBobCall->terminate();
        mBobCall.reset();
    }
    // Whether the user ("alice" or "bob") is in the meeting at the conference server, and whether as administrator.
    Q_INVOKABLE bool atFocus(const QString &uri, const QString &user) {
        auto room = mFocus->room(uri.toStdString());
        return room && room->find(mRegistrar.aor(user).toStdString());
    }
    Q_INVOKABLE bool adminAtFocus(const QString &uri, const QString &user) {
        auto room = mFocus->room(uri.toStdString());
        auto member = room ? room->find(mRegistrar.aor(user).toStdString()) : nullptr;
        return member && member->admin;
    }
    // Alice checks Bob's code in a ZRTP call to his address, ended once checked, and keeps him as a contact: his
    // address is then a verified one. True once done.
    Q_INVOKABLE bool makeBobAVerifiedContact() {
        const auto address = talvio::Address::parse(bobAddress().toStdString());
        std::shared_ptr<talvio::Call> call;
        mSip.run([&]() {
            auto params = mSip.core()->createCallParams(nullptr);
            params->setAccount(mAccount);
            params->setMediaEncryption(talvio::MediaEncryption::Zrtp);
            call = mSip.core()->inviteAddressWithParams(address, params);
        });
        if (!call) return false;
        std::shared_ptr<talvio::Call> answered;
        const bool rang = QTest::qWaitFor(
                [&] {
                    for (const auto &c : mBob->getCalls())
                        if (c->getState() == talvio::Call::State::IncomingReceived) answered = c;
                    return answered != nullptr;
                },
                10000);
        bool verified = false;
        if (rang && answered->accept() == 0 &&
            QTest::qWaitFor([&] { return !answered->getLocalAuthenticationToken().empty(); }, 10000)) {
            const std::string token = answered->getLocalAuthenticationToken();
            verified = QTest::qWaitFor(
                    [&] {
                        bool done = false;
                        mSip.run([&]() {
                            done = call->getAuthenticationTokenVerified() ||
                                   (!call->getLocalAuthenticationToken().empty() &&
                                    call->checkAuthenticationTokenSelected(token) &&
                                    call->getAuthenticationTokenVerified());
                        });
                        return done;
                    },
                    10000);
        }
        mSip.run([&]() { call->terminate(); });
        const auto ended = [](const std::shared_ptr<talvio::Call> &c) {
            return !c || c->getState() == talvio::Call::State::End || c->getState() == talvio::Call::State::Released ||
                   c->getState() == talvio::Call::State::Error;
        };
        if (!QTest::qWaitFor([&] { return ended(answered); }, 10000) || !verified) return false;
        mSip.run([&]() {
            auto core = mSip.core();
            mBobContact = core->createFriend();
            mBobContact->setName("Bob");
            mBobContact->addAddress(address);
            core->getDefaultFriendList()->addFriend(mBobContact);
            // As the program announces a contact it made.
            emit mSip.model()->friendCreated(mBobContact);
        });
        return true;
    }
    Q_INVOKABLE void forgetBobAsContact() {
        mSip.run([&]() {
            if (mBobContact) mBobContact->remove();
            mBobContact.reset();
        });
    }
    // Another account of the user's becomes the default one: "carol" at the registrar, or one that never registers.
    Q_INVOKABLE void useOtherAccount(bool registered) {
        mSip.run([&]() {
            auto core = mSip.core();
            if (registered) {
                mOtherAccount = mRegistrar.addAccount(core, QStringLiteral("carol"), mFocus->conferenceFactory());
                return;
            }
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:offline@127.0.0.1"));
            params->enableRegister(false);
            mOtherAccount = core->createAccount(params);
            core->addAccount(mOtherAccount);
            core->setDefaultAccount(mOtherAccount);
        });
    }
    Q_INVOKABLE bool defaultAccountRegistered() {
        bool registered = false;
        mSip.run([&]() {
            auto account = mSip.core()->getDefaultAccount();
            registered = account && account->getState() == talvio::RegistrationState::Ok;
        });
        return registered;
    }
    // Alice's account is the default one again, the other one gone.
    Q_INVOKABLE void useAliceAccount() {
        mSip.run([&]() {
            mSip.core()->setDefaultAccount(mAccount);
            if (mOtherAccount) mSip.core()->removeAccount(mOtherAccount);
            mOtherAccount.reset();
        });
    }
    // The subjects of the meetings that the program's SIP core keeps.
    Q_INVOKABLE QStringList storedMeetings() {
        QStringList subjects;
        mSip.run([&]() {
            for (const auto &info : mAccount->getConferenceInformationList())
                subjects << QString::fromStdString(info->getSubject());
        });
        return subjects;
    }

private:
    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    kamailio::Registrar mRegistrar;
    std::unique_ptr<focus_test::Focus> mFocus;
    std::shared_ptr<talvio::Core> mBob;
    std::shared_ptr<talvio::Account> mBobAccount, mAccount, mOtherAccount;
    std::shared_ptr<talvio::Call> mBobCall;
    std::shared_ptr<talvio::Friend> mBobContact;
    QTimer mStepper;
    bool mFocusAnswers = true;
    bool mBobAnswers = true;
    MeetingsContext mContext;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_meetings, Setup)

#include "tst_qml_meetings.moc"
