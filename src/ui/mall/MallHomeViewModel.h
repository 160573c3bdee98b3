#pragma once

#include "RowListModel.h"
#include "mall/Cart.h"
#include "mall/MallCatalog.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

class CartRepository;
class Router;

/// View-model of the mall ("/mall"): the tabs, the product grid and the local cart.
class MallHomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(QString tab READ tab NOTIFY changed)
    /// Roles: tabId, label, selected.
    Q_PROPERTY(corvanta::RowListModel* tabs READ tabs CONSTANT)
    /// Roles: productId, name, subtitle, summary, kindChip, cover, coverImage, coverContain, priceTag,
    /// price, badges, service, needsBase, categoryLine.
    Q_PROPERTY(corvanta::RowListModel* products READ products CONSTANT)
    /// Roles: productId, name, cover, coverImage, priceLine, lineTotal.
    Q_PROPERTY(corvanta::RowListModel* cartLines READ cartLines CONSTANT)
    Q_PROPERTY(int cartCount READ cartCount NOTIFY changed)
    Q_PROPERTY(QString cartTotal READ cartTotal NOTIFY changed)
    Q_PROPERTY(QString settlementMessage READ settlementMessage NOTIFY changed)

public:
    static constexpr const char* kPage = "MallHomeView";

    MallHomeViewModel(Router& router, CartRepository& cart,
        std::vector<Product> catalogue = builtinProducts(), QObject* parent = nullptr);

    [[nodiscard]] QString tab() const { return m_tab; }
    [[nodiscard]] RowListModel* tabs() { return &m_tabs; }
    [[nodiscard]] RowListModel* products() { return &m_products; }
    [[nodiscard]] RowListModel* cartLines() { return &m_cartLines; }
    [[nodiscard]] int cartCount() const { return corvanta::cartCount(m_cart); }
    [[nodiscard]] QString cartTotal() const;
    [[nodiscard]] QString settlementMessage() const { return m_settlementMessage; }

    Q_INVOKABLE void selectTab(const QString& tabId);
    Q_INVOKABLE void openProduct(const QString& productId);
    /// Reads the cart again and clears the settlement message, as opening the cart does.
    Q_INVOKABLE void openCart();
    Q_INVOKABLE void removeLine(const QString& productId);
    Q_INVOKABLE void clearCart();
    Q_INVOKABLE void showSettlement();

signals:
    void changed();

private:
    void onRoute();
    void rebuildProducts();
    void setCart(std::vector<CartLine> cart);

    Router& m_router;
    CartRepository& m_repository;
    std::vector<Product> m_catalogue;
    std::vector<CartLine> m_cart;
    QString m_tab = QStringLiteral("all");
    QString m_settlementMessage;
    RowListModel m_tabs {{"tabId", "label", "selected"}};
    RowListModel m_products {{"productId", "name", "subtitle", "summary", "kindChip", "cover", "coverImage",
        "coverContain", "priceTag", "price", "badges", "service", "needsBase", "categoryLine"}};
    RowListModel m_cartLines {{"productId", "name", "cover", "coverImage", "priceLine", "lineTotal"}};
};

} // namespace corvanta
