/*
 * Price text helpers for the mall pages; prices stay in integer fen until formatYuan turns them
 * into text.
 */
#pragma once

#include "ContentText.h"
#include "mall/MallCatalog.h"
#include "mall/ProductText.h"

#include <QString>

namespace corvanta {

/// "¥399", from exact fen.
[[nodiscard]] inline QString yuanText(std::int64_t fen)
{
    return QStringLiteral("¥") + qtText(formatYuan(fen));
}

/// "演示价 ¥399/台".
[[nodiscard]] inline QString demoPriceTag(std::int64_t fen, const QString& unit)
{
    return QStringLiteral("演示价 ") + yuanText(fen) + QLatin1Char('/') + unit;
}

} // namespace corvanta
