/*
 * Reads this process's age and resident memory from Linux /proc files. Each figure is nullopt when
 * a file cannot be opened or parsed, and the age is nullopt off Linux.
 */
#include "StartupProbe.h"

#include <QFile>
#include <QList>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace corvanta {

std::optional<double> StartupProbe::msSinceProcessStart()
{
#ifndef Q_OS_LINUX
    return std::nullopt;
#else
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The command name (field 2) may contain spaces; the fields after its closing parenthesis are fixed.
    const auto statText = stat.readAll();
    // Skipping the last ')' and the space after it makes fields[0] field 3 of the stat line,
    // whatever spaces the command name held.
    const auto fields = statText.mid(statText.lastIndexOf(')') + 2).split(' ');
    // Field 22 is the start time in clock ticks since boot; with fields 1 and 2 cut off it sits at
    // index 22 − 3 = 19.
    constexpr qsizetype kStartTimeField = 22 - 3;
    if (fields.size() <= kStartTimeField)
        return std::nullopt;
    bool ok = false;
    const auto startTicks = fields[kStartTimeField].toDouble(&ok);
    const auto ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const auto upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    if (!ok || ticksPerSecond <= 0)
        return std::nullopt;
    // An uptime of 1000.50 s and a start of 99900 ticks at 100 ticks per second give (1000.50 −
    // 999.00) × 1000 = 1500 ms.
    return (upSeconds - startTicks / ticksPerSecond) * 1000.0;
#endif
}

std::optional<qint64> StartupProbe::residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const auto& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // VmRSS is given in kB: "VmRSS:   20480 kB" yields 20480 × 1024 bytes.
            const auto kib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            return kib * 1024;
        }
    }
    return std::nullopt;
}

} // namespace corvanta
