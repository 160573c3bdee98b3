#pragma once

#include "app/InitialRangePromptPolicy.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace corvanta {

class DeviceConnectionPort;
class InstallSafetyGuard;
class Router;

/// Shows the first-run prompt to measure the range of motion when the policy allows it, and holds an
/// install blocker while it shows so that no update restarts the application under the user's answer.
class InitialRangePromptController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool blockingOverlayVisible READ blockingOverlayVisible WRITE setBlockingOverlayVisible NOTIFY
            blockingOverlayVisibleChanged)

public:
    static constexpr const char* kStartAddress = "/calibration?source=setup";

    InitialRangePromptController(Router& router, InstallSafetyGuard& guard, DeviceConnectionPort& connection,
        std::function<bool()> hasMeasuredRange, QObject* parent = nullptr);
    ~InitialRangePromptController() override;

    [[nodiscard]] bool visible() const { return m_visible; }
    [[nodiscard]] bool blockingOverlayVisible() const { return m_blockingOverlayVisible; }
    void setBlockingOverlayVisible(bool visible);
    /// The update dialog blocks the prompt like a device dialog does.
    void setUpdateDialogVisible(bool visible);
    [[nodiscard]] bool isHandled() const { return m_policy.isHandled(); }

    /// Answer "开始测量": opens the measurement page.
    Q_INVOKABLE void start();
    /// Answer "稍后".
    Q_INVOKABLE void later();
    Q_INVOKABLE void evaluate();

signals:
    void visibleChanged();
    void blockingOverlayVisibleChanged();

private:
    void hide();
    void releaseBlocker();

    Router& m_router;
    InstallSafetyGuard& m_guard;
    std::function<bool()> m_hasMeasuredRange;
    InitialRangePromptPolicy m_policy;
    bool m_connected = false;
    bool m_visible = false;
    bool m_blockingOverlayVisible = false;
    bool m_updateDialogVisible = false;
    std::function<void()> m_releaseBlocker;
    std::function<void()> m_unsubscribeSensor;
};

} // namespace corvanta
