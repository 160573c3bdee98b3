#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace corvanta {

/// Texts of the core (UTF-8) as Qt lists.
inline QStringList toQStringList(const std::vector<std::string>& texts)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

} // namespace corvanta
