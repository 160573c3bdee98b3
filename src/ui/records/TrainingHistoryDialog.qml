import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Training
import Corvanta.Records

// The detail of one stored session: its result, the range of motion and the replay.
AppDialog {
    id: dialog

    required property HistoryViewModel history
    required property GameRegistryHandle registry

    objectName: "historyDialog"
    eyebrow: "训练详情"
    heading: dialog.history.detailTitle
    accessibleName: "训练详情"
    closeAccessibleName: "关闭训练详情"
    maxWidth: 920

    Label {
        objectName: "historyDialogTime"
        text: dialog.history.detailTime
        color: Theme.inkMuted
        font.pixelSize: 13
    }

    // The summary scrolls and the replay's picture takes the rest, so the playback controls below it
    // stay in view at every window size.
    ScrollView {
        id: summaryArea
        objectName: "historySummaryArea"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: summary.implicitHeight
        Layout.minimumHeight: Math.min(summary.implicitHeight, 96)
        contentWidth: availableWidth
        clip: true

        TrainingSummary {
            id: summary
            width: summaryArea.availableWidth
            history: dialog.history
        }
    }
    TrainingReplayPanel {
        objectName: "historyReplayPanel"
        registry: dialog.registry
        record: dialog.history.detailRecord
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: implicitHeight
        Layout.minimumHeight: minimumHeight
    }
}
