#include "utils/DesktopTools.hpp"

DesktopTools::~DesktopTools() { setScreenSaverStatus(true); }

void DesktopTools::setScreenSaverStatus(bool status) {
    if (status == mScreenSaverStatus) return;
    mScreenSaverStatus = status;
    emit screenSaverStatusChanged(status);
}

QList<QVariantMap> DesktopTools::getWindows() { return {}; }

QImage DesktopTools::getWindowIcon(quint64) { return QImage(); }

QImage DesktopTools::getWindowImage(quint64) { return QImage(); }
