/*
 * Logs QML documents and scripts when first resolved, and a window's first frame, with the
 * milliseconds since the trace began. Both share one timer, which starts at its first use, so
 * their figures can be compared directly.
 */
#include "app/QmlDocumentTrace.hpp"

#include <QElapsedTimer>
#include <QMutex>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSet>

#include <atomic>

Q_LOGGING_CATEGORY(lcQmlDocuments, "brevane.qml.documents", QtWarningMsg)

namespace {
QElapsedTimer &sinceTraceStart() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer;
}

// Sees every address the engine resolves and logs the documents and scripts, once each; changes none.
class DocumentTrace : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl &url, DataType type) override {
        if (type != QmlFile && type != JavaScriptFile) return url;
        // The engine may resolve addresses on its loader thread as well as its own, so the set is
        // guarded.
        QMutexLocker locker(&mMutex);
        if (mSeen.contains(url)) return url;
        mSeen.insert(url);
        qCInfo(lcQmlDocuments).noquote() << "QML document" << sinceTraceStart().elapsed() << "ms" << url.toString();
        return url;
    }

private:
    QMutex mMutex;
    QSet<QUrl> mSeen;
};
} // namespace

void traceQmlDocuments(QQmlEngine *engine) {
    if (!engine || !lcQmlDocuments().isInfoEnabled()) return;
    // Starts the clock before the interceptor is added, so the first document's time counts from
    // here.
    sinceTraceStart();
    static DocumentTrace trace; // outlives every engine of the process
    engine->addUrlInterceptor(&trace);
}

void traceFirstFrame(QQuickWindow *window) {
    if (!window || !lcQmlDocuments().isInfoEnabled()) return;
    auto logged = std::make_shared<std::atomic_bool>(false);
    // Emitted on the render thread: logged there, once.
    QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [logged]() {
                // exchange returns the former value: false for the first frame, true for later
                // ones.
                if (logged->exchange(true)) return;
                qCInfo(lcQmlDocuments).noquote() << "QML first frame" << sinceTraceStart().elapsed() << "ms";
            },
            Qt::DirectConnection);
}
