#pragma once

#include "training/GameHud.h"

#include <optional>
#include <string>
#include <vector>

namespace corvanta {

struct PresentationItem {
    std::string label;
    std::string value;
    std::optional<std::string> detail;

    friend bool operator==(const PresentationItem&, const PresentationItem&) = default;
};

struct PresentationSection {
    std::string title;
    std::vector<PresentationItem> items;

    friend bool operator==(const PresentationSection&, const PresentationSection&) = default;
};

/// Display form of a stored result. Every game's last section is titled "当时游戏配置" and lists the
/// configuration the session ran with.
struct ResultPresentation {
    std::string title;
    std::vector<DisplayMetric> metrics;
    std::vector<PresentationSection> sections;

    friend bool operator==(const ResultPresentation&, const ResultPresentation&) = default;
};

} // namespace corvanta
