/*
 * Opens a URL with the desktop's handler away from the calling thread. The scheme is checked
 * before queueing, and the pool thread then hands the URL to the replacement launcher if one is
 * set, else to ShellExecuteExW on Windows or xdg-open elsewhere.
 */
#include "platform/ExternalUrl.hpp"

#include <QDebug>
#include <QMutex>
#include <QProcess>
#include <QThreadPool>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>
#endif

namespace {
QMutex gLauncherMutex;
std::function<void(const QUrl &)> gLauncher;

// Copies the launcher under the lock and releases it before the call, so a launcher may itself
// call setExternalUrlLauncher without deadlock.
std::function<void(const QUrl &)> currentLauncher() {
    QMutexLocker locker(&gLauncherMutex);
    return gLauncher;
}
} // namespace

namespace Brevane {

bool queueExternalUrl(const QUrl &url, const QStringList &allowedSchemes) {
    if (!url.isValid() || url.isEmpty() || url.scheme().isEmpty()) return false;
    if (!allowedSchemes.contains(url.scheme().toLower())) return false;
    const QUrl copy = url;
    QThreadPool::globalInstance()->start([copy]() { launchExternalUrl(copy); });
    return true;
}

void launchExternalUrl(const QUrl &url) {
    if (auto launcher = currentLauncher()) {
        launcher(url);
        return;
    }
    const QString text = QString::fromUtf8(url.toEncoded(QUrl::FullyEncoded));
#ifdef Q_OS_WIN
    // S_FALSE (COM already initialised on this thread) is not negative, so it goes on and is
    // balanced by CoUninitialize.
    const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (initialized < 0) {
        qWarning().noquote() << "External URL launch could not initialize COM";
        return;
    }
    const std::wstring file = text.toStdWString();
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // SEE_MASK_NOASYNC finishes the launch before the call returns: this thread pumps no messages
    // and leaves COM right after.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) qWarning().noquote() << "External URL launch failed; Windows error" << GetLastError();
    CoUninitialize();
#else
    // The URL is one argument of the opener: no shell reads it.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {text}))
        qWarning().noquote() << "External URL launch failed: the desktop's URL opener could not be started";
#endif
}

void setExternalUrlLauncher(std::function<void(const QUrl &)> launcher) {
    QMutexLocker locker(&gLauncherMutex);
    gLauncher = std::move(launcher);
}

} // namespace Brevane
