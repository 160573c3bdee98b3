#include "PageSnapshot.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace corvanta {

PageSnapshot::PageSnapshot(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void PageSnapshot::take()
{
    if (window() == nullptr)
        return;
    // Rendered synchronously: the picture must be there before the page is hidden, or one frame would
    // show an empty window behind the dialog.
    m_picture = window()->grabWindow();
    m_pictureChanged = true;
    emit takenChanged();
    update();
}

void PageSnapshot::clear()
{
    if (m_picture.isNull())
        return;
    m_picture = {};
    m_pictureChanged = true;
    emit takenChanged();
    update();
    if (m_pageFocus != nullptr && m_pageFocus->isVisible()) {
        // Given back for the reason it was first given, a focus ring shows again for a keyboard user and
        // stays off for a pointer user.
        m_pageFocus->forceActiveFocus(m_pageFocusReason);
        // A control that already had the focus back keeps the reason it was handed back for.
        if (m_pageFocus->metaObject()->indexOfProperty("focusReason") >= 0)
            m_pageFocus->setProperty("focusReason", m_pageFocusReason);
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
    QQuickItem::itemChange(change, value);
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
    if (focused == nullptr || m_page == nullptr || !m_page->isAncestorOf(focused))
        return;
    const QVariant property = focused->property("focusReason");
    const auto reason
        = property.isValid() ? static_cast<Qt::FocusReason>(property.toInt()) : Qt::OtherFocusReason;
    // A menu or list closing hands the focus back to where it was: that keeps the reason it first came for.
    if (focused != m_pageFocus || reason != Qt::PopupFocusReason)
        m_pageFocusReason = reason;
    m_pageFocus = focused;
}

QSGNode* PageSnapshot::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (m_pictureChanged || m_picture.isNull() || window() == nullptr) {
        // A new picture gets a node of its own, which owns its texture on every scene graph backend.
        delete node;
        node = nullptr;
        m_pictureChanged = false;
    }
    if (m_picture.isNull() || window() == nullptr)
        return nullptr;
    if (node == nullptr) {
        node = window()->createImageNode();
        node->setTexture(window()->createTextureFromImage(m_picture));
        node->setOwnsTexture(true);
    }
    // The picture has the window's device pixels; it is drawn at its logical size from the top left, so a
    // resize while the dialog is open leaves it unscaled.
    node->setRect(QRectF(QPointF(0, 0), m_picture.deviceIndependentSize()));
    return node;
}

} // namespace corvanta
