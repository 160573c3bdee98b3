/*
 * Drives the mall page: a tab strip, a product grid filtered by tab and a cart list, each a
 * RowListModel whose rows are rebuilt whole. The catalogue is fixed at construction. The cart
 * lives in the repository and is reloaded when the page is entered or the cart is opened, and
 * every edit saves to the repository before the rows are rebuilt. All scalar properties share the
 * single changed signal, which is emitted after each rebuild.
 */
#include "MallHomeViewModel.h"

#include "ProductText.h"
#include "app/Router.h"
#include "mall/CartRepository.h"

#include <QUrl>

#include <algorithm>

namespace corvanta {

namespace {

struct MallTab {
    const char* id;
    const char* label;
};
// The order here is the on-screen tab order, and except for "all" the ids are matched against
// product kinds in rebuildProducts.
constexpr MallTab kTabs[] {{"all", "全部"}, {"hardware", "硬件器材"}, {"service", "训练服务"}};

} // namespace

MallHomeViewModel::MallHomeViewModel(
    Router& router, CartRepository& cart, std::vector<Product> catalogue, QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_repository(cart)
    , m_catalogue(std::move(catalogue))
{
    connect(&m_router, &Router::routeChanged, this, &MallHomeViewModel::onRoute);
    rebuildProducts();
}

void MallHomeViewModel::onRoute()
{
    // routeChanged fires for every page, so other pages are ignored; entering the mall resets to
    // the "all" tab and drops any settlement message.
    if (m_router.page() != QLatin1String(kPage))
        return;
    m_tab = QStringLiteral("all");
    m_settlementMessage.clear();
    rebuildProducts();
    setCart(m_repository.load());
}

QString MallHomeViewModel::cartTotal() const
{
    return yuanText(cartTotalFen(m_cart, m_catalogue));
}

void MallHomeViewModel::selectTab(const QString& tabId)
{
    // Unknown ids are ignored, so m_tab only ever holds one of the kTabs ids.
    if (std::none_of(std::begin(kTabs), std::end(kTabs),
            [&tabId](const MallTab& tab) { return tabId == QLatin1String(tab.id); }))
        return;
    m_tab = tabId;
    rebuildProducts();
}

void MallHomeViewModel::openProduct(const QString& productId)
{
    // The id is percent-encoded so that characters such as '/' cannot split the route path; for
    // example "a/b" becomes "a%2Fb".
    m_router.push(QStringLiteral("/mall/product/") + QString::fromUtf8(QUrl::toPercentEncoding(productId)));
}

void MallHomeViewModel::openCart()
{
    m_settlementMessage.clear();
    setCart(m_repository.load());
}

void MallHomeViewModel::removeLine(const QString& productId)
{
    // Works on a copy, saves it, then hands it to setCart, which replaces m_cart and rebuilds the
    // rows from it.
    auto cart = m_cart;
    removeFromCart(cart, productId.toStdString());
    m_repository.save(cart);
    setCart(std::move(cart));
}

void MallHomeViewModel::clearCart()
{
    m_repository.save({});
    setCart({});
}

void MallHomeViewModel::showSettlement()
{
    m_settlementMessage = QStringLiteral("当前为演示环境：不会生成真实订单，也不会发生任何扣款。正式版接入后"
                                         "端订单系统与支付后，才会开放结算下单。");
    emit changed();
}

void MallHomeViewModel::rebuildProducts()
{
    QList<QVariantList> tabs;
    for (const auto& tab : kTabs)
        tabs.push_back(
            {QString::fromLatin1(tab.id), QString::fromUtf8(tab.label), m_tab == QLatin1String(tab.id)});
    m_tabs.setRows(std::move(tabs));

    QList<QVariantList> rows;
    for (const auto& product : m_catalogue) {
        if (m_tab != QLatin1String("all") && m_tab != qtText(product.kind))
            continue;
        const auto unit = qtText(product.priceUnit);
        // The values follow the m_products role order declared in the header, so adding or moving
        // a column means changing both places.
        rows.push_back({qtText(product.id), qtText(product.name), qtText(product.subtitle),
            qtText(product.summary), qtText(productKindChip(product)), qtText(product.cover),
            qtText(product.coverImage), product.coverFit == "contain", demoPriceTag(product.priceFen, unit),
            yuanText(product.priceFen) + QLatin1Char('/') + unit, qtTexts(product.badges),
            product.isService(), product.relatedHardware, qtText(productCategoryLine(product))});
    }
    m_products.setRows(std::move(rows));
    emit changed();
}

void MallHomeViewModel::setCart(std::vector<CartLine> cart)
{
    m_cart = std::move(cart);
    QList<QVariantList> rows;
    for (const auto& line : m_cart) {
        // A line whose product is missing from the catalogue still gets a row, with price 0 and
        // fallback name, cover and unit. For example, quantity 3 of an unknown id shows a line
        // total of yuanText(0).
        const auto product = std::find_if(m_catalogue.begin(), m_catalogue.end(),
            [&line](const Product& candidate) { return candidate.id == line.productId; });
        const bool known = product != m_catalogue.end();
        const std::int64_t price = known ? product->priceFen : 0;
        const QString unit = known ? qtText(product->priceUnit) : QStringLiteral("件");
        rows.push_back({qtText(line.productId), known ? qtText(product->name) : QStringLiteral("未知商品"),
            known ? qtText(product->cover) : QStringLiteral("❓"),
            known ? qtText(product->coverImage) : QString(),
            demoPriceTag(price, unit) + QStringLiteral(" · ×%1").arg(line.quantity),
            yuanText(price * line.quantity)});
    }
    m_cartLines.setRows(std::move(rows));
    emit changed();
}

} // namespace corvanta
