import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// The button of the interface: hover, pressed and focus ring, Space or Enter activates it, and its
// accessible name is its visible text.
Button {
    id: control

    // "default", "primary", "danger", or "dangerQuiet": a destructive action repeated in every row of a
    // list, in the danger colour on the surface rather than as a solid red block.
    property string tone: "default"
    readonly property bool solid: tone === "primary" || tone === "danger"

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
        color: control.solid ? "white" : control.tone === "dangerQuiet" ? Theme.danger : Theme.ink
        opacity: control.enabled ? 1 : 0.6
    }

    background: Rectangle {
        radius: Theme.radiusSmall
        color: {
            if (control.tone === "primary")
                return control.down ? Theme.primaryDark : control.hovered ? Theme.primaryHover : Theme.primary;
            if (control.tone === "danger")
                return control.down ? Qt.darker(Theme.danger, 1.25) : control.hovered ? Qt.darker(Theme.danger, 1.1) : Theme.danger;
            if (control.tone === "dangerQuiet")
                return control.down ? Qt.darker(Theme.dangerHover, 1.04) : control.hovered ? Theme.dangerHover : Theme.surface;
            return control.down ? Theme.pressedSurface : control.hovered ? Theme.hoverSurface : Theme.surface;
        }
        border.color: control.tone === "default" ? Theme.border : control.tone === "dangerQuiet" ? Theme.danger : "transparent"
        opacity: control.enabled ? 1 : 0.6

        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.radius
        }
    }
}
