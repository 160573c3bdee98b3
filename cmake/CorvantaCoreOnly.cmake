# The Qt-free part on its own: the core library, the sensor capture decoder built on it and their unit
# tests. This is what must build and pass with any C++20 toolchain, for example the mingw-w64 cross
# build that scripts/test-core-windows runs under Wine.
include(CorvantaTesting)
add_subdirectory(src/core)
add_subdirectory(tools/sensor)
if(CORVANTA_BUILD_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_subdirectory(tests/unit/core)
endif()
