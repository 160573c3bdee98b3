#pragma once

#include "motion/MotionConfig.h"

#include <optional>
#include <string_view>

namespace corvanta {

/// The demo wrist's range as given on the command line: "F,B,L,R", four non-negative finite numbers of
/// degrees (forward, backward, left, right). Empty for anything else.
[[nodiscard]] std::optional<DirectionalRange> parseDemoRange(std::string_view text);

} // namespace corvanta
