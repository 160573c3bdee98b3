#include "PageSnapshot.h"

#include <QPainter>
#include <QQuickWindow>

namespace corvanta {

PageSnapshot::PageSnapshot(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
}

void PageSnapshot::take()
{
    if (window() == nullptr)
        return;
    // Rendered synchronously: the picture must be there before the page is hidden, or one frame would
    // show an empty window behind the dialog.
    m_picture = window()->grabWindow();
    emit takenChanged();
    update();
}

void PageSnapshot::clear()
{
    if (m_picture.isNull())
        return;
    m_picture = {};
    emit takenChanged();
    update();
    if (m_pageFocus != nullptr && m_pageFocus->isVisible()) {
        // Controls keep the reason they got the focus for; given back with it, a focus ring shows
        // again for a keyboard user and stays off for a pointer user.
        const QVariant reason = m_pageFocus->property("focusReason");
        m_pageFocus->forceActiveFocus(
            reason.isValid() ? static_cast<Qt::FocusReason>(reason.toInt()) : Qt::OtherFocusReason);
    }
}

void PageSnapshot::setPage(QQuickItem* page)
{
    if (page == m_page)
        return;
    m_page = page;
    emit pageChanged();
}

void PageSnapshot::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    disconnect(m_focusConnection);
    if (value.window != nullptr)
        m_focusConnection = connect(
            value.window, &QQuickWindow::activeFocusItemChanged, this, &PageSnapshot::rememberFocus);
}

void PageSnapshot::rememberFocus()
{
    QQuickItem* focused = window() != nullptr ? window()->activeFocusItem() : nullptr;
    if (focused != nullptr && m_page != nullptr && m_page->isAncestorOf(focused))
        m_pageFocus = focused;
}

void PageSnapshot::paint(QPainter* painter)
{
    if (m_picture.isNull())
        return;
    // The picture has the window's device pixels; it is drawn at its logical size from the top left, so a
    // resize while the dialog is open leaves it unscaled.
    const QSizeF logical = m_picture.deviceIndependentSize();
    painter->drawImage(QRectF(QPointF(0, 0), logical), m_picture);
}

} // namespace corvanta
