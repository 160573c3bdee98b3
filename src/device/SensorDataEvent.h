#pragma once

#include <cstdint>
#include <vector>

namespace corvanta {

/// One notification value of the sensor, owned, with its wall-clock receive time in milliseconds.
struct SensorDataEvent {
    std::vector<std::uint8_t> data;
    double timestamp = 0;

    friend bool operator==(const SensorDataEvent&, const SensorDataEvent&) = default;
};

} // namespace corvanta
