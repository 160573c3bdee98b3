import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Training
import Corvanta.Records

// The training history: game cards, one game's sessions, their detail and deleting.
ColumnLayout {
    id: page

    required property HistoryViewModel history
    required property GameRegistryHandle registry
    property int bottomSpace: 24
    property string pendingDelete

    /// "← 返回" to where the page was opened from.
    signal backRequested
    /// "去训练" of the empty history.
    signal trainRequested

    readonly property bool gameSelected: page.history.selectedGameId.length > 0
    readonly property int contentWidth: Math.min(Theme.contentMaxWidth, page.width - 2 * hero.sidePadding)

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: "训练历史"

    Component.onCompleted: page.history.load()

    // Reached from "我的": back there, or, with a game chosen, back to all games.
    PageHeader {
        id: hero
        eyebrow: "Training History"
        title: page.gameSelected ? "训练历史 / " + page.history.selectedGameName : "训练历史"
        lead: page.gameSelected ? page.history.selectedCountText + " · " + page.history.selectedTotalText
                                : "按游戏查看已完成的训练记录、详细结果和轨迹回放。"
        backText: page.gameSelected ? "← 返回全部游戏" : "← 返回"
        Layout.fillWidth: true
        onBack: page.gameSelected ? page.history.clearSelection() : page.backRequested()
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Math.max(hero.sidePadding, (page.width - Theme.contentMaxWidth) / 2)
        Layout.rightMargin: Layout.leftMargin
        Layout.topMargin: 20
        spacing: 16

        Label {
            objectName: "historyError"
            visible: page.history.errorText.length > 0
            text: page.history.errorText
            color: Theme.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Spinner {
            objectName: "historyLoading"
            visible: running
            running: page.history.loading || page.history.recordsLoading
            Accessible.name: "正在加载训练记录"
        }

        EmptyState {
            objectName: "historyEmpty"
            visible: !page.history.loading && !page.history.hasRecords
            icon: "📋"
            message: "暂无已保存训练记录。"
            actionText: "去训练"
            Layout.fillWidth: true
            Layout.topMargin: 20
            onAction: page.trainRequested()
        }

        GridLayout {
            objectName: "historyGroups"
            visible: page.history.hasRecords && !page.gameSelected
            columns: Math.max(1, Math.floor((page.contentWidth + 16) / 316))
            columnSpacing: 16
            rowSpacing: 16
            Layout.fillWidth: true

            Repeater {
                model: page.history.groups
                delegate: TrainingGameHistoryCard {
                    Layout.fillWidth: true
                    onSelect: gameId => page.history.selectGame(gameId)
                }
            }
        }

        Loader {
            objectName: "historyRecords"
            active: page.history.hasRecords && page.gameSelected
            visible: active
            Layout.fillWidth: true
            sourceComponent: page.width > 767 ? recordTable : recordCards
        }

        Item {
            implicitHeight: page.bottomSpace
            Layout.fillWidth: true
        }
    }

    // qmllint disable unqualified
    Component {
        id: recordTable
        TrainingRecordTable {
            model: page.history.records
            onDetail: recordId => page.history.openDetail(recordId)
            onRemove: recordId => page.askDelete(recordId)
        }
    }
    Component {
        id: recordCards
        TrainingRecordCardList {
            model: page.history.records
            onDetail: recordId => page.history.openDetail(recordId)
            onRemove: recordId => page.askDelete(recordId)
        }
    }
    // qmllint enable unqualified

    function askDelete(recordId: string) {
        page.pendingDelete = recordId;
        deleteQuestion.question = page.history.deleteQuestion(recordId);
        deleteQuestion.open();
    }

    TrainingHistoryDialog {
        id: detailDialog
        history: page.history
        registry: page.registry
        onClosed: page.history.closeDetail()
    }

    readonly property bool detailOpen: page.history.detailOpen
    onDetailOpenChanged: page.detailOpen ? detailDialog.open() : detailDialog.close()

    ConfirmDialog {
        id: deleteQuestion
        objectName: "deleteQuestion"
        eyebrow: "Delete"
        heading: "删除训练记录"
        confirmText: "删除"
        confirmTone: "danger"
        onAccepted: page.history.deleteRecord(page.pendingDelete)
    }
}
