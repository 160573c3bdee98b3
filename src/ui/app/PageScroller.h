#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// Moves the page area's Flickable for the keyboard: PageUp and PageDown by a screen, the arrow keys
/// by a line, Home and End to the ends; and whenever a control inside the page takes the focus (Tab,
/// a click, a page that focuses its first field) it scrolls just far enough to show that control
/// clear of what floats over the page's edges. The wheel is the Flickable's own.
class PageScroller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    /// Room kept above a revealed control: the status pill floats over the page's top right.
    Q_PROPERTY(qreal topInset MEMBER m_topInset NOTIFY insetsChanged)
    Q_PROPERTY(qreal bottomInset MEMBER m_bottomInset NOTIFY insetsChanged)

public:
    /// How far an arrow key moves the page: about two lines of body text.
    static constexpr qreal kLineStep = 48;
    /// What a page step keeps of the previous screen, so the reader does not lose the line.
    static constexpr qreal kPageOverlap = 48;

    explicit PageScroller(QObject* parent = nullptr);

    [[nodiscard]] QQuickItem* flickable() const { return m_flickable; }
    void setFlickable(QQuickItem* flickable);

    /// Scrolls for a key the focused control left unhandled; false for keys that do not scroll.
    Q_INVOKABLE bool scrollForKey(int key);
    /// Scrolls the least distance that shows `item` whole, when it lies inside the page.
    Q_INVOKABLE void reveal(QQuickItem* item);

    /// The contentY that shows [top, bottom) of the content within a viewport of `height` kept clear by
    /// the insets, moving as little as possible from `current`; clamped to [0, most].
    [[nodiscard]] static qreal revealOffset(
        qreal current, qreal height, qreal most, qreal top, qreal bottom, qreal topInset, qreal bottomInset);

signals:
    void flickableChanged();
    void insetsChanged();

private:
    void watchWindow(QQuickWindow* window);
    [[nodiscard]] qreal contentY() const;
    [[nodiscard]] qreal mostY() const;
    void setContentY(qreal y);

    QPointer<QQuickItem> m_flickable;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_focusConnection;
    qreal m_topInset = 0;
    qreal m_bottomInset = 0;
};

} // namespace corvanta
