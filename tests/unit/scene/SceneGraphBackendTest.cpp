/*
 * Checks prefersSoftwareSceneGraph, which decides from a GraphicsEnvironment whether the scene
 * graph should draw in software. On xcb, wayland and offscreen, software is chosen when no render
 * or vendor device node is listed, or when softwareOpenGlForced is set. A render node or nvidiactl
 * keeps OpenGL. The user's own backend choice outranks all of this, and windows, cocoa and android
 * are left on their default.
 */
#include "scene/render/SceneGraphBackend.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

// Builds an X11 environment listing only the given device nodes. The other fields keep their
// default member values, and the tests below set them one at a time.
GraphicsEnvironment onX11(std::vector<std::string> nodes)
{
    return {.platform = "xcb", .gpuDeviceNodes = std::move(nodes)};
}

TEST(SceneGraphBackend, AMachineWithoutAGraphicsProcessorDrawsInSoftware)
{
    EXPECT_TRUE(prefersSoftwareSceneGraph(onX11({})));
    // A virtual machine's display adapter gives a card node, but OpenGL there is still llvmpipe.
    EXPECT_TRUE(prefersSoftwareSceneGraph(onX11({"card0", "by-path"})));
    EXPECT_TRUE(prefersSoftwareSceneGraph({.platform = "wayland", .gpuDeviceNodes = {}}));
    EXPECT_TRUE(prefersSoftwareSceneGraph({.platform = "offscreen", .gpuDeviceNodes = {}}));
}

TEST(SceneGraphBackend, AGraphicsProcessorKeepsOpenGl)
{
    // A render node such as renderD128 is what marks a usable graphics processor; card0 on its own
    // did not in the previous test.
    EXPECT_FALSE(prefersSoftwareSceneGraph(onX11({"card0", "renderD128"})));
    // A vendor control node counts as a graphics processor even with no render node listed.
    EXPECT_FALSE(prefersSoftwareSceneGraph(onX11({"nvidiactl"})));
    EXPECT_FALSE(prefersSoftwareSceneGraph({.platform = "wayland-egl", .gpuDeviceNodes = {"renderD129"}}));
}

TEST(SceneGraphBackend, MesaToldToDrawInSoftwareDrawsInSoftwareDespiteAGraphicsProcessor)
{
    auto environment = onX11({"card0", "renderD128"});
    environment.softwareOpenGlForced = true;
    EXPECT_TRUE(prefersSoftwareSceneGraph(environment));
}

TEST(SceneGraphBackend, TheUsersOwnChoiceStands)
{
    auto environment = onX11({});
    environment.backendChosenByUser = true;
    // An empty node list would otherwise pick software, so the user's choice must be checked
    // before the device nodes.
    EXPECT_FALSE(prefersSoftwareSceneGraph(environment));
}

TEST(SceneGraphBackend, OtherWindowSystemsAreLeftAlone)
{
    EXPECT_FALSE(prefersSoftwareSceneGraph({.platform = "windows", .gpuDeviceNodes = {}}));
    EXPECT_FALSE(prefersSoftwareSceneGraph({.platform = "cocoa", .gpuDeviceNodes = {}}));
    EXPECT_FALSE(prefersSoftwareSceneGraph({.platform = "android", .gpuDeviceNodes = {}}));
}

} // namespace
} // namespace corvanta
