#pragma once

#include <span>
#include <string>
#include <string_view>

namespace corvanta {

/// One `corvanta-sensor <name> …` subcommand. Each lives in its own source file and exposes one
/// constant of this type; main.cpp lists them.
struct Subcommand {
    std::string_view name;
    /// Usage line without the program name, e.g. "decode [--calibrate-ms N] [FILE|-]".
    std::string_view usage;
    /// Receives the arguments after the subcommand name and returns the process exit status.
    int (*run)(std::span<const std::string> args);
};

} // namespace corvanta
