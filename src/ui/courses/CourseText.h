#pragma once

#include "ContentText.h"
#include "courses/CourseCatalog.h"

#include <QString>
#include <QStringList>

namespace corvanta {

/// "约 8 分钟", as the course's cover shows it.
[[nodiscard]] inline QString courseDurationText(const Course& course)
{
    return QStringLiteral("约 %1 分钟").arg(course.durationMin);
}

/// Category, level and the first `tagCount` tags (all when negative), as chips.
[[nodiscard]] inline QStringList courseChips(const Course& course, qsizetype tagCount)
{
    QStringList chips {qtText(course.category), qtText(course.level)};
    for (const auto& tag : course.tags) {
        if (tagCount >= 0 && chips.size() >= tagCount + 2)
            break;
        chips.push_back(qtText(tag));
    }
    return chips;
}

} // namespace corvanta
