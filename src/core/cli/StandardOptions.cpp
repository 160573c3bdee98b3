/*
 * Answers --help, -h and --version before a program parses anything else, writing to the given
 * stream and returning exit status 0.
 */
#include "cli/StandardOptions.h"

#include "updates/ReleaseInfo.h"

namespace corvanta {

std::optional<int> answerStandardOption(
    std::string_view program, std::string_view first, std::string_view usage, std::ostream& out)
{
    if (first == "--help" || first == "-h") {
        out << usage;
        return 0;
    }
    if (first == "--version") {
        out << program << ' ' << kProductVersion << '\n';
        return 0;
    }
    // Any other first argument, including an empty one, is left to the caller's own parsing.
    return std::nullopt;
}

} // namespace corvanta
