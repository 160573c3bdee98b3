/*
 * Exposes the fixed tab table as a QML list model and keeps its active tab in step with the
 * router. The constructor computes the active index from the current path and recomputes it on
 * each routeChanged. Only when the index actually moves does it emit dataChanged for ActiveRole
 * over all rows, followed by activeIndexChanged. activate only asks the router to push a tab's
 * path; the highlight follows from the resulting route change.
 */
#include "TabBarModel.h"

#include "app/Router.h"

#include <iterator>

namespace corvanta {

const TabBarModel::Tab TabBarModel::kTabs[5] = {
    {"⌚", "设备", "/devices"},
    {"🎯", "训练", "/games"},
    {"📚", "课程", "/courses"},
    {"🛍️", "商城", "/mall"},
    {"👤", "我的", "/mine"},
};

TabBarModel::TabBarModel(Router& router, QObject* parent)
    : QAbstractListModel(parent)
    , m_router(router)
{
    m_activeIndex = activeIndexFor(m_router.path());
    connect(&m_router, &Router::routeChanged, this, [this] {
        const auto next = activeIndexFor(m_router.path());
        if (next == m_activeIndex)
            return;
        m_activeIndex = next;
        // Every row is refreshed because both the old and the new active rows change, and either
        // may be -1.
        emit dataChanged(index(0), index(rowCount() - 1), {ActiveRole});
        emit activeIndexChanged();
    });
}

int TabBarModel::activeIndexFor(const QString& path)
{
    for (int i = 0; i < static_cast<int>(std::size(kTabs)); ++i) {
        const auto tabPath = QString::fromUtf8(kTabs[i].path);
        // Matching on the path plus "/" keeps "/coursesX" from lighting "/courses" while
        // "/courses/abc" does; the first match wins, and a path such as "/login" matches none and
        // gives -1.
        if (path == tabPath || path.startsWith(tabPath + QLatin1Char('/')))
            return i;
    }
    return -1;
}

// Exact match only: "/mine" is a tab root, "/mine/settings" is not.
bool TabBarModel::isTabRoot(const QString& path)
{
    for (const auto& tab : kTabs) {
        if (path == QLatin1String(tab.path))
            return true;
    }
    return false;
}

int TabBarModel::activeIndex() const
{
    return m_activeIndex;
}

void TabBarModel::activate(int index)
{
    // Out-of-range indices, -1 included, are ignored.
    if (index < 0 || index >= rowCount())
        return;
    m_router.push(QString::fromUtf8(kTabs[index].path));
}

int TabBarModel::rowCount(const QModelIndex& parent) const
{
    // Flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(std::size(kTabs));
}

QVariant TabBarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const auto& tab = kTabs[index.row()];
    switch (role) {
    case IconRole:
        return QString::fromUtf8(tab.icon);
    case LabelRole:
        return QString::fromUtf8(tab.label);
    case PathRole:
        return QString::fromUtf8(tab.path);
    case ActiveRole:
        // While the active index is -1, every row reports false.
        return index.row() == m_activeIndex;
    default:
        return {};
    }
}

QHash<int, QByteArray> TabBarModel::roleNames() const
{
    return {{IconRole, "glyph"}, {LabelRole, "label"}, {PathRole, "path"}, {ActiveRole, "active"}};
}

} // namespace corvanta
