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
    if (m_router.canGoBack())
        m_router.back();
    else
        m_router.push(QStringLiteral("/mine"));
}

void OrdersViewModel::openMall()
{
    m_router.push(QStringLiteral("/mall"));
}

} // namespace corvanta
