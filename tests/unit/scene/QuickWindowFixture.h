#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <memory>

namespace corvanta {

/// A shown window with the software scene graph (no GL needed) and a host item for a surface; every
/// frame() runs one synchronous frame: polish, afterAnimating, sync, render.
class QuickWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void SetUp() override
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(800, 600);
        m_host = new QQuickItem(m_window->contentItem());
        m_host->setSize(QSizeF(800, 600));
        m_window->show();
    }

    QImage frame() { return m_window->grabWindow(); }

    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_host = nullptr;
};

} // namespace corvanta
