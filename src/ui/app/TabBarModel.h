#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

class Router;

/// The five tabs of the bottom bar, in display order, with the active-tab rule: a tab is active on its
/// own path and on every path below it ("/mine/settings/debug" keeps "我的" lit).
class TabBarModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY activeIndexChanged)

public:
    enum Role { IconRole = Qt::UserRole + 1, LabelRole, PathRole, ActiveRole };

    struct Tab {
        const char* icon;
        const char* label;
        const char* path;
    };
    static const Tab kTabs[5];

    explicit TabBarModel(Router& router, QObject* parent = nullptr);

    [[nodiscard]] static int activeIndexFor(const QString& path);
    [[nodiscard]] static bool isTabRoot(const QString& path);
    [[nodiscard]] int activeIndex() const;

    Q_INVOKABLE void activate(int index);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void activeIndexChanged();

private:
    Router& m_router;
    int m_activeIndex = -1;
};

} // namespace corvanta
