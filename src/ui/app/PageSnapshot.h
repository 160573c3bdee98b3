#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// A still picture of the window, taken at once when asked. The root layout shows it in place of the
/// page while a modal dialog is open, so that the page itself can leave the accessibility tree and the
/// Tab order without anything changing on screen.
class PageSnapshot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool taken READ taken NOTIFY takenChanged)

public:
    explicit PageSnapshot(QQuickItem* parent = nullptr);

    [[nodiscard]] bool taken() const { return !m_picture.isNull(); }

    /// Renders the window as it is now. Called before the dialog that asks for it is shown, so the
    /// picture holds the page and not the dialog.
    Q_INVOKABLE void take();
    Q_INVOKABLE void clear();

    void paint(QPainter* painter) override;

signals:
    void takenChanged();

private:
    QImage m_picture;
};

} // namespace corvanta
