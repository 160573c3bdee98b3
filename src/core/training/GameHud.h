#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// One `{label, value}` pair of display texts, used by HUDs and result headlines.
struct DisplayMetric {
    std::string label;
    std::string value;

    friend bool operator==(const DisplayMetric&, const DisplayMetric&) = default;
};

/// Heads-up display content a game publishes through GameHooks::onHudChanged.
struct GameHud {
    std::string title;
    std::optional<std::string> subtitle;
    std::vector<DisplayMetric> metrics;

    friend bool operator==(const GameHud&, const GameHud&) = default;
};

} // namespace corvanta
