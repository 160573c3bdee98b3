#pragma once

#include <QtGlobal>

#include <optional>

namespace corvanta {

/// Start-up figures of this process, read from the operating system (Linux /proc). Other systems report
/// nothing, and the start-up log line then leaves the figures out.
class StartupProbe {
public:
    /// Milliseconds since the operating system started this process (10 ms resolution on Linux).
    [[nodiscard]] static std::optional<double> msSinceProcessStart();
    [[nodiscard]] static std::optional<qint64> residentBytes();
};

} // namespace corvanta
