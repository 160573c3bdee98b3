/*
 * Implements the orders page's two navigations through the router; it keeps no other state.
 */
#include "OrdersViewModel.h"

#include "app/Router.h"

namespace corvanta {

OrdersViewModel::OrdersViewModel(Router& router, QObject* parent)
    : QObject(parent)
    , m_router(router)
{
}

void OrdersViewModel::back()
{
    m_router.backOr(QStringLiteral("/mine"));
}

void OrdersViewModel::openMall()
{
    m_router.push(QStringLiteral("/mall"));
}

} // namespace corvanta
