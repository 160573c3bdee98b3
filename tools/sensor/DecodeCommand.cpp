/*
 * Implements the decode subcommand, which turns a text capture of timestamped hex byte chunks into
 * JSON lines. runDecode parses the arguments, optionally loads a motion configuration file, and
 * passes either standard input or an opened file to decodeCapture. decodeCapture reads the input
 * line by line and parses each line into a single reused Chunk. It feeds the bytes to one
 * FrameAssembler kept for the whole run and writes each assembled frame that the realtime or
 * register parser accepts. A MotionMapper is created only when calibration or a configuration was
 * requested.
 */
#include "DecodeCommand.h"

#include "FrameJson.h"
#include "MotionConfigJson.h"
#include "TerminalText.h"
#include "json/BoundedJson.h"
#include "motion/MotionMapper.h"
#include "protocol/FrameAssembler.h"
#include "protocol/RealtimeFrameParser.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace corvanta {

namespace {

constexpr int kExitBadLines = 1;
constexpr int kExitUsage = 2;

// Carriage return counts as whitespace, so captures saved with CRLF line endings trim and tokenize
// like plain ones.
constexpr std::string_view kWhitespace = " \t\r";
/// Paths are the user's own, but may still hold terminal control bytes; show enough to recognise them.
constexpr std::size_t kMaxShownPathBytes = 256;
// readMotionConfigFile reads at most one byte beyond this, so an oversized file is detected
// without reading all of it.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    // Example: in "  12 ab \r" the first non-blank is at 2 and the last at 6, giving substr(2, 5)
    // = "12 ab".
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

std::optional<double> finiteNumber(std::string_view text)
{
    double value = 0.0;
    // std::from_chars ignores the locale and rejects leading whitespace and a leading '+'. The end
    // check rejects trailing text such as "12ms", and isfinite rejects "inf" and "nan", which
    // from_chars accepts; an empty view fails as well.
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

/// The whitespace-separated tokens of a line, one at a time: a capture line can be arbitrarily long,
/// so its tokens are never collected.
class Tokens {
public:
    explicit Tokens(std::string_view line)
        : m_line(line)
    {
    }

    std::optional<std::string_view> next()
    {
        const std::size_t start = m_line.find_first_not_of(kWhitespace, m_pos);
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        // find_first_of returns npos for the last token, and clamping keeps the substring length
        // exact. Example on "12 ab": the calls return "12" (m_pos 2), then "ab" (m_pos 5), then
        // nullopt.
        m_pos = std::min(m_line.find_first_of(kWhitespace, start), m_line.size());
        return m_line.substr(start, m_pos - start);
    }

private:
    std::string_view m_line;
    std::size_t m_pos = 0;
};

/// Parses "TIMESTAMP_MS HH HH …" into `chunk`; returns the reason when the line is malformed.
std::optional<std::string> parseChunkLine(std::string_view line, Chunk& chunk)
{
    // The chunk is reused from line to line, so old bytes must go. After an error it may hold a
    // partial set of bytes, which the caller skips.
    chunk.bytes.clear();
    Tokens tokens(line);
    // A missing token becomes an empty view, which finiteNumber rejects.
    const std::string_view first = tokens.next().value_or(std::string_view {});
    const std::optional<double> timestamp = finiteNumber(first);
    if (!timestamp) {
        return "invalid timestamp " + quotedForTerminal(first);
    }
    chunk.timestamp = *timestamp;
    while (const std::optional<std::string_view> token = tokens.next()) {
        // Only exactly two hex digits in either case make a byte; "a", "0x1f" and "abc" get -1 and
        // are rejected.
        const int high = token->size() == 2 ? hexDigit((*token)[0]) : -1;
        const int low = token->size() == 2 ? hexDigit((*token)[1]) : -1;
        if (high < 0 || low < 0) {
            return "invalid byte " + quotedForTerminal(*token) + " (expected two hex digits)";
        }
        // Example: "7F" gives 7 * 16 + 15 = 127.
        chunk.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    if (chunk.bytes.empty()) {
        return std::string("no bytes after the timestamp");
    }
    return std::nullopt;
}

MotionConfig readMotionConfigFile(const std::string& path)
{
    const std::string shownPath = quotedForTerminal(path, kMaxShownPathBytes);
    std::ifstream file(path);
    if (!file || std::filesystem::is_directory(path)) {
        throw std::invalid_argument("cannot open configuration file " + shownPath);
    }
    // A motion configuration is a few hundred bytes; more is not one.
    std::string text(kMaxConfigBytes + 1, '\0');
    // The buffer holds kMaxConfigBytes + 1 bytes and gcount tells how many were read, so a file of
    // exactly 64 KiB passes and one byte more is refused.
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxConfigBytes) {
        throw std::invalid_argument("configuration file " + shownPath + " is larger than 64 KiB");
    }
    // A parse failure shows up as a discarded value, not as an exception.
    const nlohmann::json json = parseBoundedJson(text);
    if (json.is_discarded()) {
        throw std::invalid_argument(
            "configuration file " + shownPath + " is not valid JSON (or nests deeper than 64 levels)");
    }
    try {
        return motionConfigFromJson(json);
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument("configuration file " + shownPath + ": " + error.what());
    }
}

constexpr std::string_view kUsage = "decode [--calibrate-ms N] [--config FILE] [FILE|-]";

int usageError(std::ostream& err, const std::string& message)
{
    err << "corvanta-sensor decode: " << message << "\nUsage: corvanta-sensor " << kUsage << '\n';
    return kExitUsage;
}

// runDecode takes its streams as parameters; this entry point supplies the process's standard
// ones.
int runDecodeFromProcess(std::span<const std::string> args)
{
    return runDecode(args, std::cin, std::cout, std::cerr);
}

} // namespace

const Subcommand kDecodeSubcommand {"decode", kUsage, &runDecodeFromProcess};

int decodeCapture(std::istream& in, std::ostream& out, std::ostream& err, const DecodeOptions& options)
{
    // One assembler serves the whole run, so whatever state it keeps carries over from one capture
    // line to the next.
    FrameAssembler assembler;
    std::optional<MotionMapper> mapper;
    if (options.mapsGameInput()) {
        // With only --calibrate-ms given, the mapper uses defaultMotionConfig. Calibration is
        // started before any frame is processed.
        mapper.emplace(options.motionConfig.value_or(defaultMotionConfig));
        if (options.calibrateMs) {
            mapper->startCalibration(*options.calibrateMs);
        }
    }

    bool anyBadLine = false;
    std::string line;
    Chunk chunk;
    // A failed write (a full disk, a closed pipe) ends the run: nothing after it would arrive either.
    const auto outputFailed = [&out, &err] {
        if (out) {
            return false;
        }
        err << "corvanta-sensor decode: cannot write the output\n";
        return true;
    };
    // lineNumber counts every line read, blank and comment lines included, so reported numbers
    // match the file.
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
        // push can yield no frames or several. Each frame is tried as a realtime frame first and
        // then as a register reply, and a frame neither parser accepts is dropped without a
        // message.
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
        // Output is checked once per capture line, after all of that line's frames are written.
        if (outputFailed()) {
            return kExitUsage;
        }
    }
    // bad() marks a read error; reaching the end of input sets only eof and fail, which end the
    // loop normally.
    if (in.bad()) {
        err << "corvanta-sensor decode: cannot read the input\n";
        return kExitUsage;
    }
    // Buffered output can fail only when flushed, so the final flush is checked before success is
    // reported.
    out.flush();
    if (outputFailed()) {
        return kExitUsage;
    }
    return anyBadLine ? kExitBadLines : 0;
}

int runDecode(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err)
{
    DecodeOptions options;
    std::optional<std::string> configPath;
    std::optional<std::string> inputPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // This is computed before i advances, so it tells whether the option at i has a following
        // argument.
        const bool hasValue = i + 1 < args.size();
        if (arg == "-h" || arg == "--help") {
            out << "Usage: corvanta-sensor " << kUsage << '\n';
            return 0;
        }
        if (arg == "--calibrate-ms") {
            if (!hasValue) {
                return usageError(err, "--calibrate-ms needs a number of milliseconds");
            }
            const auto ms = finiteNumber(args[++i]);
            if (!ms || *ms < 0.0) {
                return usageError(
                    err, "--calibrate-ms needs a non-negative number, not " + quotedForTerminal(args[i]));
            }
            options.calibrateMs = *ms;
        } else if (arg == "--config") {
            if (!hasValue) {
                return usageError(err, "--config needs a file name");
            }
            configPath = args[++i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            return usageError(err, "unknown option " + quotedForTerminal(arg));
        } else if (inputPath) {
            return usageError(err, "only one input file may be given");
        } else {
            inputPath = arg;
        }
    }

    // The configuration is read only after every argument is parsed, so usage errors are reported
    // before file errors.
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
    const std::string shownPath = quotedForTerminal(*inputPath, kMaxShownPathBytes);
    // A directory opens as a stream that simply reads nothing; that is no capture.
    if (std::filesystem::is_directory(*inputPath)) {
        err << "corvanta-sensor decode: cannot open " << shownPath << ": is a directory\n";
        return kExitUsage;
    }
    std::ifstream file(*inputPath);
    if (!file) {
        err << "corvanta-sensor decode: cannot open " << shownPath << '\n';
        return kExitUsage;
    }
    return decodeCapture(file, out, err, options);
}

} // namespace corvanta
