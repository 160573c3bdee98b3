#pragma once

#include <string>

namespace corvanta {

/// A CSV field: quoted when needed, and a text (`isText`) that a spreadsheet would run as a formula is
/// kept as text.
[[nodiscard]] std::string csvField(const std::string& text, bool isText);

} // namespace corvanta
