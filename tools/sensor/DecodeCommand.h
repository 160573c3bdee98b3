#pragma once

#include "Subcommand.h"
#include "motion/MotionConfig.h"

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

namespace corvanta {

struct DecodeOptions {
    /// Starts a zero calibration of this length before the first frame.
    std::optional<double> calibrateMs;
    /// Mapper configuration; the default one is used when only calibrateMs is given.
    std::optional<MotionConfig> motionConfig;

    [[nodiscard]] bool mapsGameInput() const { return calibrateMs.has_value() || motionConfig.has_value(); }
};

/// Runs a capture (one chunk per line: TIMESTAMP_MS then two-digit hex bytes; blank lines and lines
/// starting with '#' skipped) through the assembler and parsers and writes one JSON line per frame.
/// A malformed line is reported on `err` with its line number and a short escaped quote of the bad
/// token, and skipped. Returns 2 when `out` fails (the run stops there) or `in` cannot be read, else 1
/// when any line was malformed, else 0.
int decodeCapture(std::istream& in, std::ostream& out, std::ostream& err, const DecodeOptions& options);

/// The `decode` subcommand with its arguments parsed; `in` is read for "-" or no file.
/// Exit status 2 for bad usage, an unreadable input (a directory included), a bad configuration file
/// or output that cannot be written.
int runDecode(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

extern const Subcommand kDecodeSubcommand;

} // namespace corvanta
