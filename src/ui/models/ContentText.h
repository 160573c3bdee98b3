/*
 * Converts catalogue UTF-8 strings and string lists into Qt strings for the views.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace corvanta {

/// Catalogue texts (UTF-8) for the interface.
[[nodiscard]] inline QString qtText(const std::string& text)
{
    return QString::fromStdString(text);
}

[[nodiscard]] inline QStringList qtTexts(const std::vector<std::string>& texts)
{
    // An empty input gives an empty list.
    QStringList list;
    for (const auto& text : texts)
        list.push_back(qtText(text));
    return list;
}

} // namespace corvanta
