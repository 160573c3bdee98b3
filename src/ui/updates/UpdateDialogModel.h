#pragma once

#include "UpdateSnapshotModel.h"
#include "UpdateTextListModel.h"

namespace corvanta {

/// Everything the update dialog shows and does, for the snapshot at hand.
class UpdateDialogModel : public UpdateSnapshotModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool closable READ closable NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(corvanta::UpdateTextListModel* notes READ notes CONSTANT)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY changed)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY changed)
    Q_PROPERTY(double progressRatio READ progressRatio NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)

public:
    explicit UpdateDialogModel(UpdateService& service, QObject* parent = nullptr);

    /// Shown while the service wants the dialog and there is an update to show.
    [[nodiscard]] bool shown() const;
    /// Not while a download or the installer runs.
    [[nodiscard]] bool closable() const;
    [[nodiscard]] QString versionText() const;
    [[nodiscard]] QString sizeText() const;
    [[nodiscard]] UpdateTextListModel* notes() { return &m_notes; }
    [[nodiscard]] bool hasNotes() const { return m_notes.rowCount() > 0; }
    [[nodiscard]] bool progressVisible() const { return snapshot().progress.has_value(); }
    /// 0 to 1; 0 while the percent is open.
    [[nodiscard]] double progressRatio() const;
    [[nodiscard]] QString progressText() const;
    /// What the update waits for, if anything.
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QString errorText() const { return snapshot().errorMessage.value_or(QString()); }
    /// The one primary action of the state; empty when there is none.
    [[nodiscard]] QString primaryText() const;
    [[nodiscard]] bool primaryEnabled() const;

    /// "稍后更新", Escape, the backdrop and "关闭": only while closable.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void primary();

signals:
    void shownChanged(bool shown);

private:
    void snapshotArrived() override;

    UpdateTextListModel m_notes;
    bool m_shown = false;
};

} // namespace corvanta
