#pragma once

#include "mall/MallCatalog.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

struct CartLine {
    std::string productId;
    int quantity = 1;

    friend bool operator==(const CartLine&, const CartLine&) = default;
};

/// The largest quantity a line holds; more of one item is not a plausible household order, and the cap
/// keeps every sum far inside 64 bits.
inline constexpr int kMaxCartQuantity = 999;

/// Reads the stored cart. Anything but a JSON list is an empty cart; a line survives when its product id
/// is a non-empty text and its quantity a whole number from 1 to kMaxCartQuantity. Lines of the same
/// product are merged (quantities added, up to the cap). Unknown products stay.
[[nodiscard]] std::vector<CartLine> readCart(std::string_view text);
[[nodiscard]] std::string writeCart(const std::vector<CartLine>& cart);

/// One more of the product: its line grows (up to the cap) or a line with quantity 1 is appended.
void addToCart(std::vector<CartLine>& cart, const std::string& productId);
void removeFromCart(std::vector<CartLine>& cart, std::string_view productId);

/// The sum of the quantities.
[[nodiscard]] int cartCount(const std::vector<CartLine>& cart);
/// Price × quantity over the lines whose product is in `catalogue`; unknown products count 0.
[[nodiscard]] std::int64_t cartTotalFen(
    const std::vector<CartLine>& cart, const std::vector<Product>& catalogue);

} // namespace corvanta
