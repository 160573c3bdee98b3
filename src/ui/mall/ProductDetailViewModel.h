/*
 * Declares the product page view-model for QML. Every product property is read through a single
 * product pointer and notifies through changed, which is emitted once per open(). The added flag
 * and the button text notify through the separate addedChanged, so the short confirmation does not
 * make the view re-read the whole product. The catalogue is taken by value and defaults to the
 * built-in products. Routing, cart storage and delays come in as references that the view-model
 * does not own.
 */
#pragma once

#include "mall/MallCatalog.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace corvanta {

class CartRepository;
class Delay;
class Router;

/// View-model of a product page ("/mall/product/:productId"): the product's texts by kind and adding
/// hardware to the local cart, with a short confirmation on the button.
class ProductDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    Q_PROPERTY(QString breadcrumb READ breadcrumb NOTIFY changed)
    Q_PROPERTY(QString kindChip READ kindChip NOTIFY changed)
    Q_PROPERTY(QString cover READ cover NOTIFY changed)
    Q_PROPERTY(QString coverImage READ coverImage NOTIFY changed)
    Q_PROPERTY(bool coverContain READ coverContain NOTIFY changed)
    Q_PROPERTY(QString priceTag READ priceTag NOTIFY changed)
    Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
    Q_PROPERTY(QString priceUnitText READ priceUnitText NOTIFY changed)
    Q_PROPERTY(bool service READ service NOTIFY changed)
    Q_PROPERTY(bool needsBase READ needsBase NOTIFY changed)
    Q_PROPERTY(bool preSale READ preSale NOTIFY changed)
    Q_PROPERTY(QStringList badges READ badges NOTIFY changed)
    Q_PROPERTY(QStringList spec READ spec NOTIFY changed)
    Q_PROPERTY(QStringList detail READ detail NOTIFY changed)
    Q_PROPERTY(QString disclaimer READ disclaimer NOTIFY changed)
    Q_PROPERTY(QString generalNotice READ generalNotice NOTIFY changed)
    Q_PROPERTY(bool added READ added NOTIFY addedChanged)
    Q_PROPERTY(QString addButtonText READ addButtonText NOTIFY addedChanged)

public:
    // Compared with the router's current page on each route change; a product is opened only for
    // this page.
    static constexpr const char* kPage = "ProductDetailView";
    /// How long the add button confirms an add; a new add starts it again.
    static constexpr std::chrono::milliseconds kAddedFeedback {2200};

    // router, cart and delay are held by reference and must outlive the view-model; the catalogue
    // is kept unchanged because m_product points into it.
    ProductDetailViewModel(Router& router, CartRepository& cart, Delay& delay,
        std::vector<Product> catalogue = builtinProducts(), QObject* parent = nullptr);

    // False both before the first open() and after opening an id that is not in the catalogue.
    [[nodiscard]] bool found() const { return m_product != nullptr; }
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QString category() const;
    [[nodiscard]] QString breadcrumb() const;
    [[nodiscard]] QString kindChip() const;
    [[nodiscard]] QString cover() const;
    [[nodiscard]] QString coverImage() const;
    // Compares the product's coverFit text exactly with "contain"; any other value gives false.
    [[nodiscard]] bool coverContain() const { return m_product && m_product->coverFit == "contain"; }
    [[nodiscard]] QString priceTag() const;
    [[nodiscard]] QString priceText() const;
    [[nodiscard]] QString priceUnitText() const;
    [[nodiscard]] bool service() const { return m_product && m_product->isService(); }
    [[nodiscard]] bool needsBase() const { return m_product && m_product->relatedHardware; }
    [[nodiscard]] bool preSale() const;
    [[nodiscard]] QStringList badges() const;
    [[nodiscard]] QStringList spec() const;
    [[nodiscard]] QStringList detail() const;
    [[nodiscard]] QString disclaimer() const;
    [[nodiscard]] QString generalNotice() const;
    [[nodiscard]] bool added() const { return m_added; }
    [[nodiscard]] QString addButtonText() const;

    // Callable from QML as well as from the route; each call also ends any add confirmation that
    // is showing.
    Q_INVOKABLE void open(const QString& productId);
    /// Adds one of this hardware product to the cart; services are bought, not carted.
    Q_INVOKABLE void addToCart();
    Q_INVOKABLE void backToMall();

signals:
    void changed();
    void addedChanged();

private:
    void onRoute();
    void setAdded(bool added);
    // Receives self as a QPointer so that, after its wait, the coroutine can tell whether the
    // object still exists.
    QCoro::Task<> endFeedback(QPointer<ProductDetailViewModel> self, std::uint64_t generation);

    Router& m_router;
    CartRepository& m_cart;
    Delay& m_delay;
    std::vector<Product> m_catalogue;
    // Points into m_catalogue, or is null when the last opened id was not found.
    const Product* m_product = nullptr;
    // True from an add until kAddedFeedback later, or until the next open().
    bool m_added = false;
    // Incremented by each open() and each add; a feedback task acts only if the value it captured
    // still matches.
    std::uint64_t m_feedbackGeneration = 0;
};

} // namespace corvanta
