#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

class Router;

/// View-model of the orders page ("/mine/orders"). There is no order source yet, so the page only
/// navigates.
class OrdersViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")

public:
    /// `router` must outlive the view-model.
    explicit OrdersViewModel(Router& router, QObject* parent = nullptr);

    /// Back in history when there is a previous page, otherwise to "/mine".
    Q_INVOKABLE void back();
    Q_INVOKABLE void openMall();

private:
    Router& m_router;
};

} // namespace corvanta
