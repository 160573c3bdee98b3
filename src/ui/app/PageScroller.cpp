/*
 * Scrolls a QML Flickable by setting its contentY, contentHeight and contentItem properties by
 * name. setFlickable follows the flickable's window, and watchWindow passes every new active focus
 * item of that window to reveal. Key scrolling and reveal both go through setContentY, which
 * clamps to [0, mostY]; revealOffset is pure arithmetic.
 */
#include "PageScroller.h"

#include <QQuickWindow>

#include <algorithm>

namespace corvanta {

namespace {
/// The focus ring is drawn a few pixels outside its control; revealing keeps it in view too.
constexpr qreal kRevealMargin = 8;
} // namespace

PageScroller::PageScroller(QObject* parent)
    : QObject(parent)
{
}

void PageScroller::setFlickable(QQuickItem* flickable)
{
    if (flickable == m_flickable)
        return;
    // Drops the old flickable's window watch; watchWindow drops its focus watch in turn.
    disconnect(m_windowConnection);
    m_flickable = flickable;
    if (m_flickable != nullptr) {
        m_windowConnection
            = connect(m_flickable, &QQuickItem::windowChanged, this, &PageScroller::watchWindow);
        // The flickable may already sit in a window, so that window is watched now rather than on
        // the next change.
        watchWindow(m_flickable->window());
    } else {
        watchWindow(nullptr);
    }
    emit flickableChanged();
}

void PageScroller::watchWindow(QQuickWindow* window)
{
    disconnect(m_focusConnection);
    if (window == nullptr)
        return;
    m_focusConnection = connect(window, &QQuickWindow::activeFocusItemChanged, this,
        [this, window] { reveal(window->activeFocusItem()); });
}

qreal PageScroller::contentY() const
{
    // Callers check that m_flickable is non-null before reaching here.
    return m_flickable->property("contentY").toReal();
}

qreal PageScroller::mostY() const
{
    // For example, contentHeight 1000 in a 600-high view gives 400; content shorter than the view
    // gives 0.
    return std::max<qreal>(0, m_flickable->property("contentHeight").toReal() - m_flickable->height());
}

void PageScroller::setContentY(qreal y)
{
    m_flickable->setProperty("contentY", std::clamp<qreal>(y, 0, mostY()));
}

bool PageScroller::scrollForKey(int key)
{
    if (m_flickable == nullptr)
        return false;
    // A 600-high view pages by 552; a view under 96 high still pages by at least kLineStep.
    const qreal page = std::max<qreal>(kLineStep, m_flickable->height() - kPageOverlap);
    switch (key) {
    case Qt::Key_PageDown:
        setContentY(contentY() + page);
        return true;
    case Qt::Key_PageUp:
        setContentY(contentY() - page);
        return true;
    case Qt::Key_Down:
        setContentY(contentY() + kLineStep);
        return true;
    case Qt::Key_Up:
        setContentY(contentY() - kLineStep);
        return true;
    case Qt::Key_Home:
        setContentY(0);
        return true;
    case Qt::Key_End:
        setContentY(mostY());
        return true;
    default:
        return false;
    }
}

void PageScroller::reveal(QQuickItem* item)
{
    if (m_flickable == nullptr || item == nullptr)
        return;
    // Focus outside the scrolled content, such as chrome beside it, is ignored.
    QQuickItem* content = m_flickable->property("contentItem").value<QQuickItem*>();
    if (content == nullptr || !content->isAncestorOf(item))
        return;
    // Mapped into content coordinates, the same space as contentY.
    const QRectF rect = item->mapRectToItem(content, item->boundingRect());
    setContentY(revealOffset(contentY(), m_flickable->height(), mostY(), rect.top() - kRevealMargin,
        rect.bottom() + kRevealMargin, m_topInset, m_bottomInset));
}

qreal PageScroller::revealOffset(
    qreal current, qreal height, qreal most, qreal top, qreal bottom, qreal topInset, qreal bottomInset)
{
    // For example, current 100, height 600, topInset 40, bottomInset 0 gives a clear band of
    // 140..700. A control at 120..160 scrolls to 80; one at 680..760 scrolls to 160.
    const qreal clearTop = current + topInset;
    const qreal clearBottom = current + height - bottomInset;
    qreal target = current;
    // A control taller than the clear band shows its top, where its label and focus ring begin.
    if (top < clearTop || bottom - top > clearBottom - clearTop)
        target = top - topInset;
    else if (bottom > clearBottom)
        target = bottom - height + bottomInset;
    // The inner max keeps the bounds ordered when the content is shorter than the view.
    return std::clamp<qreal>(target, 0, std::max<qreal>(0, most));
}

} // namespace corvanta
