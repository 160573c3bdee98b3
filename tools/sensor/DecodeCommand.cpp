#include "DecodeCommand.h"

#include "FrameJson.h"
#include "MotionConfigJson.h"
#include "motion/MotionMapper.h"
#include "protocol/FrameAssembler.h"
#include "protocol/RealtimeFrameParser.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace corvanta {

namespace {

constexpr int kExitBadLines = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kWhitespace = " \t\r";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

std::optional<double> finiteNumber(std::string_view text)
{
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc {} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

struct Chunk {
    double timestamp = 0.0;
    std::vector<std::uint8_t> bytes;
};

/// Parses "TIMESTAMP_MS HH HH …" into `chunk`; returns the reason when the line is malformed.
std::optional<std::string> parseChunkLine(std::string_view line, Chunk& chunk)
{
    chunk.bytes.clear();
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(kWhitespace, pos)) != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(kWhitespace, pos), line.size());
        tokens.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    const std::optional<double> timestamp = finiteNumber(tokens.front());
    if (!timestamp) {
        return "invalid timestamp \"" + std::string(tokens.front()) + "\"";
    }
    if (tokens.size() < 2) {
        return std::string("no bytes after the timestamp");
    }
    chunk.timestamp = *timestamp;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        const int high = token.size() == 2 ? hexDigit(token[0]) : -1;
        const int low = token.size() == 2 ? hexDigit(token[1]) : -1;
        if (high < 0 || low < 0) {
            return "invalid byte \"" + std::string(token) + "\" (expected two hex digits)";
        }
        chunk.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return std::nullopt;
}

MotionConfig readMotionConfigFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        throw std::invalid_argument("cannot open configuration file " + path);
    }
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded()) {
        throw std::invalid_argument("configuration file " + path + " is not valid JSON");
    }
    try {
        return motionConfigFromJson(json);
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument("configuration file " + path + ": " + error.what());
    }
}

constexpr std::string_view kUsage = "decode [--calibrate-ms N] [--config FILE] [FILE|-]";

int usageError(std::ostream& err, const std::string& message)
{
    err << "corvanta-sensor decode: " << message << "\nusage: corvanta-sensor " << kUsage << '\n';
    return kExitUsage;
}

int runDecodeFromProcess(std::span<const std::string> args)
{
    return runDecode(args, std::cin, std::cout, std::cerr);
}

} // namespace

const Subcommand kDecodeSubcommand {"decode", kUsage, &runDecodeFromProcess};

int decodeCapture(std::istream& in, std::ostream& out, std::ostream& err, const DecodeOptions& options)
{
    FrameAssembler assembler;
    std::optional<MotionMapper> mapper;
    if (options.mapsGameInput()) {
        mapper.emplace(options.motionConfig.value_or(defaultMotionConfig));
        if (options.calibrateMs) {
            mapper->startCalibration(*options.calibrateMs);
        }
    }

    bool anyBadLine = false;
    std::string line;
    Chunk chunk;
    for (std::size_t lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        if (const auto problem = parseChunkLine(content, chunk)) {
            err << "line " << lineNumber << ": " << *problem << '\n';
            anyBadLine = true;
            continue;
        }
        for (const RawFrame& raw : assembler.push(chunk.bytes, chunk.timestamp)) {
            if (const auto frame = RealtimeFrameParser::parseRealtimeFrame(raw.bytes, raw.timestamp)) {
                nlohmann::ordered_json object = realtimeFrameJson(*frame, raw.bytes);
                if (mapper) {
                    object["gameInput"] = gameInputJson(mapper->process(*frame, true));
                }
                out << toJsonLine(object) << '\n';
            } else if (const auto reply = RegisterFrameParser::parse(raw.bytes, raw.timestamp)) {
                out << toJsonLine(registerReplyJson(*reply, raw.bytes)) << '\n';
            }
        }
    }
    out.flush();
    return anyBadLine ? kExitBadLines : 0;
}

int runDecode(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err)
{
    DecodeOptions options;
    std::optional<std::string> configPath;
    std::optional<std::string> inputPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "-h" || arg == "--help") {
            out << "usage: corvanta-sensor " << kUsage << '\n';
            return 0;
        }
        if (arg == "--calibrate-ms") {
            if (!hasValue) {
                return usageError(err, "--calibrate-ms needs a number of milliseconds");
            }
            const auto ms = finiteNumber(args[++i]);
            if (!ms || *ms < 0.0) {
                return usageError(err, "--calibrate-ms needs a non-negative number, not \"" + args[i] + "\"");
            }
            options.calibrateMs = *ms;
        } else if (arg == "--config") {
            if (!hasValue) {
                return usageError(err, "--config needs a file name");
            }
            configPath = args[++i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            return usageError(err, "unknown option " + arg);
        } else if (inputPath) {
            return usageError(err, "only one input file may be given");
        } else {
            inputPath = arg;
        }
    }

    if (configPath) {
        try {
            options.motionConfig = readMotionConfigFile(*configPath);
        } catch (const std::invalid_argument& error) {
            err << "corvanta-sensor decode: " << error.what() << '\n';
            return kExitUsage;
        }
    }
    if (!inputPath || *inputPath == "-") {
        return decodeCapture(in, out, err, options);
    }
    std::ifstream file(*inputPath);
    if (!file) {
        err << "corvanta-sensor decode: cannot open " << *inputPath << '\n';
        return kExitUsage;
    }
    return decodeCapture(file, out, err, options);
}

} // namespace corvanta
