import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// A yes/no question in the dialog convention; closing it in any other way counts as "no".
AppDialog {
    id: confirm

    property string question
    /// The accepting button names the action; destructive questions use "danger".
    property string acceptText: "确定"
    property string acceptTone: "primary"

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
        Layout.fillWidth: true
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Item {
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "confirmReject"
            text: "取消"
            onClicked: confirm.close()
        }
        AppButton {
            objectName: "confirmAccept"
            text: confirm.acceptText
            tone: confirm.acceptTone
            onClicked: {
                confirm.answered = true;
                confirm.accepted();
                confirm.close();
            }
        }
    }
}
