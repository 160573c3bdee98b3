// Fuzz target for the stored device library: any text under "corvanta.device-library.v1" is read as a
// list of entries (text that is not a JSON list reads as none, entries of the wrong shape are dropped).
//
// Besides crashes it checks that what was read survives a write and a second read unchanged, so that
// loading a damaged library and saving it again loses nothing the first read kept.
#include "devices/DeviceLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "device library fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = corvanta::parseDeviceLibrary(text);
    const auto reread = corvanta::parseDeviceLibrary(corvanta::serializeDeviceLibrary(entries));
    require(reread == entries, "a written library reads back as it was");
    for (const auto& entry : entries)
        require(!entry.alias.empty() || entry.deviceId.empty(), "an entry with an identifier has an alias");
    return 0;
}
