#include "platform/GraphicsApi.hpp"

#include <QtDebug>

namespace platform {

int environmentIntValue(const char *name) { return qEnvironmentVariableIntValue(name); }

bool isLegacyIntelOpenGlDriver(QString *version) {
    Q_UNUSED(version)
    return false;
}

bool isLegacyIntelDriverVersion(quint16 major, quint16 minor, quint16 build, quint16 revision) {
    return major == 10 && minor == 18 && (build < 15 || (build == 15 && revision <= 4279));
}

QSGRendererInterface::GraphicsApi decideGraphicsApi(int forceSoftware, int forceD3d11, bool legacyIntelDriver) {
    if (forceSoftware == 1) return QSGRendererInterface::Software;
    if (forceD3d11 == 1 || legacyIntelDriver) return QSGRendererInterface::Direct3D11;
    return QSGRendererInterface::OpenGL;
}

QSGRendererInterface::GraphicsApi effectiveGraphicsApi(QSGRendererInterface::GraphicsApi api) {
#ifdef Q_OS_WIN
    return api;
#else
    return api == QSGRendererInterface::Direct3D11 ? QSGRendererInterface::OpenGL : api;
#endif
}

QSGRendererInterface::GraphicsApi chooseGraphicsApi(const EnvironmentIntReader &environment,
                                                    const IntelDriverTest &intelDriverTest) {
    const int forceSoftware = environment ? environment("BREVANE_FORCE_SOFTWARE_RENDERING") : 0;
    const int forceD3d11 = environment ? environment("BREVANE_FORCE_D3D11_RENDERING") : 0;
    QString driverVersion;
    const bool legacyIntelDriver = intelDriverTest ? intelDriverTest(&driverVersion) : false;
    if (legacyIntelDriver)
        qWarning() << "Legacy Intel OpenGL driver" << driverVersion
                   << "detected; enabling the Qt Quick Direct3D 11 backend to prevent OpenGL driver crashes";
    return effectiveGraphicsApi(decideGraphicsApi(forceSoftware, forceD3d11, legacyIntelDriver));
}

} // namespace platform
