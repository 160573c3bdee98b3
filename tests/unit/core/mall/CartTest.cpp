/*
 * Tests the stored cart: readCart keeps only well-formed lines and drops the others instead of
 * failing the whole cart. Quantities must be whole numbers from 1 to kMaxCartQuantity. Repeated
 * products are merged and capped at that maximum. writeCart round-trips through readCart. The
 * count covers every line, but the total prices only products found in the catalogue.
 */
#include "mall/Cart.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(CartTest, ReadingKeepsOnlyValidLines)
{
    const struct {
        const char* name;
        const char* stored;
        std::vector<CartLine> expected;
    } cases[] = {
        {"not json", "[{", {}},
        {"empty text", "", {}},
        {"an object", R"({"productId": "a", "quantity": 1})", {}},
        {"valid lines in order", R"([{"productId": "b", "quantity": 2}, {"productId": "a", "quantity": 1}])",
            {{"b", 2}, {"a", 1}}},
        {"quantity zero", R"([{"productId": "a", "quantity": 0}, {"productId": "b", "quantity": 1}])",
            {{"b", 1}}},
        {"negative", R"([{"productId": "a", "quantity": -2}])", {}},
        {"fractional", R"([{"productId": "a", "quantity": 1.5}])", {}},
        {"whole number written with a point", R"([{"productId": "a", "quantity": 3.0}])", {{"a", 3}}},
        {"quantity as text", R"([{"productId": "a", "quantity": "2"}])", {}},
        {"absurd quantity",
            R"([{"productId": "a", "quantity": 1e300}, {"productId": "b", "quantity": 18446744073709551615}])",
            {}},
        {"above the cap", R"([{"productId": "a", "quantity": 1000}, {"productId": "b", "quantity": 999}])",
            {{"b", 999}}},
        {"non-string product id", R"([{"productId": 7, "quantity": 1}, {"productId": null, "quantity": 1}])",
            {}},
        {"empty product id", R"([{"productId": "", "quantity": 1}])", {}},
        {"missing fields", R"([{"quantity": 1}, {"productId": "a"}, 5, "a", null])", {}},
        {"unknown products stay", R"([{"productId": "retired-item", "quantity": 2}])", {{"retired-item", 2}}},
        {"same product merged up to the cap",
            R"([{"productId": "a", "quantity": 2}, {"productId": "b", "quantity": 1}, {"productId": "a", "quantity": 998}])",
            {{"a", 999}, {"b", 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readCart(c.stored), c.expected) << c.name;
}

TEST(CartTest, AddRemoveAndWriteRoundTrip)
{
    std::vector<CartLine> cart;
    for (int i = 0; i < 3; ++i)
        addToCart(cart, "head-massager");
    addToCart(cart, "hand-support-board");
    EXPECT_EQ(cart, (std::vector<CartLine> {{"head-massager", 3}, {"hand-support-board", 1}}));
    EXPECT_EQ(readCart(writeCart(cart)), cart);
    removeFromCart(cart, "head-massager");
    EXPECT_EQ(cart, (std::vector<CartLine> {{"hand-support-board", 1}}));

    // Adding to a line already at the cap leaves it at the cap.
    std::vector<CartLine> full {{"a", kMaxCartQuantity}};
    addToCart(full, "a");
    EXPECT_EQ(full.front().quantity, kMaxCartQuantity);
}

Product priced(std::string id, std::int64_t fen)
{
    Product product;
    product.id = std::move(id);
    product.priceFen = fen;
    return product;
}

TEST(CartTest, CountAndTotalWithUnknownProducts)
{
    const std::vector<Product> catalogue {
        priced("massager", 8990), priced("board", 12900), priced("cheap", 1)};
    const std::vector<CartLine> cart {{"massager", 3}, {"retired", 5}, {"board", 1}, {"cheap", 999}};
    // The count includes the retired product: 3 + 5 + 1 + 999 = 1008. The total skips that product
    // and sums in fen, so no rounding occurs.
    EXPECT_EQ(cartCount(cart), 1008);
    // 3 × 89.90 + 129.00 + 999 × 0.01, exact to the fen.
    EXPECT_EQ(cartTotalFen(cart, catalogue), 26970 + 12900 + 999);
    EXPECT_EQ(cartCount({}), 0);
    EXPECT_EQ(cartTotalFen({{"retired", 2}}, catalogue), 0);
}

} // namespace
} // namespace corvanta
