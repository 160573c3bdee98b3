import QtQuick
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
        contentHeight: summary.implicitHeight

        // When the summary does not fit, its bar stays in view and the keyboard reaches it: Tab to the
        // area, then the arrow keys, PageUp, PageDown, Home and End.
        readonly property bool overflows: summary.implicitHeight > summaryArea.availableHeight + 0.5
        readonly property Flickable view: summaryArea.contentItem as Flickable
        Component.onCompleted: summaryArea.view.clip = true
        activeFocusOnTab: summaryArea.overflows
        Accessible.name: "训练详情"
        ScrollBar.vertical.policy: summaryArea.overflows ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        /// How far a key moves the summary: about two lines, a view less a line, or to either end.
        function stepFor(key: int): real {
            const page = summaryArea.view.height - 24;
            switch (key) {
            case Qt.Key_Up:
                return -48;
            case Qt.Key_Down:
                return 48;
            case Qt.Key_PageUp:
                return -page;
            case Qt.Key_PageDown:
                return page;
            case Qt.Key_Home:
                return -summaryArea.view.contentHeight;
            case Qt.Key_End:
                return summaryArea.view.contentHeight;
            }
            return 0;
        }
        Keys.onPressed: event => {
            const step = summaryArea.stepFor(event.key);
            event.accepted = step !== 0;
            const view = summaryArea.view;
            const most = Math.max(0, view.contentHeight - view.height);
            view.contentY = Math.max(0, Math.min(most, view.contentY + step));
        }

        // Just outside the area and over it: only the scrolling view inside clips.
        FocusRing {
            parent: summaryArea
            z: 1
            shown: summaryArea.visualFocus
            cornerRadius: Theme.radiusSmall
        }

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
