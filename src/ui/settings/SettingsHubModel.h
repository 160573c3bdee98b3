#pragma once

#include "SettingsHub.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// Base of the settings pages' view-models: holds the injected hub and starts once the component is
/// complete and has one. Derived classes name it as corvanta::SettingsHubModel: Qt 6.4's QML type
/// registrar links a C++ base to its QML type only by the qualified name.
class SettingsHubModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(corvanta::SettingsHub* hub READ hub WRITE setHub NOTIFY hubChanged)

public:
    [[nodiscard]] SettingsHub* hub() const { return m_hub; }
    /// Set once; a view-model works for the hub it was built with.
    void setHub(SettingsHub* hub);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void hubChanged();

protected:
    explicit SettingsHubModel(QObject* parent);

    /// Called once with a hub, when complete.
    virtual void attach() = 0;
    [[nodiscard]] bool isAttached() const { return m_attached; }

private:
    void tryAttach();

    QPointer<SettingsHub> m_hub;
    bool m_complete = false;
    bool m_attached = false;
};

} // namespace corvanta
