/*
 * Serves the personal page's fixed entries to QML. The constructor fills seven rows once. rowCount
 * reports them only for the root. data maps each role to one Entry field, and roleNames gives the
 * role names QML uses.
 */
#include "MineEntryListModel.h"

namespace corvanta {

MineEntryListModel::MineEntryListModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_entries {
          {QStringLiteral("history"), QStringLiteral("📈"), QStringLiteral("训练数据历史"),
              QStringLiteral("按游戏查看记录、详细结果与轨迹回放"), QStringLiteral("/mine/history")},
          {QStringLiteral("progress"), QStringLiteral("📊"), QStringLiteral("训练进展"),
              QStringLiteral("趋势图 · 活动范围变化 · 导出报告"), QStringLiteral("/mine/progress")},
          {QStringLiteral("devices"), QStringLiteral("⌚"), QStringLiteral("我的设备"),
              QStringLiteral("连接管理 · 自然中心确认 · 个人活动范围"), QStringLiteral("/devices")},
          {QStringLiteral("orders"), QStringLiteral("🧾"), QStringLiteral("我的订单"),
              QStringLiteral("实物 + 服务统一聚合"), QStringLiteral("/mine/orders")},
          {QStringLiteral("courses"), QStringLiteral("📚"), QStringLiteral("课程打卡"),
              QStringLiteral("训练课程与打卡记录"), QStringLiteral("/courses")},
          {QStringLiteral("settings"), QStringLiteral("⚙️"), QStringLiteral("更新设置"),
              QStringLiteral("当前版本 · 更新方式"), QStringLiteral("/mine/settings")},
          {QStringLiteral("disclaimer"), QStringLiteral("📄"), QStringLiteral("免责声明与隐私"),
              QStringLiteral("产品定位 · 使用说明 · 数据说明"), QStringLiteral("/mine/disclaimer")},
      }
{
}

int MineEntryListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent has no children, as a Qt list model expects.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant MineEntryListModel::data(const QModelIndex& index, int role) const
{
    // Rows outside the vector give an empty QVariant instead of an out-of-range read.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    // The row was checked against rowCount above, so the cast to an unsigned index cannot wrap.
    const auto& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IconRole:
        return entry.icon;
    case TitleRole:
        return entry.title;
    case SubtitleRole:
        return entry.subtitle;
    case PathRole:
        return entry.path;
    case KeyRole:
        return entry.key;
    default:
        return {};
    }
}

QHash<int, QByteArray> MineEntryListModel::roleNames() const
{
    // QML reads the icon as "glyph", not "icon"; the other roles keep their field names.
    return {{IconRole, "glyph"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {PathRole, "path"},
        {KeyRole, "key"}};
}

} // namespace corvanta
