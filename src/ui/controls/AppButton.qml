import QtQuick
import QtQuick.Controls
import Corvanta.Theme

Button {
    id: control

    // "default", "primary" or "danger".
    property string tone: "default"

    implicitHeight: 40
    leftPadding: 16
    rightPadding: 16
    Accessible.name: text
    // Qt 6.4's buttons offer a press action to assistive technology that does nothing by itself.
    Accessible.onPressAction: if (control.enabled) control.clicked()

    contentItem: Label {
        text: control.text
        font.pixelSize: 14
        font.bold: control.tone === "primary"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.tone === "primary" ? "white" : control.tone === "danger" ? Theme.danger : Theme.ink
        opacity: control.enabled ? 1 : 0.5
    }

    background: Rectangle {
        radius: Theme.radiusSmall
        color: control.tone === "primary" ? (control.down ? Theme.primaryDark : Theme.primary)
                                          : (control.down ? Theme.pageBackground : Theme.surface)
        border.color: control.tone === "primary" ? "transparent" : Theme.border
        opacity: control.enabled ? 1 : 0.6
    }
}
