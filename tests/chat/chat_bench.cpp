// The benchmark of the conversation classes (run by hand, not a test): a conversation of 100,000 messages opened to
// its first page through the history proxy, as the conversation view opens it, and searched (a match near the top,
// one far back, none at all); each run opens a new view as soon as the previous run's is gone. Then a view scrolled
// back through 5,000 entries is closed and a new one opened at once. Prints the time of each, beside the aim of
// 16 ms (one frame), and 100 ms for the match far back.
//   brevane_chat_bench [--messages N] [--runs N] [--scrolled N]
#include "ChatFixture.hpp"
#include "ChatHistoryFill.hpp"

#include "bridge/Thread.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/EventLogCore.hpp"
#include "chat/EventLogList.hpp"
#include "chat/EventLogProxy.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace chattest;

namespace {
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char **argv) {
    // The allocator as the program sets it.
    Thread::configureAllocator();
    // The program logs nothing on the console unless asked: neither does the benchmark.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QCoreApplication app(argc, argv);
    qRegisterMetaType<QList<QSharedPointer<EventLogCore>>>();
    int messages = 100000;
    int runs = 5;
    int scrolled = 5000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--messages") messages = args[i + 1].toInt();
        if (args[i] == "--runs") runs = args[i + 1].toInt();
        if (args[i] == "--scrolled") scrolled = args[i + 1].toInt();
    }
    const QString peer = QStringLiteral("sip:bench@127.0.0.1");
    Fixture fixture;
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!fixture.start({}, [&](const QString &database) {
            return fillRoom(database.toStdString(), fixture.mAlice.toStdString(), peer.toStdString(), messages);
        })) {
        std::fprintf(stderr, "the cores did not start\n");
        return 1;
    }
    std::printf("room of %d messages written and the core started in %lld ms\n", messages,
                static_cast<long long>(fillTimer.elapsed()));
    QSharedPointer<ChatCore> chat;
    fixture.onSip([&]() {
        for (const auto &room : fixture.mSip.core()->getChatRooms())
            if (room->getPeerAddress()->asStringUriOnly() == peer.toStdString()) chat = ChatCore::create(room);
    });
    if (!chat) return 1;
    auto gui = new ChatGui(chat);
    std::vector<double> open, nearMatch, farMatch, noMatch;
    // Opens a new view to its first page; the time it took.
    auto openView = [&](EventLogProxy &proxy) {
        proxy.setInitialDisplayItems(20);
        proxy.setDisplayItemsStep(20);
        QSignalSpy updated(&proxy, &EventLogProxy::modelUpdated);
        QElapsedTimer timer;
        timer.start();
        proxy.setChatGui(gui);
        updated.wait(60000);
        return timer.nsecsElapsed() / 1e6;
    };
    auto search = [&](EventLogProxy &proxy, const QString &text, std::vector<double> &times) {
        QSignalSpy found(&proxy, &EventLogProxy::indexWithFilterFound);
        proxy.setFilterText(text);
        QElapsedTimer timer;
        timer.start();
        proxy.findIndexCorrespondingToFilter(0, false, true);
        found.wait(60000);
        times.push_back(timer.nsecsElapsed() / 1e6);
    };
    for (int run = 0; run < runs; ++run) {
        // Opened at once after the previous run's view (with its far-back search) went.
        auto proxy = std::make_unique<EventLogProxy>();
        open.push_back(openView(*proxy));
        search(*proxy, QStringLiteral("number %1").arg(messages - 250), nearMatch);
        search(*proxy, QStringLiteral("number 250"), farMatch);
        search(*proxy, QStringLiteral("nothing like this"), noMatch);
    }
    // A view scrolled back through many pages, closed, and a new one opened at once.
    double afterScrolling = 0;
    int loaded = 0;
    {
        auto proxy = std::make_unique<EventLogProxy>();
        openView(*proxy);
        proxy->setDisplayItemsStep(500);
        while (proxy->getCount() < scrolled) {
            const int before = proxy->getCount();
            QSignalSpy inserted(proxy.get(), &QAbstractItemModel::rowsInserted);
            proxy->displayMore();
            if (!inserted.wait(60000) || proxy->getCount() == before) break;
        }
        loaded = proxy->getCount();
        proxy.reset();
        EventLogProxy next;
        afterScrolling = openView(next);
    }
    std::printf("first page of 20, first opening: %.2f ms; again after a far-back search (median of %d): %.2f ms "
                "(aim 16 ms)\n",
                open.front(), runs - 1, median({open.begin() + 1, open.end()}));
    std::printf("first page of 20 right after closing a view of %d loaded rows: %.2f ms (aim 16 ms)\n", loaded,
                afterScrolling);
    std::printf("search, match near the top:                %.2f ms (aim 16 ms)\n", median(nearMatch));
    std::printf("search, match far back (the page around it): %.2f ms (aim 100 ms)\n", median(farMatch));
    std::printf("search, no match:                           %.2f ms (aim 16 ms)\n", median(noMatch));
    delete gui;
    chat.reset();
    fixture.stop();
    return 0;
}
