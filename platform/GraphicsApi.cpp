/*
 * Picks the graphics API for Qt Quick and, where OpenGL runs through llvmpipe, its render loop.
 * The choose functions gather the facts (environment, driver test, a short-lived OpenGL context)
 * and pass them to the decide functions, whose answers depend on their arguments alone. The API is
 * chosen first, since chooseRenderLoop takes it. The API goes back to the caller as a value, while
 * the loop also reaches Qt through QSG_RENDER_LOOP.
 */
#include "platform/GraphicsApi.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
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

// With both variables at 1, Software wins. A value such as 2 counts as not set.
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
    // An empty std::function would throw when called, so a missing reader counts as 0 and a
    // missing driver test as false.
    const int forceSoftware = environment ? environment("BREVANE_FORCE_SOFTWARE_RENDERING") : 0;
    const int forceD3d11 = environment ? environment("BREVANE_FORCE_D3D11_RENDERING") : 0;
    QString driverVersion;
    const bool legacyIntelDriver = intelDriverTest ? intelDriverTest(&driverVersion) : false;
    if (legacyIntelDriver)
        qWarning() << "Legacy Intel OpenGL driver" << driverVersion
                   << "detected; enabling the Qt Quick Direct3D 11 backend to prevent OpenGL driver crashes";
    return effectiveGraphicsApi(decideGraphicsApi(forceSoftware, forceD3d11, legacyIntelDriver));
}

bool isThreadUnsafeSoftwareRasteriser(const QString &glRenderer) {
    // A substring test, because Mesa puts the LLVM version and vector width after the name. An
    // empty name does not match, so an unreadable renderer keeps Qt's own loop.
    return glRenderer.contains(QLatin1String("llvmpipe"), Qt::CaseInsensitive);
}

QByteArray decideRenderLoop(QSGRendererInterface::GraphicsApi api, const QString &glRenderer, bool loopAskedByUser) {
    if (loopAskedByUser || api != QSGRendererInterface::OpenGL || !isThreadUnsafeSoftwareRasteriser(glRenderer))
        return {};
    return QByteArrayLiteral("basic");
}

namespace {
// The renderer's name (GL_RENDERER) of a context made and dropped at once; empty when none can be made.
QString openGlRenderer() {
    // Declared before the context so that it is destroyed after it.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return {};
    // glGetString needs the context current; the text is copied before doneCurrent.
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}
} // namespace

QByteArray chooseRenderLoop(QSGRendererInterface::GraphicsApi api) {
    const QString platform = QGuiApplication::platformName();
    const bool onScreen = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ||
                          platform.startsWith(QLatin1String("eglfs"));
    // These tests come first so that no context is made where its answer would not be used.
    if (!onScreen || api != QSGRendererInterface::OpenGL ||
        qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software"))
        return {};
    const bool userLoop = !qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP");
    if (userLoop) {
        qInfo().noquote() << QStringLiteral("[Graphics] render loop %1, as QSG_RENDER_LOOP asks")
                                     .arg(qEnvironmentVariable("QSG_RENDER_LOOP"));
        return {};
    }
    QElapsedTimer spent;
    spent.start();
    const QString renderer = openGlRenderer();
    const QByteArray loop = decideRenderLoop(api, renderer, userLoop);
    // A later call would find this value and take it for the user's, returning empty.
    if (!loop.isEmpty()) qputenv("QSG_RENDER_LOOP", loop);
    qInfo().noquote() << QStringLiteral("[Graphics] OpenGL renderer: %1 (read in %2 ms); %3")
                                 .arg(renderer.isEmpty() ? QStringLiteral("unknown") : renderer)
                                 .arg(spent.elapsed())
                                 .arg(loop.isEmpty() ? QStringLiteral("Qt Quick's own render loop")
                                                     : QStringLiteral("a software rasteriser: every window drawn on "
                                                                      "the GUI thread (render loop %1)")
                                                               .arg(QString::fromLatin1(loop)));
    return loop;
}

} // namespace platform
