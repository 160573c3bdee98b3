// corvanta-sensor: command-line diagnostics for the QM-RT57 sensor.
#include "DecodeCommand.h"
#include "ScanCommand.h"
#include "StreamCommand.h"
#include "Subcommand.h"
#include "cli/StandardOptions.h"

#include <array>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Register a subcommand by adding its constant here.
const std::array kSubcommands {
    &corvanta::kDecodeSubcommand,
    &corvanta::kScanSubcommand,
    &corvanta::kStreamSubcommand,
};

// Writes one usage line per registered subcommand, the first led by "Usage: " and the rest by "
// or:  ", then the description, and returns status so callers can return the call directly.
int printUsage(std::ostream& stream, int status)
{
    const char* lead = "Usage: ";
    for (const corvanta::Subcommand* command : kSubcommands) {
        stream << lead << "corvanta-sensor " << command->usage << '\n';
        lead = "  or:  ";
    }
    stream << "Decodes captures of the QM-RT57 sensor's notifications, scans for sensors and streams the\n"
              "frames of one, with the real Bluetooth adapter or the virtual sensor (--virtual).\n";
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Drops the program name, so args.front() is the subcommand or option.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return printUsage(std::cerr, 2);
    }
    // The usage text is rendered into a string, ignoring the returned status, so
    // answerStandardOption can print it if it needs to.
    std::ostringstream usage;
    printUsage(usage, 0);
    // A returned value means the first argument was handled there, and that value becomes the exit
    // status.
    if (const auto answered
        = corvanta::answerStandardOption("corvanta-sensor", args.front(), usage.str(), std::cout)) {
        return *answered;
    }
    for (const corvanta::Subcommand* command : kSubcommands) {
        if (command->name == args.front()) {
            try {
                // The subcommand sees only the arguments after its own name.
                return command->run(std::span(args).subspan(1));
            } catch (const std::exception& error) {
                std::cerr << "corvanta-sensor " << args.front() << ": " << error.what() << '\n';
                return 2;
            }
        }
    }
    std::cerr << "corvanta-sensor: unknown subcommand \"" << args.front() << "\"\n";
    return printUsage(std::cerr, 2);
}
