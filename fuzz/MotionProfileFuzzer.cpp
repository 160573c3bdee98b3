// Fuzz target for the stored motion profile: any text under "corvanta.motion-profile.v1" is read as the
// profile the application runs with (the stored one when it is valid, otherwise a fresh default).
//
// Besides crashes it checks that what is accepted is safe to steer with (finite, non-negative ranges)
// and that a saved profile reads back exactly as it was.
#include "FuzzCheck.h"
#include "profile/MotionProfile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool usable(const corvanta::DirectionalRange& range)
{
    for (const double value : {range.leftMax, range.rightMax, range.forwardMax, range.backwardMax}) {
        if (!std::isfinite(value) || value < 0.0)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using corvanta::fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto profile = corvanta::readMotionProfile(text, 1'700'000'000'000);
    require(
        corvanta::isMotionProfile(corvanta::toJson(profile)), "what the application runs with is a profile");
    require(usable(profile.activeRange), "the active range is finite and non-negative");
    require(!profile.measuredRange || usable(*profile.measuredRange),
        "a measured range is finite and non-negative");
    const auto config = corvanta::toMotionConfig(profile);
    require(usable(config.range), "the mapper gets a usable range");

    if (const auto stored = corvanta::parseMotionProfile(text)) {
        const auto reread = corvanta::parseMotionProfile(corvanta::toJson(*stored).dump());
        require(reread.has_value() && *reread == *stored, "a saved profile reads back as it was");
    }
    return 0;
}
