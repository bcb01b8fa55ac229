#ifndef PLATFORM_GRAPHICS_API_H_
#define PLATFORM_GRAPHICS_API_H_

#include <QByteArray>
#include <QSGRendererInterface>
#include <QString>

#include <functional>

namespace platform {

// Reads an environment variable as an integer; unset or not a number reads 0.
using EnvironmentIntReader = std::function<int(const char *name)>;
// Tells whether the legacy Intel OpenGL driver is installed and fills the version text when it is.
using IntelDriverTest = std::function<bool(QString *version)>;

// The environment as qEnvironmentVariableIntValue reads it.
int environmentIntValue(const char *name);

// The Intel OpenGL driver test of the Windows build (driver file version 10.18 up to 10.18.15.4279). That driver
// does not exist on Linux: always false, the version text is left untouched.
bool isLegacyIntelOpenGlDriver(QString *version = nullptr);
// The version rule of that test, for the record: true for 10.18.x.y with x < 15, or x == 15 and y <= 4279.
bool isLegacyIntelDriverVersion(quint16 major, quint16 minor, quint16 build, quint16 revision);

// The decision table in the order the program applies it. Only the value 1 counts for either variable:
//   BREVANE_FORCE_SOFTWARE_RENDERING == 1 -> Software
//   else BREVANE_FORCE_D3D11_RENDERING == 1 -> Direct3D11
//   else legacy Intel driver -> Direct3D11
//   else -> OpenGL
QSGRendererInterface::GraphicsApi decideGraphicsApi(int forceSoftware, int forceD3d11, bool legacyIntelDriver);

// What this platform can run of a decision: there is no Direct3D on Linux, so Direct3D 11 becomes OpenGL, the back
// end Qt Quick uses here by default (Software stays Software, OpenGL stays OpenGL).
QSGRendererInterface::GraphicsApi effectiveGraphicsApi(QSGRendererInterface::GraphicsApi api);

// The whole choice, to pass to QQuickWindow::setGraphicsApi before any window exists: reads both variables, always
// runs the driver test first (logging the warning "Legacy Intel OpenGL driver" <version> "detected; enabling the Qt
// Quick Direct3D 11 backend to prevent OpenGL driver crashes" when it answers true), decides and returns the
// effective API for this platform.
QSGRendererInterface::GraphicsApi chooseGraphicsApi(const EnvironmentIntReader &environment = environmentIntValue,
                                                    const IntelDriverTest &intelDriverTest = isLegacyIntelOpenGlDriver);

// Whether the OpenGL renderer of that name (GL_RENDERER) is Mesa's llvmpipe, the software rasteriser of a machine
// without a graphics processor (a virtual machine, a remote desktop, Xvfb). Mesa's llvmpipe cannot draw two contexts
// on two threads at once: every upload, texture bind and present of one context walks the rendering state of every
// other context of the process, which their own threads change and free meanwhile without its lock (Mesa 22.3), and
// reads freed memory (a SIGSEGV in swrast_dri.so under QRhi::endFrame on a window's render thread).
bool isThreadUnsafeSoftwareRasteriser(const QString &glRenderer);

// The render loop Qt Quick is to take (the value of QSG_RENDER_LOOP), empty for Qt's own choice: "basic", every
// window drawn on the GUI thread one after the other, for OpenGL through such a rasteriser, where Qt's own choice
// draws each window on a render thread of its own (Qt's check of the renderer no longer knows Mesa's names); Qt's own
// choice for any other renderer or graphics API, and whatever the user asked (loopAskedByUser: QSG_RENDER_LOOP set).
QByteArray decideRenderLoop(QSGRendererInterface::GraphicsApi api, const QString &glRenderer, bool loopAskedByUser);

// Reads the OpenGL renderer's name with a context of its own, then sets QSG_RENDER_LOOP as decideRenderLoop says,
// before any window exists (the application object made, the graphics API chosen): on a display only (xcb, Wayland;
// an offscreen or minimal platform draws no window on screen), for OpenGL only, and not when the user set the loop or
// Qt Quick's software back end draws. Logs the renderer and the loop taken (the user's, when set). Returns the loop
// set, empty for none.
QByteArray chooseRenderLoop(QSGRendererInterface::GraphicsApi api);

} // namespace platform

#endif
