/*
 * UI tests drive the mall through AccessibleDriver, which finds and presses controls by their
 * accessible text, while AppHarness supplies the window, a virtual clock moved with advance, the
 * router and the key-value store. The tests cover the product page's add-to-cart confirmation and
 * its timer, the cart dialog's totals, and how the cart handles stored lines that are unknown or
 * malformed. They also cover the kind tabs, service products that cannot be carted, the
 * missing-product and empty-orders pages, and whether every product card renders its drawing and
 * two price lines. The cart is checked both on screen and as the JSON array saved under kCartKey.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "ProductDetailViewModel.h"
#include "mall/CartRepository.h"
#include "storage/KeyValueStore.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// The key is read from the repository, so these assertions follow whatever key the cart is
// actually saved under.
const QString kCartKey = QString::fromLatin1(CartRepository::kStorageKey);

TEST(MallUi, AddingShowsTheConfirmationFor2200MsAndASecondAddRestartsIt)
{
    AppHarness app({});
    app.start(QStringLiteral("/mall/product/head-massager"));
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("商城 / 硬件器材 / 头部按摩放松器")));
    ASSERT_TRUE(driver.press(QStringLiteral("加入购物车")));
    EXPECT_TRUE(driver.has(QStringLiteral("✓ 已加入购物车")));
    // At 1500 ms the first confirmation is still running; pressing the button, now labelled with
    // the tick, adds again and restarts the timer.
    app.advance(1500ms);
    ASSERT_TRUE(driver.press(QStringLiteral("✓ 已加入购物车")));
    // This is 3000 ms after the first add and past its 2200 ms window, so the label can still be
    // shown only because the second press restarted it.
    app.advance(1500ms);
    EXPECT_TRUE(driver.has(QStringLiteral("✓ 已加入购物车"))) << "the second add started the 2200 ms again";
    // Advancing by kAddedFeedback less 1500 ms puts the clock exactly kAddedFeedback after the
    // second press: 1500 + (2200 − 1500) = 2200 ms, with kAddedFeedback at the 2200 ms the test
    // name gives, so the label has just reverted.
    app.advance(ProductDetailViewModel::kAddedFeedback - 1500ms);
    EXPECT_TRUE(driver.has(QStringLiteral("加入购物车")));
    EXPECT_FALSE(driver.has(QStringLiteral("✓ 已加入购物车")));
    ASSERT_TRUE(driver.press(QStringLiteral("加入购物车")));
    // Three presses of the same product merge into one line of quantity 3, not three lines.
    EXPECT_EQ(app.services().store().get(kCartKey),
        QStringLiteral(R"([{"productId":"head-massager","quantity":3}])"));

    ASSERT_TRUE(driver.press(QStringLiteral("← 返回商城")));
    EXPECT_EQ(app.services().router().path(), QStringLiteral("/mall"));
    // The badge counts units, not lines, and 3 × ¥89.9 gives the ¥269.7 total checked below.
    EXPECT_EQ(app.text(QStringLiteral("cartBadgeCount")), QStringLiteral("3"));
    ASSERT_TRUE(driver.press(QStringLiteral("购物车，3 件")));
    EXPECT_TRUE(driver.has(QStringLiteral("演示价 ¥89.9/个 · ×3")));
    EXPECT_EQ(app.text(QStringLiteral("cartCountLine")), QStringLiteral("共 3 件"));
    EXPECT_EQ(app.text(QStringLiteral("cartTotal")), QStringLiteral("¥269.7"));
}

TEST(MallUi, CartWithUnknownAndBrokenLinesCanBeRemovedAndCleared)
{
    AppHarness app({});
    app.start(QStringLiteral("/devices"));
    // The raw array is written after start and before navigating to /mall, so the mall reads it
    // when it loads. Only lines with a string id and a positive whole quantity count: 2 + 4 + 1 =
    // 7 units, while the 1.5, the numeric id and the zero quantity are left out.
    app.services().store().set(kCartKey,
        QStringLiteral(
            R"([{"productId": "hand-support-board", "quantity": 2}, {"productId": "retired-item", "quantity": 4},)"
            R"( {"productId": "head-massager", "quantity": 1.5}, {"productId": 9, "quantity": 1},)"
            R"( {"productId": "qm-rt57-wrist-trainer", "quantity": 0}, {"productId": "base-handle-knob", "quantity": 1}])"));
    app.navigate(QStringLiteral("/mall"));
    AccessibleDriver driver(app.window());
    ASSERT_TRUE(driver.press(QStringLiteral("购物车，7 件")));
    EXPECT_TRUE(driver.has(QStringLiteral("购物车（本地占位）")));
    EXPECT_TRUE(driver.has(QStringLiteral("未知商品")));
    // The retired id has no catalogue entry, so it shows as an unknown item at ¥0 per unit; the
    // ¥307 total therefore comes only from the two known lines.
    EXPECT_TRUE(driver.has(QStringLiteral("演示价 ¥0/件 · ×4")));
    EXPECT_EQ(app.text(QStringLiteral("cartTotal")), QStringLiteral("¥307"));

    ASSERT_TRUE(driver.press(QStringLiteral("查看结算说明")));
    EXPECT_TRUE(app.text(QStringLiteral("settlementMessage")).contains(QStringLiteral("演示")));
    // Removing the unknown line leaves 2 + 1 = 3 units, and the rewritten array holds only the two
    // known valid lines, so the malformed entries are gone from storage as well.
    ASSERT_TRUE(driver.press(QStringLiteral("移除 未知商品")));
    EXPECT_EQ(app.text(QStringLiteral("cartCountLine")), QStringLiteral("共 3 件"));
    EXPECT_EQ(app.services().store().get(kCartKey),
        QStringLiteral(
            R"([{"productId":"hand-support-board","quantity":2},{"productId":"base-handle-knob","quantity":1}])"));

    // Clearing writes an empty array rather than deleting the key, and it hides the badge.
    ASSERT_TRUE(driver.press(QStringLiteral("清空购物车")));
    EXPECT_TRUE(driver.has(QStringLiteral("购物车还是空的")));
    EXPECT_EQ(app.services().store().get(kCartKey), QStringLiteral("[]"));
    EXPECT_FALSE(app.isShown(QStringLiteral("cartBadge")));
    // Escape closes the cart dialog.
    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(app.isShown(QStringLiteral("cartDialog")));
}

TEST(MallUi, TabsFilterByKindAndServicesAreNotCarted)
{
    AppHarness app({});
    app.start(QStringLiteral("/mall"));
    AccessibleDriver driver(app.window());
    const QString trainer = QStringLiteral("灵腕训练手环，演示价 ¥399/台");
    const QString visit = QStringLiteral("上门居家健身指导 · 单次，演示价 ¥199/次");
    EXPECT_TRUE(driver.has(trainer));
    EXPECT_TRUE(driver.has(visit));
    // The services tab hides the hardware trainer card. The visit card stays and is pressed by its
    // accessible name, which joins the product name and its demonstration price.
    ASSERT_TRUE(driver.press(QStringLiteral("训练服务")));
    EXPECT_FALSE(driver.has(trainer));
    ASSERT_TRUE(driver.press(visit));
    EXPECT_EQ(app.services().router().path(), QStringLiteral("/mall/product/home-guidance-single"));
    // A service page offers no add-to-cart button, only the general service statement and a demo
    // purchase dialog.
    EXPECT_FALSE(driver.has(QStringLiteral("加入购物车")));
    EXPECT_TRUE(driver.has(QStringLiteral("服务通用声明：")
        + QStringLiteral("本服务为上门居家健身指导（非医疗服务），由合作服务商承接，仅提供居家健身动作演示与"
                         "跟练支持；请量力而行，感到不适时立即停止，必要时寻求线下专业帮助。")));
    ASSERT_TRUE(driver.press(QStringLiteral("立即购买（演示）")));
    EXPECT_TRUE(app.isShown(QStringLiteral("purchaseDialog")));
    ASSERT_TRUE(driver.press(QStringLiteral("知道了")));
    EXPECT_FALSE(app.isShown(QStringLiteral("purchaseDialog")));
    // Nothing in this flow touched the cart, so its key was never written.
    EXPECT_EQ(app.services().store().get(kCartKey), std::nullopt);
}

TEST(MallUi, UnknownProductAndTheOrdersPage)
{
    AppHarness app({});
    // The slug is percent-encoded and names no product, so the page shows the not-found text and
    // no add-to-cart button.
    app.start(QStringLiteral("/mall/product/%E4%B8%8D%E5%AD%98%E5%9C%A8"));
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("未找到该商品，可能已下架或链接有误。")));
    EXPECT_FALSE(app.isShown(QStringLiteral("addToCartButton")));
    ASSERT_TRUE(driver.press(QStringLiteral("返回商城")));
    EXPECT_EQ(app.services().router().path(), QStringLiteral("/mall"));

    // With no orders the page shows its empty state; here both its call to action and its back
    // control land on /mall.
    app.navigate(QStringLiteral("/mine/orders"));
    EXPECT_TRUE(driver.has(QStringLiteral("暂无订单")));
    EXPECT_TRUE(driver.has(QStringLiteral("我的订单")));
    ASSERT_TRUE(driver.press(QStringLiteral("去商城逛逛")));
    EXPECT_EQ(app.services().router().path(), QStringLiteral("/mall"));
    app.navigate(QStringLiteral("/mine/orders"));
    ASSERT_TRUE(driver.press(QStringLiteral("← 返回")));
    EXPECT_EQ(app.services().router().path(), QStringLiteral("/mall"));
}

// Collects every visible item under root, root included, whose objectName matches. It walks the
// visual tree depth-first with an explicit stack of childItems, so the order of the result follows
// that stack, not the layout.
std::vector<QQuickItem*> itemsNamed(QQuickItem* root, const QString& objectName)
{
    std::vector<QQuickItem*> found;
    std::vector<QQuickItem*> pending {root};
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        if (item->objectName() == objectName && item->isVisible())
            found.push_back(item);
        for (QQuickItem* child : item->childItems())
            pending.push_back(child);
    }
    return found;
}

// Ten products, ten drawings of our own: each loads and is fitted whole into its cover, which keeps its
// demonstration price tag in view beside the card's price line.
TEST(MallUi, EveryCardShowsItsWholeDrawingAndItsPrices)
{
    AppHarness app({});
    app.start(QStringLiteral("/mall"));
    // A fixed window size keeps the card layout and painted sizes the same from run to run.
    app.window().resize(1100, 720);
    // Advancing by zero lets pending timers and layout run, and grabbing the window forces a
    // render so image status and painted sizes are set.
    app.advance(std::chrono::milliseconds {0});
    (void)app.window().grabWindow();
    const auto cards = itemsNamed(app.window().contentItem(), QStringLiteral("productCard"));
    ASSERT_EQ(cards.size(), 10U);
    for (QQuickItem* card : cards) {
        const std::string name = card->property("name").toString().toStdString();
        const auto pictures = itemsNamed(card, QStringLiteral("productPicture"));
        ASSERT_EQ(pictures.size(), 1U) << name << " has no drawing";
        QQuickItem* picture = pictures.front();
        EXPECT_EQ(picture->property("status").toInt(), 1) << name << " did not load"; // Image.Ready
        EXPECT_EQ(picture->property("fillMode").toInt(), 1) << name << " is not fitted"; // PreserveAspectFit
        // Half a pixel allows for rounding; a fitted drawing must not paint past its item on
        // either axis.
        EXPECT_LE(picture->property("paintedWidth").toDouble(), picture->width() + 0.5) << name;
        EXPECT_LE(picture->property("paintedHeight").toDouble(), picture->height() + 0.5) << name;
        // Gathers this card's visible Text items whose text contains a yuan sign. There must be
        // exactly two, and one of them must be the demonstration price tag.
        QStringList prices;
        std::vector<QQuickItem*> pending {card};
        while (!pending.empty()) {
            QQuickItem* item = pending.back();
            pending.pop_back();
            if (item->isVisible() && item->inherits("QQuickText")
                && item->property("text").toString().contains(QChar(u'¥')))
                prices.push_back(item->property("text").toString());
            for (QQuickItem* child : item->childItems())
                pending.push_back(child);
        }
        ASSERT_EQ(prices.size(), 2) << name;
        EXPECT_TRUE(prices.filter(QStringLiteral("演示价 ¥")).size() == 1) << name;
    }
    app.saveScreenshot(QStringLiteral("mall-1100"));
}

} // namespace
} // namespace corvanta
