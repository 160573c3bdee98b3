#pragma once

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// A still picture of the window, taken at once when asked. The root layout shows it in place of the
/// page while a modal dialog is open, so that the page itself can leave the accessibility tree and the
/// Tab order without anything changing on screen. When the picture goes, the keyboard focus returns to
/// the control in the page that had it last, as it was given (a ring after Tab, none after a click).
/// Without a picture it draws nothing and holds no buffer: it stays mounted over the whole window.
class PageSnapshot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool taken READ taken NOTIFY takenChanged)
    /// What the picture stands in for; its focused control is remembered.
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)

public:
    explicit PageSnapshot(QQuickItem* parent = nullptr);

    [[nodiscard]] bool taken() const { return !m_picture.isNull(); }
    [[nodiscard]] QQuickItem* page() const { return m_page; }
    void setPage(QQuickItem* page);

    /// Renders the window as it is now. Called before the dialog that asks for it is shown, so the
    /// picture holds the page and not the dialog.
    Q_INVOKABLE void take();
    Q_INVOKABLE void clear();

signals:
    void takenChanged();
    void pageChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    void rememberFocus();

    QImage m_picture;
    /// The picture changed since the scene graph last showed it.
    bool m_pictureChanged = false;
    QPointer<QQuickItem> m_page;
    QPointer<QQuickItem> m_pageFocus;
    /// Why it got the focus; a control's own reason changes again when the focus leaves it.
    Qt::FocusReason m_pageFocusReason = Qt::OtherFocusReason;
    QMetaObject::Connection m_focusConnection;
};

} // namespace corvanta
