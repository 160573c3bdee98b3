#pragma once

#include <string>
#include <vector>

namespace corvanta {

/// What decides how Qt Quick should draw on this machine.
struct GraphicsEnvironment {
    /// The Qt platform plugin (QGuiApplication::platformName()).
    std::string platform;
    /// The user chose the scene graph's backend himself (QT_QUICK_BACKEND or QSG_RHI_BACKEND is set).
    bool backendChosenByUser = false;
    /// Mesa is told to draw in software (LIBGL_ALWAYS_SOFTWARE).
    bool softwareOpenGlForced = false;
    /// The names in /dev/dri and the NVIDIA control node, where a graphics processor would show.
    std::vector<std::string> gpuDeviceNodes;
};

/// Whether Qt Quick should draw with its software scene graph instead of OpenGL.
///
/// Without a graphics processor, OpenGL on Linux is Mesa's llvmpipe: it draws the whole window on the
/// processor for every frame (some 20 ms for the 1440 × 900 window on a two-core machine), so a live
/// page shows a sensor notification two or three frames late. The software scene graph repaints only
/// what changed. A render node (/dev/dri/renderD*) or the NVIDIA driver's node is taken as a graphics
/// processor; a card node alone (a virtual machine's display) is not. Only Linux window systems are
/// concerned; the user's own choice always stands.
[[nodiscard]] bool prefersSoftwareSceneGraph(const GraphicsEnvironment& environment);

/// Reads the environment of this process and machine.
[[nodiscard]] GraphicsEnvironment currentGraphicsEnvironment();

/// Switches Qt Quick to the software scene graph where prefersSoftwareSceneGraph() says so. Call after
/// the QGuiApplication exists and before the first window. True when it switched.
bool chooseSceneGraphBackend();

} // namespace corvanta
