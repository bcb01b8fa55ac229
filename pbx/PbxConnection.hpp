#pragma once

#include "pbx/PbxApi.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QHttpMultiPart;
class QNetworkReply;
class QNetworkRequest;

// The connection lifecycle that every PBX client follows, written once: each model owns one (as a child) beside its
// own data.
// - It follows the application: the SIP core's start and the default account's change reload the client, the core's
//   stop resets it (the model's two handlers).
// - A reset increases the generation, stops the refresh timer, kills the alive flag of work still on the SIP-core
//   thread and aborts every reply of the client's network access manager.
// - Settings are read on the SIP-core thread and applied on the GUI thread only while the model exists, the generation
//   is unchanged and the core still runs.
// - Every request goes through a BoundedNetworkAccessManager (size and time bounds of the client); a request that
//   carries the tenant's key is refused unless its address may carry it (https, or plain http to this machine).
// - A reply's handler runs only for the generation it was sent in; a stale reply is only deleted.
// Addresses and keys are never logged.
class PbxConnection : public QObject {
public:
    // polls: the model asks again every RefreshIntervalMs while available (the refresh timer).
    PbxConnection(QObject *model, qint64 maxReplyBytes = PbxApi::DefaultMaxReplyBytes,
                  int timeoutMs = PbxApi::DefaultTimeoutMs, bool polls = true);
    ~PbxConnection() override;

    BoundedNetworkAccessManager *manager() const { return mManager; }
    // A child of the model, as the model's other timers; only for a client that polls.
    QTimer &refreshTimer() { return *mRefreshTimer; }
    quint64 generation() const { return mGeneration; }
    bool coreStarted() const { return mCoreStarted; }
    void setCoreStarted(bool started) { mCoreStarted = started; }
    // The flag handed to work that goes on on the SIP-core thread; false once the client was reset or destroyed.
    std::shared_ptr<std::atomic_bool> alive() const { return mAlive; }

    // Connects the application's announcements (when there is an application) to the model's handlers, which run on
    // the GUI thread with the model as context.
    void follow(std::function<void(bool)> coreStartedChanged, std::function<void()> defaultAccountChanged);

    // The steps every reset shares, in this order: generation + 1, refresh timer stopped, alive flag killed and
    // replaced, every reply of the manager disconnected from the model, aborted and deleted later.
    void reset();

    // Runs read on the SIP-core thread with its core (null without one) and hands its result to apply on the GUI
    // thread, but only while the model exists, its generation is the one of this call and the core is started.
    template <class Snapshot>
    void readSettings(std::function<Snapshot(const std::shared_ptr<talvio::Core> &)> read,
                      std::function<void(Snapshot)> apply) {
        QPointer<PbxConnection> guard(this);
        const quint64 generation = mGeneration;
        auto step = [guard, generation, read = std::move(read), apply = std::move(apply)]() mutable {
            Snapshot snapshot = read(coreOfThisThread());
            QMetaObject::invokeMethod(QCoreApplication::instance(),
                                      [guard, generation, snapshot = std::move(snapshot), apply = std::move(apply)]() {
                                          if (!guard || guard->mGeneration != generation || !guard->mCoreStarted)
                                              return;
                                          apply(snapshot);
                                      });
        };
        postToCoreThread(std::move(step));
    }

    // Sends the request through the manager. A request that carries the tenant's key to an address that may not
    // carry it is not sent: null, with a warning that names only the host.
    QNetworkReply *get(const QNetworkRequest &request, bool carriesKey = true);
    QNetworkReply *post(const QNetworkRequest &request, const QByteArray &body, bool carriesKey = true);
    // The multipart body goes with the reply (deleted with it), or at once when nothing is sent.
    QNetworkReply *post(const QNetworkRequest &request, QHttpMultiPart *body, bool carriesKey = true);

    // Calls handler(reply) when the reply finishes in the current generation; a reply that finishes later (after a
    // reset) is only deleted. The handler owns the reply: it deletes it (later).
    void onFinished(QNetworkReply *reply, std::function<void(QNetworkReply *)> handler);
    // Sends the request as the one list request the model waits for, kept in pending (a member of the model) until it
    // finishes. handler(reply) runs when it finishes while the SIP core is started and it is still the one waited for,
    // pending cleared; the reply is deleted later in every case. Null when nothing is sent.
    QNetworkReply *getList(const QNetworkRequest &request, QNetworkReply *&pending,
                           std::function<void(QNetworkReply *)> handler);
    // The same for a model that shows it loads: setLoading(true) once the request is sent, setLoading(false) after
    // handler ran.
    QNetworkReply *getList(const QNetworkRequest &request, QNetworkReply *&pending,
                           std::function<void(QNetworkReply *)> handler, std::function<void(bool)> setLoading);

private:
    bool mayGo(const QNetworkRequest &request, bool carriesKey) const;
    static std::shared_ptr<talvio::Core> coreOfThisThread();
    static void postToCoreThread(std::function<void()> step);

    QObject *mModel = nullptr;
    BoundedNetworkAccessManager *mManager = nullptr;
    QTimer *mRefreshTimer = nullptr;
    quint64 mGeneration = 0;
    bool mCoreStarted = false;
    std::shared_ptr<std::atomic_bool> mAlive;
};
