#pragma once

#include "mall/MallCatalog.h"

#include <cstdint>
#include <string>

namespace corvanta {

/// "服务", "辅具" or "硬件".
[[nodiscard]] std::string productKindChip(const Product& product);
/// The line naming what kind of goods or service this is.
[[nodiscard]] std::string productCategoryLine(const Product& product);
/// The general notice of the product page for this kind of product.
[[nodiscard]] std::string productGeneralNotice(const Product& product);
/// Yuan without needless decimals: 39900 → "399", 8990 → "89.9", 5 → "0.05".
[[nodiscard]] std::string formatYuan(std::int64_t fen);

} // namespace corvanta
