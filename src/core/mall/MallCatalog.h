#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

/// A mall product. Prices are whole fen (hundredths of a yuan) so sums never drift.
struct Product {
    std::string id;
    /// "hardware" or "service".
    std::string kind;
    /// "hand-support", "massager" or empty.
    std::string hardwareType;
    /// "硬件器材" for hardware, "训练服务" for services.
    std::string category;
    std::string name;
    /// A line below the name for a product known by more than one name (the model the device page
    /// shows), or empty.
    std::string subtitle;
    std::string summary;
    std::int64_t priceFen = 0;
    std::string priceUnit;
    /// One emoji, shown when there is no picture.
    std::string cover;
    /// A packaged drawing's file name, or empty. Every product of the catalogue has one, drawn for this
    /// application in one style.
    std::string coverImage;
    /// "contain" shows the whole picture instead of filling the cover.
    std::string coverFit;
    std::vector<std::string> spec;
    std::vector<std::string> badges;
    std::vector<std::string> detail;
    std::string disclaimer;
    /// An accessory that needs the desk training base.
    bool relatedHardware = false;

    [[nodiscard]] bool isService() const { return kind == "service"; }
};

inline constexpr std::string_view kPreSaleBadge = "预售演示";

[[nodiscard]] const std::vector<Product>& builtinProducts();
/// The product with this id, or nullptr.
[[nodiscard]] const Product* findProduct(std::string_view id);

} // namespace corvanta
