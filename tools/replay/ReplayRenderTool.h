#pragma once

#include <QStringList>

#include <ostream>

namespace corvanta {

/// `corvanta-replay render RECORD.json [--time MS] [--mode dynamic|trajectory] [--size WxH] --out FILE.png`
///
/// Renders the frame of a stored training record's replay at a playing time, offscreen, into a PNG.
/// Exit status 0 on success; 1 when the record cannot be read or its replay cannot be played (the
/// message is the replay panel's); 2 for a usage error.
class ReplayRenderTool {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    /// `arguments` without the program name. Needs a QGuiApplication for text rendering.
    static int run(const QStringList& arguments, std::ostream& out, std::ostream& err);
};

} // namespace corvanta
