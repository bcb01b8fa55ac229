#pragma once

#include <QStringList>
#include <QUrl>
#include <functional>

namespace Brevane {
// Opens the URL with the user's default handler (the browser) on a thread of Qt's global thread pool and returns at
// once. False, with nothing started, for an invalid or empty URL or one whose scheme is not among the allowed schemes
// (lower case; web addresses by default), so that no address of another kind reaches the desktop's opener; true only
// says that the launch was queued.
bool queueExternalUrl(const QUrl &url,
                      const QStringList &allowedSchemes = {QStringLiteral("https"), QStringLiteral("http")});
// The launch itself (pool thread): the desktop's URL opener, started without a shell and with the URL as one
// argument. Failures are logged.
void launchExternalUrl(const QUrl &url);
// Replaces the launch by another function (tests); an empty function restores the desktop's opener.
void setExternalUrlLauncher(std::function<void(const QUrl &)> launcher);
} // namespace Brevane
