#ifndef DESKTOP_NOTIFICATION_MANAGER_COMPAT_H_
#define DESKTOP_NOTIFICATION_MANAGER_COMPAT_H_

#include <QString>
#include <QUuid>

#include <string>

// Registration of the program's notification identity and activator. Windows needs both in the registry and with
// COM before it shows the program's notifications; freedesktop notifications need nothing, so on Linux these only
// keep the identity and log what they were given. Results are HRESULT-like: 0 success, negative failure.
namespace DesktopNotificationManagerCompat {

// The identity ("Brevane PBX") and the activator class id; iconUri may be null.
long RegisterAumidAndComServer(const std::wstring &aumid, const QUuid &clsid, const wchar_t *iconUri = nullptr);
long RegisterActivator();

// The identity given at registration (empty before).
std::wstring GetAumid();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as the registration logs it.
QString FormatClsid(const QUuid &clsid);

} // namespace DesktopNotificationManagerCompat

#endif
