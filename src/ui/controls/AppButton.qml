import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// The button of the interface: hover, pressed and focus ring, Space or Enter activates it, and its
// accessible name is its visible text.
Button {
    id: control

    // "default", "primary" or "danger".
    property string tone: "default"

    implicitHeight: 40
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    Accessible.name: text
    // Qt 6.4's buttons offer a press action to assistive technology that does nothing by itself.
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: if (control.enabled) control.clicked()
    Keys.onEnterPressed: if (control.enabled) control.clicked()

    contentItem: Label {
        text: control.text
        font.pixelSize: 14
        font.bold: control.tone !== "default"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.tone === "default" ? Theme.ink : "white"
        opacity: control.enabled ? 1 : 0.6
    }

    background: Rectangle {
        radius: Theme.radiusSmall
        color: {
            if (control.tone === "primary")
                return control.down ? Theme.primaryDark : control.hovered ? Theme.primaryHover : Theme.primary;
            if (control.tone === "danger")
                return control.down ? Qt.darker(Theme.danger, 1.25) : control.hovered ? Qt.darker(Theme.danger, 1.1) : Theme.danger;
            return control.down ? Theme.pressedSurface : control.hovered ? Theme.hoverSurface : Theme.surface;
        }
        border.color: control.tone === "default" ? Theme.border : "transparent"
        opacity: control.enabled ? 1 : 0.6

        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.radius
        }
    }
}
