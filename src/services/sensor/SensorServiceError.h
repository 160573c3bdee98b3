#pragma once

#include <stdexcept>
#include <string>

namespace corvanta {

/// A failure of the sensor service or the connection workflow; what() is the user-facing text (UTF-8)
/// that pages show unchanged.
class SensorServiceError : public std::runtime_error {
public:
    explicit SensorServiceError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace corvanta
