#include "notifications/DesktopNotificationManagerCompat.hpp"

#include <QtDebug>

namespace DesktopNotificationManagerCompat {

namespace {
std::wstring gAumid;
} // namespace

QString FormatClsid(const QUuid &clsid) {
    auto hex = [](uint value, int width) { return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')); };
    return QStringLiteral("{%1-%2-%3-%4%5-%6%7%8%9%10%11}")
            .arg(hex(clsid.data1, 8), hex(clsid.data2, 4), hex(clsid.data3, 4), hex(clsid.data4[0], 2),
                 hex(clsid.data4[1], 2), hex(clsid.data4[2], 2), hex(clsid.data4[3], 2), hex(clsid.data4[4], 2),
                 hex(clsid.data4[5], 2))
            .arg(hex(clsid.data4[6], 2), hex(clsid.data4[7], 2))
            .toUpper();
}

long RegisterAumidAndComServer(const std::wstring &aumid, const QUuid &clsid, const wchar_t *iconUri) {
    Q_UNUSED(iconUri)
    qDebug().noquote() << "CLSID : " + FormatClsid(clsid);
    gAumid = aumid;
    qDebug().noquote() << "S_AUMID:" << QString::fromStdWString(aumid);
    // Nothing to register: freedesktop notifications carry the application name with every notification.
    return 0;
}

long RegisterActivator() {
    // Notification actions come back over D-Bus to the running program; there is no activator to serve.
    return 0;
}

std::wstring GetAumid() { return gAumid; }

} // namespace DesktopNotificationManagerCompat
