/*
 * Decides once, at startup, whether Qt Quick draws with its software scene graph.
 * currentGraphicsEnvironment() reads the platform name, two backend variables,
 * LIBGL_ALWAYS_SOFTWARE and the device nodes into a record. prefersSoftwareSceneGraph() judges
 * that record alone, so it can be called with any hand-built record. chooseSceneGraphBackend()
 * joins the two and sets the graphics API.
 */
#include "scene/render/SceneGraphBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>
#include <string_view>

namespace corvanta {

namespace {

bool isLinuxWindowSystem(std::string_view platform)
{
    // xcb, wayland and its variants (wayland-egl), eglfs, and the offscreen plugin, which draws with
    // OpenGL too where it can reach an X server.
    constexpr std::array<std::string_view, 4> kPrefixes {"xcb", "wayland", "eglfs", "offscreen"};
    // This is a prefix match, and substr clips to the name's length. So "wayland-egl" matches
    // "wayland", a name shorter than a prefix compares unequal, and "windows" matches nothing.
    return std::any_of(kPrefixes.begin(), kPrefixes.end(),
        [platform](std::string_view prefix) { return platform.substr(0, prefix.size()) == prefix; });
}

bool isGpuNode(std::string_view name)
{
    // 7 is the length of "renderD". So "renderD128" counts as a graphics processor and "card0"
    // does not.
    return name.substr(0, 7) == "renderD" || name == "nvidiactl";
}

} // namespace

bool prefersSoftwareSceneGraph(const GraphicsEnvironment& environment)
{
    // The user's choice is tested first, so it wins even over LIBGL_ALWAYS_SOFTWARE.
    if (environment.backendChosenByUser || !isLinuxWindowSystem(environment.platform))
        return false;
    if (environment.softwareOpenGlForced)
        return true;
    // An empty list counts as having no graphics processor. For example, {"card0"} gives true and
    // {"card0", "renderD128"} gives false.
    return std::none_of(environment.gpuDeviceNodes.begin(), environment.gpuDeviceNodes.end(),
        [](const std::string& name) { return isGpuNode(name); });
}

GraphicsEnvironment currentGraphicsEnvironment()
{
    GraphicsEnvironment environment;
    environment.platform = QGuiApplication::platformName().toStdString();
    environment.backendChosenByUser
        = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    const QByteArray softwareOpenGl = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    // Any value other than 0 or false (in any letter case) forces software drawing.
    environment.softwareOpenGlForced = !softwareOpenGl.isEmpty() && softwareOpenGl != "0"
        && softwareOpenGl.compare("false", Qt::CaseInsensitive) != 0;
#ifdef Q_OS_LINUX
    const QDir dri(QStringLiteral("/dev/dri"));
    // QDir::System is needed for device files to be listed. A missing /dev/dri yields no names.
    for (const QString& name : dri.entryList(QDir::System | QDir::NoDotAndDotDot))
        environment.gpuDeviceNodes.push_back(name.toStdString());
    if (QFileInfo::exists(QStringLiteral("/dev/nvidiactl")))
        environment.gpuDeviceNodes.emplace_back("nvidiactl");
#endif
    return environment;
}

bool chooseSceneGraphBackend()
{
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    if (!prefersSoftwareSceneGraph(currentGraphicsEnvironment()))
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
#else
    return false;
#endif
}

} // namespace corvanta
