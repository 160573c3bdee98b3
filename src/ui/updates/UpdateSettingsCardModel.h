#pragma once

#include "UpdateSnapshotModel.h"
#include "UpdateTextListModel.h"

namespace corvanta {

/// The "关于与更新" card of the settings: the version, the update policy, the state and its actions.
class UpdateSettingsCardModel : public UpdateSnapshotModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY changed)
    Q_PROPERTY(QString channelLabel READ channelLabel CONSTANT)
    Q_PROPERTY(corvanta::UpdateTextListModel* policies READ policies CONSTANT)
    Q_PROPERTY(int policyIndex READ policyIndex WRITE setPolicyIndex NOTIFY changed)
    Q_PROPERTY(QString policyHint READ policyHint NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString permissionText READ permissionText NOTIFY changed)
    Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY changed)
    Q_PROPERTY(bool viewVisible READ viewVisible NOTIFY changed)
    Q_PROPERTY(bool allowPermissionVisible READ allowPermissionVisible NOTIFY changed)

public:
    explicit UpdateSettingsCardModel(UpdateService& service, QObject* parent = nullptr);

    /// "V" and the installed version (this build's while the service has not said).
    [[nodiscard]] QString versionLabel() const;
    /// "内部验证版" on the staging channel, else empty.
    [[nodiscard]] QString channelLabel() const;
    [[nodiscard]] UpdateTextListModel* policies() { return &m_policies; }
    [[nodiscard]] int policyIndex() const;
    void setPolicyIndex(int index);
    [[nodiscard]] QString policyHint() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString errorText() const { return snapshot().errorMessage.value_or(QString()); }
    /// Android only: whether this application may install packages.
    [[nodiscard]] QString permissionText() const;
    [[nodiscard]] bool checkEnabled() const;
    [[nodiscard]] bool viewVisible() const { return snapshot().info.has_value(); }
    [[nodiscard]] bool allowPermissionVisible() const;

    /// The card is on screen: load what the service knows.
    Q_INVOKABLE void initialize();
    Q_INVOKABLE void check();
    Q_INVOKABLE void view();
    Q_INVOKABLE void allowPermission();

private:
    [[nodiscard]] bool onAndroid() const { return snapshot().platform == QLatin1String("android"); }

    UpdateTextListModel m_policies;
};

} // namespace corvanta
