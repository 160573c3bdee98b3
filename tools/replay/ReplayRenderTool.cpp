/*
 * Renders one frame of a stored training session's replay to a PNG file. run offers the first
 * argument to answerStandardOption, and parse then turns the command line into a RenderRequest.
 * render reads the record up to a size limit and parses it as bounded JSON. It then finds the
 * game's definition and a ReplayView for it, loads the replay with the sanitized game config,
 * seeks, and passes the rendered image to writePng. Failures come back as message strings;
 * std::bad_alloc is the one exception run turns into its own message.
 */
#include "ReplayRenderTool.h"

#include "cli/StandardOptions.h"
#include "games/BuiltinGames.h"
#include "json/BoundedJson.h"
#include "replay/ReplaySanitizer.h"
#include "scene/training/ReplayView.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <exception>
#include <new>
#include <optional>
#include <string>

namespace corvanta {

namespace {

constexpr int kMaxSide = 8192;
constexpr const char* kUsage
    = "Usage: corvanta-replay render RECORD.json [--time MS] [--mode dynamic|trajectory] [--size WxH] "
      "--out FILE.png\n"
      "Renders the frame at --time milliseconds of a stored training session's replay (a record as\n"
      "corvanta-history show prints it) to a PNG picture.\n";
// User-facing messages for an unknown game, a game without a replay player and a record without
// replay data, plus the prefix for load errors.
constexpr const char* kUnknownGame = "当前版本无法识别该游戏，暂不能播放历史轨迹。";
constexpr const char* kNoPlayer = "当前游戏暂不支持历史回放。";
constexpr const char* kNoReplay = "该训练记录创建于轨迹回放功能启用前，暂无训练轨迹数据。";
constexpr const char* kLoadFailed = "回放数据加载失败：";

struct RenderRequest {
    QString recordPath;
    QString outPath;
    double timeMs = 0.0;
    ReplayMode mode = ReplayMode::Dynamic;
    // Defaults when an option is absent: time 0, dynamic mode and 960x600.
    QSize size {960, 600};
};

/// The request, or an explanation of what is wrong with the command line.
std::optional<RenderRequest> parse(const QStringList& arguments, std::string& problem)
{
    if (arguments.isEmpty() || arguments.front() != QLatin1String("render")) {
        problem
            = arguments.isEmpty() ? "missing command" : "unknown command " + arguments.front().toStdString();
        return std::nullopt;
    }
    RenderRequest request;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // An argument not starting with "--" is the record path; a second one is refused.
        if (!argument.startsWith(QLatin1String("--"))) {
            if (!request.recordPath.isEmpty()) {
                problem = "more than one record file";
                return std::nullopt;
            }
            request.recordPath = argument;
            continue;
        }
        // Every option takes a value, so an option given last is a usage error even when it is
        // unknown.
        if (i + 1 >= arguments.size()) {
            problem = argument.toStdString() + " needs a value";
            return std::nullopt;
        }
        const QString& value = arguments[++i];
        if (argument == QLatin1String("--time")) {
            bool ok = false;
            request.timeMs = value.toDouble(&ok);
            // A value that parses but is not finite is refused, so seek gets a finite time.
            if (!ok || !std::isfinite(request.timeMs)) {
                problem = "--time needs a number of milliseconds";
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--mode")) {
            const std::optional<ReplayMode> mode = replayModeFromString(value.toStdString());
            if (!mode) {
                problem = "--mode is dynamic or trajectory";
                return std::nullopt;
            }
            request.mode = *mode;
        } else if (argument == QLatin1String("--size")) {
            // Up to five digits per side are matched, then each side must be 1..kMaxSide:
            // "1920x1080" passes, while "0x600" and "9000x600" are refused.
            static const QRegularExpression kSizePattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
            const QRegularExpressionMatch match = kSizePattern.match(value);
            const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
                problem = "--size is WIDTHxHEIGHT, each 1.." + std::to_string(kMaxSide);
                return std::nullopt;
            }
            request.size = QSize(width, height);
        } else if (argument == QLatin1String("--out")) {
            request.outPath = value;
        } else {
            problem = "unknown option " + argument.toStdString();
            return std::nullopt;
        }
    }
    // The record file and --out are required; the other options keep their defaults.
    if (request.recordPath.isEmpty()) {
        problem = "missing record file";
        return std::nullopt;
    }
    if (request.outPath.isEmpty()) {
        problem = "missing --out";
        return std::nullopt;
    }
    return request;
}

/// Writes the whole image or reports why not. Encoding into memory first lets every write be checked:
/// a PNG written straight to a file is buffered, and a full disk then went unnoticed at close.
std::optional<std::string> writePng(const QImage& image, const QString& path)
{
    const std::string failure = "无法写入图片：" + path.toStdString();
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return failure;
    QFile file(path);
    // Unbuffered, so the write result reflects the device and not a buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure + "（" + file.errorString().toStdString() + "）";
    const bool written = file.write(png) == png.size();
    // The error text is taken before close, which may fail on its own and change it.
    std::string reason = file.errorString().toStdString();
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return std::nullopt;
    // When the write succeeded but close failed, the close error is the reason reported.
    if (written)
        reason = file.errorString().toStdString();
    // Leave no truncated picture behind that looks like a result.
    if (QFileInfo(path).isFile())
        QFile::remove(path);
    return failure + "（" + reason + "）";
}

/// Renders the request; returns the message of what went wrong, or nothing.
std::optional<std::string> render(const RenderRequest& request)
{
    QFile file(request.recordPath);
    // A directory is refused up front with the same message as an unreadable file.
    if (QFileInfo(request.recordPath).isDir() || !file.open(QIODevice::ReadOnly))
        return "无法读取记录文件：" + request.recordPath.toStdString();
    // Read one byte past the limit: special files report no size.
    const QByteArray bytes = file.read(ReplayRenderTool::kMaxRecordBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return "无法读取记录文件：" + request.recordPath.toStdString();
    // Reading kMaxRecordBytes + 1 bytes means any record over the limit comes back exactly one
    // byte longer than the limit, which this test catches.
    if (bytes.size() > ReplayRenderTool::kMaxRecordBytes)
        return "记录文件过大（超过 16 MiB），无法渲染：" + request.recordPath.toStdString();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const auto record = parseBoundedJson<nlohmann::ordered_json>(text);
    // A failed parse whose nesting exceeds kMaxJsonDepth gets its own message; any other failure,
    // or JSON that is not an object, is reported as an invalid record.
    if (record.is_discarded() && jsonNestingDepth(text) > kMaxJsonDepth)
        return "记录文件嵌套超过 64 层，不是有效的训练记录：" + request.recordPath.toStdString();
    if (record.is_discarded() || !record.is_object())
        return "记录文件不是有效的训练记录 JSON：" + request.recordPath.toStdString();

    const auto replay = record.find("replay");
    // A record without a replay key, or with null there, has no replay data.
    if (replay == record.end() || replay->is_null())
        return std::string(kNoReplay);
    const GameRegistry registry = makeBuiltinGameRegistry();
    const auto gameId = record.find("gameId");
    // A missing or non-string gameId is treated as an unknown game.
    const GameDefinition* definition = gameId != record.end() && gameId->is_string()
        ? registry.findGame(gameId->get<std::string>())
        : nullptr;
    if (definition == nullptr)
        return std::string(kUnknownGame);
    const std::unique_ptr<ReplayView> view = ReplayView::create(*definition);
    if (!view)
        return std::string(kNoPlayer);

    try {
        // The game configuration goes through sanitizeGameConfig before the view sees it; any
        // std::exception from load becomes a load-failed message.
        view->load(*replay, sanitizeGameConfig(record));
    } catch (const std::exception& error) {
        return kLoadFailed + std::string(error.what());
    }
    // The mode is set before seeking, then the frame at the requested time is rendered at the
    // requested size with scale 1.0.
    view->setMode(request.mode);
    view->seek(request.timeMs);
    return writePng(view->renderImage(QSizeF(request.size), 1.0), request.outPath);
}

} // namespace

int ReplayRenderTool::run(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.isEmpty()) {
        if (const auto answered
            = answerStandardOption("corvanta-replay", arguments.front().toStdString(), kUsage, out))
            return *answered;
    }
    std::string problem;
    const std::optional<RenderRequest> request = parse(arguments, problem);
    if (!request) {
        err << "corvanta-replay: " << problem << '\n' << kUsage;
        return kExitUsage;
    }
    std::optional<std::string> failure;
    try {
        failure = render(*request);
    } catch (const std::bad_alloc&) {
        failure = "内存不足，无法渲染该记录：" + request->recordPath.toStdString();
    }
    if (failure) {
        err << *failure << '\n';
        return kExitFailure;
    }
    // On success only the output path is printed on out.
    out << request->outPath.toStdString() << '\n';
    return kExitOk;
}

} // namespace corvanta
