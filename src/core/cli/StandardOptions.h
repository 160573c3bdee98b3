#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace corvanta {

/// --help (-h) and --version as every program of the product answers them when they come first: the
/// usage, or the program's name and the product version, on standard output with status 0. Returns the
/// exit status when `first` was one of them, nothing otherwise.
std::optional<int> answerStandardOption(
    std::string_view program, std::string_view first, std::string_view usage, std::ostream& out);

} // namespace corvanta
