#pragma once

#include "progress/LocalCalendar.h"

namespace corvanta {

/// The calendar of this machine's time zone, summer time included.
[[nodiscard]] LocalCalendar systemCalendar();

} // namespace corvanta
