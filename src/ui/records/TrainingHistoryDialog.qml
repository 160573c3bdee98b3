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

    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentColumn.implicitHeight, (dialog.parent ? dialog.parent.height : 720) - 200)
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: contentColumn
            width: parent.width
            spacing: 16

            TrainingSummary {
                history: dialog.history
                Layout.fillWidth: true
            }
            TrainingReplayPanel {
                objectName: "historyReplayPanel"
                registry: dialog.registry
                record: dialog.history.detailRecord
                Layout.fillWidth: true
            }
        }
    }
}
