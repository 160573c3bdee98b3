import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// A question in the dialog convention. The one button names the action; the header's "关闭", Escape
// and the backdrop are the single way to decline, and closing it in any of those ways counts as "no".
AppDialog {
    id: confirm

    property string question
    // The button names what confirming does ("忘记设备"); "danger" for destructive actions.
    property string confirmText: "确定"
    property string confirmTone: "primary"

    property bool answered: false

    signal accepted
    signal rejected

    eyebrow: "Confirm"
    heading: "请确认"

    onClosed: if (!confirm.answered) confirm.rejected()
    onAboutToShow: confirm.answered = false

    Label {
        objectName: "confirmQuestion"
        text: confirm.question
        wrapMode: Text.Wrap
        color: Theme.ink
        font.pixelSize: 14
        Layout.fillWidth: true
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Item {
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "confirmAccept"
            text: confirm.confirmText
            tone: confirm.confirmTone
            onClicked: {
                confirm.answered = true;
                confirm.accepted();
                confirm.close();
            }
        }
    }
}
