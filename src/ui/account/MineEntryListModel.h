/*
 * Declares the list model behind the personal page's entries, each with a key, icon, title,
 * subtitle and route path.
 */
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

/// The personal page's list of ways to the secondary pages.
class MineEntryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")

public:
    // Roles start above Qt::UserRole, so they never clash with Qt's own roles; the other four
    // count up from IconRole.
    enum Role { IconRole = Qt::UserRole + 1, TitleRole, SubtitleRole, PathRole, KeyRole };

    struct Entry {
        QString key;
        QString icon;
        QString title;
        QString subtitle;
        QString path;
    };

    explicit MineEntryListModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<Entry>& entries() const { return m_entries; }

private:
    // Vector order is row order.
    std::vector<Entry> m_entries;
};

} // namespace corvanta
