/*
 * Turns a stored JSON cart into a list of lines, writes it back, and answers count and price
 * questions about it. `readCart` and `addToCart` both find an existing line through `lineOf`
 * before appending, so each keeps at most one line per product id in the carts they build. Every
 * quantity stays within 1 to `kMaxCartQuantity`. `cartTotalFen` prices the lines by looking each
 * id up in the catalogue it is given.
 */
#include "mall/Cart.h"

#include "json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvanta {

namespace {

// The unsigned case is checked first and read as 64-bit unsigned, so a huge positive integer is
// range-checked rather than wrapped. Booleans, strings and null are not numbers and give empty.
// Examples: 3 → 3, 3.0 → 3, 0 or 1000 → empty.
std::optional<int> quantityOf(const nlohmann::json& value)
{
    // A whole number written as 3.0 is still three items; 2.5 or 1e30 is not a quantity.
    if (value.is_number_unsigned()) {
        const auto count = value.get<std::uint64_t>();
        // The range test comes before the cast, so the narrowing to int never loses digits.
        return count >= 1 && count <= kMaxCartQuantity ? std::optional<int>(static_cast<int>(count))
                                                       : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto count = value.get<std::int64_t>();
        return count >= 1 && count <= kMaxCartQuantity ? std::optional<int>(static_cast<int>(count))
                                                       : std::nullopt;
    }
    if (value.is_number_float()) {
        const double count = value.get<double>();
        // `isfinite` rejects infinity and NaN; `floor(count) == count` rejects 2.5, since its
        // floor is 2.
        if (std::isfinite(count) && std::floor(count) == count && count >= 1 && count <= kMaxCartQuantity)
            return static_cast<int>(count);
    }
    return std::nullopt;
}

// The pointer aims into the vector and is valid only until the vector next grows. Callers use it
// at once, before any push_back.
CartLine* lineOf(std::vector<CartLine>& cart, std::string_view productId)
{
    const auto found = std::find_if(
        cart.begin(), cart.end(), [productId](const CartLine& line) { return line.productId == productId; });
    return found == cart.end() ? nullptr : &*found;
}

} // namespace

std::vector<CartLine> readCart(std::string_view text)
{
    const auto stored = parseBoundedJson(text);
    std::vector<CartLine> cart;
    // Whatever the parser yields for unreadable text, anything but an array gives an empty cart.
    if (!stored.is_array())
        return cart;
    for (const auto& line : stored) {
        if (!line.is_object())
            continue;
        const auto id = line.find("productId");
        const auto quantity = line.find("quantity");
        // Lines without a non-empty string id or without any quantity are dropped; extra keys are
        // ignored.
        if (id == line.end() || !id->is_string() || id->get_ref<const std::string&>().empty()
            || quantity == line.end())
            continue;
        const auto count = quantityOf(*quantity);
        if (!count)
            continue;
        // Merging is capped: a line of 600 followed by another of 600 becomes 999. Both addends
        // are at most 999, so the sum cannot overflow int.
        if (auto* existing = lineOf(cart, id->get_ref<const std::string&>()))
            existing->quantity = std::min(kMaxCartQuantity, existing->quantity + *count);
        else
            cart.push_back({id->get<std::string>(), *count});
    }
    return cart;
}

std::string writeCart(const std::vector<CartLine>& cart)
{
    // `ordered_json` keeps `productId` before `quantity` in the output, and `readCart` reads this
    // shape back.
    auto lines = nlohmann::ordered_json::array();
    for (const auto& line : cart)
        lines.push_back({{"productId", line.productId}, {"quantity", line.quantity}});
    return lines.dump();
}

void addToCart(std::vector<CartLine>& cart, const std::string& productId)
{
    // A line already at the cap stays at 999; adding more is silently absorbed.
    if (auto* existing = lineOf(cart, productId))
        existing->quantity = std::min(kMaxCartQuantity, existing->quantity + 1);
    else
        cart.push_back({productId, 1});
}

void removeFromCart(std::vector<CartLine>& cart, std::string_view productId)
{
    // Removes every line with this id; nothing happens when none matches.
    std::erase_if(cart, [productId](const CartLine& line) { return line.productId == productId; });
}

int cartCount(const std::vector<CartLine>& cart)
{
    int count = 0;
    for (const auto& line : cart)
        count += line.quantity;
    return count;
}

// The catalogue is searched linearly once per cart line, and ids it lacks add nothing. The int
// quantity is promoted to 64 bits before the multiplication.
std::int64_t cartTotalFen(const std::vector<CartLine>& cart, const std::vector<Product>& catalogue)
{
    std::int64_t total = 0;
    for (const auto& line : cart) {
        const auto product = std::find_if(catalogue.begin(), catalogue.end(),
            [&line](const Product& candidate) { return candidate.id == line.productId; });
        if (product != catalogue.end())
            total += product->priceFen * line.quantity;
    }
    return total;
}

} // namespace corvanta
