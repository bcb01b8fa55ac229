#pragma once

#include "updateservice/ServiceConfig.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <vector>

// The update service: serves the update socket one client at a time, and no client holds it long: the header and
// signature must arrive within a few seconds of its turn, the package at a lowest pace (ServiceConfig). Whoever asks
// meanwhile is told at once to ask again (ServiceBusy), and the users told so take their turns in the order they first
// asked, before a client that was just served asks again. Each request is received into the root-owned
// staging folder, opened again without following links and kept open until its installation has ended, checked
// again (digest, the publisher's signature, the program's package, a newer version than the one installed, the
// program not running) and installed with dpkg from that open file. The reply carries the result code.
// A user's turns close together are counted rather than logged one by one, and polkit is asked about a user at most
// once a second (less often after refusals): a member of the socket's group who connects again and again neither
// pushes the log's history out nor keeps root starting checks.
class UpdateService {
public:
    explicit UpdateService(ServiceConfig config);
    ~UpdateService();
    UpdateService(const UpdateService &) = delete;
    UpdateService &operator=(const UpdateService &) = delete;

    // Runs the service until SIGTERM or SIGINT; the process's exit code (0 after a normal stop, 13 without a valid
    // configuration or when the socket's group does not exist, 5 when the socket's folder is not trusted, else the
    // error number of making the socket).
    int run();

    // The one-time elevated installation (pkexec, when no update service is installed): copies the package from the
    // path (not followed when it is a link) into the staging folder and installs it as a request would, waiting for
    // the installer without a bound. The result code.
    uint32_t installFile(const std::string &path, const std::string &digest, uint64_t size,
                         const std::vector<uint8_t> &signature);

    // Serves one connected client as run() does each: its request, the reply and the acknowledgement.
    void serveClient(int client);

private:
    struct Pending {
        pid_t pid = -1;
        int pidfd = -1;
        int readFd = -1;
        std::string path;
    };

    // The socket, root's (the service's user's) and the group's alone.
    bool openSocket(gid_t group, int &error);
    // Root, the service's own user, and whom polkit grants the update action; AskAgain while polkit was asked about
    // the user too short a while ago.
    enum class Authorization { Granted, Refused, AskAgain };
    Authorization authorize(const ucred &peer);
    // The beginning of the peer's turn: logged, or counted when the user's last logged turn is recent (true when
    // logged).
    bool beginTurn(const ucred &peer);
    // The turn of a counted request that turned out to be a real one (its header and signature came): logged too.
    void logCountedTurn();
    // Logs the turns counted for each user whose last logged turn is TurnLogWindowMs old (every user: all), and
    // forgets the users with nothing left to remember.
    void reportCountedTurns(bool all);
    // How long the main loop may wait before a count is due (-1: none is).
    int countedTurnsDueInMs() const;
    // The request of a client; what it sends must arrive by the deadline (a time of monotonicMs()), the header by
    // headerDeadline, the package at the lowest pace.
    uint32_t handleUpdateRequest(int client, long long deadline, long long headerDeadline);
    // Reads `size` bytes of package into out (or drops them, out -1) at the lowest pace; false when they did not come.
    bool receivePackage(int client, uint64_t size, int out, long long deadline, int pieceTimeoutMs);
    // A reply; once a stop is asked it is sent only if it can go at once, and a stop ends any wait for it.
    bool sendReply(int client, uint32_t code);
    // Whether the connected client takes its turn now, or is to wait behind a user who asked before it (it is then
    // remembered in the queue).
    bool takesTurn(int client);
    // The clients that asked while one is served: told at once to ask again, their users remembered in order; a few
    // at a time, and none once a stop is requested or the deadline (a time of monotonicMs(), 0: none) has passed.
    void tellWaitingClients(long long deadline);
    void answerBusy(int client);
    // Logs how many more clients were told to wait since the first of them was logged.
    void reportToldToWait();
    void rememberWaiting(uid_t uid);
    // Installs the received file that the descriptor holds open: checks, the program's state, the installer.
    uint32_t checkAndInstall(int readFd, const std::string &stagedPath, const std::string &digestField,
                             const std::vector<uint8_t> &signature, bool bounded);
    uint32_t validateStagedPackage(int readFd, const std::string &digest, const std::vector<uint8_t> &signature);
    bool isProgramRunning() const;
    std::string installedVersion() const;
    // Waits up to waitMs (-1: without a bound) for the pending installer, and when stoppable no longer once a stop is
    // requested; true with its result once it has ended (its staged file is then removed), false while it runs.
    bool reapPending(int waitMs, uint32_t &result, bool stoppable, bool tellsWaiting = false);
    bool stopRequested();

    ServiceConfig mConfig;
    int mListen = -1;
    int mSignals = -1;
    bool mStop = false;
    Pending mPending;
    // The users told to wait, in the order they first asked, with when they last asked.
    struct Waiting {
        uid_t uid;
        long long lastAsked;
    };
    std::deque<Waiting> mWaiting;
    // Clients told to wait since the last report, and the most of them told at one wakeup.
    unsigned long long mToldToWait = 0;
    int mMostToldAtOnce = 0;
    // What the service remembers of a user's turns: when its last turn was logged (monotonicMs(), 0: never), the turns
    // since that were counted and not logged (of them the refused ones and those told to ask again), and when
    // polkit may be asked about the user again, with the refusals in a row that lengthen that wait.
    struct UserTurns {
        long long loggedAt = 0;
        unsigned long long counted = 0, refused = 0, askedAgain = 0;
        long long checkAllowedAt = 0;
        int refusedInARow = 0;
    };
    std::map<uid_t, UserTurns> mTurns;
    // Logs the turns counted for the user, if any, and begins the count anew.
    static void logCount(uid_t uid, UserTurns &turns);
    // The turn being served: its user and pid, and whether it was logged.
    ucred mTurnPeer{};
    bool mTurnLogged = true;
};
