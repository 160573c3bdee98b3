/*
 * Tests the built-in catalogue of ten products and the texts derived from a product's kind. The
 * per-kind texts are a chip, a category line and a general notice. The catalogue tests also cover
 * formatYuan, which writes a fen amount as yuan without trailing zeros.
 */
#include "mall/MallCatalog.h"

#include "mall/ProductText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace corvanta {
namespace {

// Ids are unique and the category follows isService(). The kinds split 7 hardware to 3 service.
// Three products name related hardware, every product has a cover image, and exactly one carries
// the pre-sale badge.
TEST(MallCatalogTest, TenCompleteProductsOfTheFixedKinds)
{
    const auto& products = builtinProducts();
    ASSERT_EQ(products.size(), 10U);
    std::set<std::string> ids;
    int hardware = 0;
    int accessories = 0;
    int pictures = 0;
    for (const auto& product : products) {
        EXPECT_TRUE(ids.insert(product.id).second) << product.id;
        EXPECT_TRUE(product.kind == "hardware" || product.kind == "service") << product.id;
        EXPECT_EQ(product.category, product.isService() ? "训练服务" : "硬件器材") << product.id;
        EXPECT_FALSE(product.name.empty() || product.summary.empty() || product.cover.empty()
            || product.priceUnit.empty() || product.spec.empty() || product.detail.empty()
            || product.disclaimer.empty())
            << product.id;
        EXPECT_GT(product.priceFen, 0) << product.id;
        hardware += product.isService() ? 0 : 1;
        accessories += product.relatedHardware ? 1 : 0;
        pictures += product.coverImage.empty() ? 0 : 1;
    }
    EXPECT_EQ(hardware, 7);
    EXPECT_EQ(accessories, 3);
    // Every product has its drawing.
    EXPECT_EQ(pictures, 10);
    const auto preSale = std::count_if(products.begin(), products.end(), [](const Product& product) {
        return std::find(product.badges.begin(), product.badges.end(), kPreSaleBadge) != product.badges.end();
    });
    EXPECT_EQ(preSale, 1);
    EXPECT_EQ(findProduct("nope"), nullptr);
}

Product ofKind(std::string kind, std::string hardwareType = {})
{
    Product product;
    product.kind = std::move(kind);
    product.hardwareType = std::move(hardwareType);
    return product;
}

// Services get their own texts. Hardware is split by hardwareType, and an empty type falls back to
// the general hardware texts.
TEST(MallCatalogTest, DerivedTextsPerKind)
{
    const struct {
        Product product;
        const char* chip;
        const char* line;
        const char* noticeStart;
    } cases[] = {
        {ofKind("service"), "服务", "上门居家健身指导（非医疗服务）", "本服务为上门居家健身指导"},
        {ofKind("hardware", "hand-support"), "辅具", "成人手部辅助用品", "本商品用于成人手部分指"},
        {ofKind("hardware", "massager"), "硬件", "居家按摩放松用品", "本商品用于日常头部按摩"},
        {ofKind("hardware"), "硬件", "消费级主动训练硬件", "本商品为消费级主动训练设备"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(productKindChip(c.product), c.chip);
        EXPECT_EQ(productCategoryLine(c.product), c.line);
        EXPECT_TRUE(productGeneralNotice(c.product).starts_with(c.noticeStart)) << c.line;
    }
}

TEST(MallCatalogTest, YuanAreWrittenWithoutNeedlessDecimals)
{
    const struct {
        std::int64_t fen;
        const char* text;
    } cases[] = {{0, "0"}, {5, "0.05"}, {50, "0.5"}, {8990, "89.9"}, {8999, "89.99"}, {39900, "399"},
        {179000, "1790"}, {-150, "-1.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatYuan(c.fen), c.text) << c.fen;
}

} // namespace
} // namespace corvanta
