#pragma once

#include <QString>

namespace corvanta {

// The sensor's GATT identifiers. Their tail is ...-00805f9a34fb (9a, not the 9b of the Bluetooth base
// UUID), so they must never be built from 16-bit short forms.
inline constexpr char kSensorServiceUuid[] = "0000ffe5-0000-1000-8000-00805f9a34fb";
inline constexpr char kNotifyCharacteristicUuid[] = "0000ffe4-0000-1000-8000-00805f9a34fb";
inline constexpr char kWriteCharacteristicUuid[] = "0000ffe9-0000-1000-8000-00805f9a34fb";

/// UUID texts compare without regard to letter case; platforms disagree on the case they report.
[[nodiscard]] inline bool sameUuid(const QString& uuid, const char* expected)
{
    return uuid.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

} // namespace corvanta
