#pragma once

#include <QStringList>

#include <ostream>

namespace corvanta {

/// `corvanta-replay render RECORD.json [--time MS] [--mode dynamic|trajectory] [--size WxH] --out FILE.png`
///
/// Renders the frame of a stored training record's replay at a playing time, offscreen, into a PNG.
/// Exit status 0 on success; 1 when the record cannot be read, its replay cannot be played (the
/// message is the replay panel's), it is larger than kMaxRecordBytes, memory runs out or the image
/// cannot be written completely; 2 for a usage error.
class ReplayRenderTool {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;
    /// A stored session is a few hundred kilobytes; parsed JSON takes many times its text's size, so
    /// larger files are refused before they are read.
    static constexpr qint64 kMaxRecordBytes = qint64 {16} * 1024 * 1024;

    /// `arguments` without the program name. Needs a QGuiApplication for text rendering.
    static int run(const QStringList& arguments, std::ostream& out, std::ostream& err);
};

} // namespace corvanta
