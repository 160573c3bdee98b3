/*
 * Declares the QML-facing form behind the rename dialog. Every property notifies through the
 * single changed() signal, so an edit, a validation result or a saving flip refreshes all of them.
 * saved() tells the owner that the alias was stored. The form holds a reference to the library,
 * which must outlive it.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

class DeviceLibraryStore;

/// The rename dialog's alias field and its rules.
class DeviceRenameForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by DeviceViewModel")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString saveText READ saveText NOTIFY changed)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)

public:
    // Counted in QString UTF-16 units after trimming, so a character outside the BMP uses two. QML
    // reads it through maxLength().
    static constexpr int kMaxLength = 24;

    explicit DeviceRenameForm(DeviceLibraryStore& library, QObject* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool saving() const { return m_saving; }
    // This checks only for non-blank text and that no save is running. The length limit is
    // enforced by save(), so an over-long alias still enables the button and then shows an error.
    [[nodiscard]] bool canSave() const { return !m_saving && !m_text.trimmed().isEmpty(); }
    [[nodiscard]] QString saveText() const
    {
        return m_saving ? QStringLiteral("保存中…") : QStringLiteral("保存");
    }
    [[nodiscard]] static int maxLength() { return kMaxLength; }

    /// Starts editing this entry's alias.
    void start(const QString& deviceId, const QString& alias);
    /// Validates the trimmed alias and stores it; emits saved() when it is stored.
    Q_INVOKABLE void save();

signals:
    void changed();
    void saved();

private:
    DeviceLibraryStore& m_library;
    // Set by start(). save() renames this id, so start() must run before save() is used.
    QString m_deviceId;
    QString m_text;
    QString m_errorMessage;
    bool m_saving = false;
};

} // namespace corvanta
