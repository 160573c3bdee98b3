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
