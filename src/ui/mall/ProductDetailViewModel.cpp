/*
 * Shows one catalogue product, chosen by the route's productId, and lets hardware products be
 * added to the repository's cart. open() resolves the id to a pointer into m_catalogue. Every
 * getter reads through that pointer and returns an empty value when no product matched. An add
 * sets the added flag and starts a detached delay that clears it. A generation counter turns stale
 * delays into no-ops.
 */
#include "ProductDetailViewModel.h"

#include "ProductText.h"
#include "app/Router.h"
#include "mall/CartRepository.h"
#include "sensor/DetachedTask.h"
#include "time/Delay.h"

#include <algorithm>

namespace corvanta {

ProductDetailViewModel::ProductDetailViewModel(
    Router& router, CartRepository& cart, Delay& delay, std::vector<Product> catalogue, QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_cart(cart)
    , m_delay(delay)
    , m_catalogue(std::move(catalogue))
{
    connect(&m_router, &Router::routeChanged, this, &ProductDetailViewModel::onRoute);
}

void ProductDetailViewModel::onRoute()
{
    // Runs on every route change to this page, so moving from one product to another replaces the
    // shown product.
    if (m_router.page() == QLatin1String(kPage))
        open(m_router.param(QStringLiteral("productId")));
}

void ProductDetailViewModel::open(const QString& productId)
{
    const auto id = productId.toStdString();
    const auto product = std::find_if(m_catalogue.begin(), m_catalogue.end(),
        [&id](const Product& candidate) { return candidate.id == id; });
    // The pointer stays valid because m_catalogue is not modified after construction; an unknown
    // id leaves it null and found() false.
    m_product = product == m_catalogue.end() ? nullptr : &*product;
    // The new generation cancels any pending feedback delay, and resetting the flag makes a newly
    // opened product's button start unconfirmed.
    ++m_feedbackGeneration;
    setAdded(false);
    emit changed();
}

void ProductDetailViewModel::addToCart()
{
    if (m_product == nullptr || m_product->isService())
        return;
    // Loads from the repository on each add instead of caching, so the save keeps whatever the
    // repository already held.
    auto cart = m_cart.load();
    corvanta::addToCart(cart, m_product->id);
    m_cart.save(cart);
    setAdded(true);
    // Each add takes a new generation, so only the last add's delay clears the flag. With adds at
    // 0 ms and 1000 ms, the confirmation lasts until 3200 ms.
    startDetached(this, &ProductDetailViewModel::endFeedback, ++m_feedbackGeneration);
}

QCoro::Task<> ProductDetailViewModel::endFeedback(
    QPointer<ProductDetailViewModel> self, std::uint64_t generation)
{
    co_await m_delay.wait(kAddedFeedback);
    // self is checked first because the view-model may have been destroyed during the wait, and
    // m_feedbackGeneration is only read if it still exists.
    if (!self || generation != m_feedbackGeneration)
        co_return;
    setAdded(false);
}

void ProductDetailViewModel::setAdded(bool added)
{
    // addedChanged is emitted only on a real change, so repeated adds while confirmed do not
    // notify again.
    if (m_added == added)
        return;
    m_added = added;
    emit addedChanged();
}

void ProductDetailViewModel::backToMall()
{
    m_router.push(QStringLiteral("/mall"));
}

QString ProductDetailViewModel::name() const
{
    return m_product ? qtText(m_product->name) : QString();
}

QString ProductDetailViewModel::subtitle() const
{
    return m_product ? qtText(m_product->subtitle) : QString();
}

QString ProductDetailViewModel::summary() const
{
    return m_product ? qtText(m_product->summary) : QString();
}

QString ProductDetailViewModel::category() const
{
    return m_product ? qtText(m_product->category) : QString();
}

QString ProductDetailViewModel::breadcrumb() const
{
    return m_product ? QStringLiteral("商城 / ") + category() + QStringLiteral(" / ") + name() : QString();
}

QString ProductDetailViewModel::kindChip() const
{
    return m_product ? qtText(productKindChip(*m_product)) : QString();
}

QString ProductDetailViewModel::cover() const
{
    return m_product ? qtText(m_product->cover) : QString();
}

QString ProductDetailViewModel::coverImage() const
{
    return m_product ? qtText(m_product->coverImage) : QString();
}

QString ProductDetailViewModel::priceTag() const
{
    return m_product ? demoPriceTag(m_product->priceFen, qtText(m_product->priceUnit)) : QString();
}

QString ProductDetailViewModel::priceText() const
{
    return m_product ? QStringLiteral("演示价 ") + yuanText(m_product->priceFen) : QString();
}

QString ProductDetailViewModel::priceUnitText() const
{
    return m_product ? QStringLiteral("/") + qtText(m_product->priceUnit) : QString();
}

bool ProductDetailViewModel::preSale() const
{
    // True only when one badge equals kPreSaleBadge exactly.
    return m_product
        && std::find(m_product->badges.begin(), m_product->badges.end(), kPreSaleBadge)
        != m_product->badges.end();
}

QStringList ProductDetailViewModel::badges() const
{
    if (m_product == nullptr)
        return {};
    auto badges = qtTexts(m_product->badges);
    // The extra service badge exists only in this list for display; the catalogue entry is left
    // unchanged.
    if (m_product->isService())
        badges.push_back(QStringLiteral("上门居家健身指导（非医疗服务）"));
    return badges;
}

QStringList ProductDetailViewModel::spec() const
{
    return m_product ? qtTexts(m_product->spec) : QStringList();
}

QStringList ProductDetailViewModel::detail() const
{
    return m_product ? qtTexts(m_product->detail) : QStringList();
}

QString ProductDetailViewModel::disclaimer() const
{
    return m_product ? qtText(m_product->disclaimer) : QString();
}

QString ProductDetailViewModel::generalNotice() const
{
    return m_product ? qtText(productGeneralNotice(*m_product)) : QString();
}

QString ProductDetailViewModel::addButtonText() const
{
    return m_added ? QStringLiteral("✓ 已加入购物车") : QStringLiteral("加入购物车");
}

} // namespace corvanta
