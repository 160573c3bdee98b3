/*
 * Builds TrainingReplayPanel.qml from resources with the registry handle and a record as its
 * initial properties, and places it in the fixture window. The tests then count visible items
 * whose text property matches, to check which tabs, controls and notes the QML bindings show for
 * records with and without a replay.
 */
#include "GameRegistryHandle.h"
#include "QuickWindowFixture.h"
#include "ReplayFixture.h"
#include "games/target_reach/TargetReachDefinition.h"

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// Links the statically built QML plugins that the panel and its imports need.
Q_IMPORT_QML_PLUGIN(Corvanta_TrainingPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_ControlsPlugin)

namespace corvanta {
namespace {

/// The panel as QML builds it: its texts and controls bound to the model.
class TrainingReplayPanelQmlTest : public QuickWindowFixture {
protected:
    QQuickItem* createPanel(const nlohmann::ordered_json& record)
    {
        // Adds the resource root to the import paths, so modules stored under qrc:/ can be
        // imported.
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(
            &m_engine, QUrl(QStringLiteral("qrc:/Corvanta/Training/TrainingReplayPanel.qml")));
        // When the component fails to compile, the errors are recorded and nullptr is returned,
        // which the callers stop on with ASSERT_NE.
        if (!component.isReady()) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        const QVariant recordValue
            = QJsonDocument::fromJson(QByteArray::fromStdString(record.dump())).toVariant();
        // The record and registry are initial properties, so the model sees both before the
        // bindings first run.
        QObject* created = component.createWithInitialProperties(
            {{QStringLiteral("registry"), QVariant::fromValue(&m_handle)},
                {QStringLiteral("record"), recordValue}});
        EXPECT_NE(created, nullptr) << component.errorString().toStdString();
        auto* panel = qobject_cast<QQuickItem*>(created);
        if (panel != nullptr) {
            // Parenting the panel into the window's content item puts it in the rendered scene,
            // and the fixed width gives it a layout.
            panel->setParentItem(m_window->contentItem());
            panel->setWidth(640);
        }
        return panel;
    }

    /// Visible items in the visual tree whose `text` is `text` (a button and its label count twice).
    int visibleTexts(QQuickItem* root, const QString& text)
    {
        // Counts the item itself when it is visible and its text matches, then adds the counts
        // from every child.
        int count = root->isVisible() && root->property("text").toString() == text ? 1 : 0;
        for (QQuickItem* child : root->childItems())
            count += visibleTexts(child, text);
        return count;
    }

    GameRegistry m_registry {{std::make_shared<TargetReachDefinition>()}};
    GameRegistryHandle m_handle {m_registry};
    QQmlEngine m_engine;
};

TEST_F(TrainingReplayPanelQmlTest, ShowsTheTabsPlayerAndControlsOfARecordWithAReplay)
{
    const nlohmann::ordered_json record = loadTargetReachRecord();
    // The panel has no QObject parent, so the unique_ptr deletes it when the test ends.
    std::unique_ptr<QQuickItem> panel(createPanel(record));
    ASSERT_NE(panel, nullptr);
    frame();
    for (const char* text : {"动态回放", "完整轨迹", "播放", "重新开始", "00:00 / 00:24", "0.5x", "1x", "2x"})
        EXPECT_GE(visibleTexts(panel.get(), QString::fromUtf8(text)), 1) << text;
    // In dynamic mode the trajectory note is absent from the visible items.
    EXPECT_EQ(visibleTexts(panel.get(),
                  QStringLiteral("完整轨迹展示训练当时保存的二维运动事实，不重新执行游戏判定。")),
        0);
}

TEST_F(TrainingReplayPanelQmlTest, ShowsTheNoteInsteadOfThePlayerForARecordWithoutReplay)
{
    nlohmann::ordered_json record = loadTargetReachRecord();
    record.erase("replay");
    std::unique_ptr<QQuickItem> panel(createPanel(record));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(
        visibleTexts(panel.get(), QStringLiteral("该训练记录创建于轨迹回放功能启用前，暂无训练轨迹数据。")),
        1);
    EXPECT_EQ(visibleTexts(panel.get(), QStringLiteral("动态回放")), 0);
}

} // namespace
} // namespace corvanta
