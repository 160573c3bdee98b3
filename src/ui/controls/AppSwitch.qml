import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// An on/off switch with its label beside it: hover, pressed and focus ring, Space or Enter toggles it,
// and its accessible name is its visible text; the accessible press toggles it as a click does.
Switch {
    id: control

    hoverEnabled: true
    spacing: 12
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: control.activate()
    Accessible.onToggleAction: control.activate()
    Keys.onReturnPressed: control.activate()
    Keys.onEnterPressed: control.activate()

    // toggle() alone does not report `toggled`, which a click and Space do; handlers listen to that.
    function activate() {
        if (!control.enabled)
            return;
        control.toggle();
        control.toggled();
    }

    indicator: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 44
        implicitHeight: 24
        radius: height / 2
        color: control.checked ? (control.down ? Theme.primaryDark : control.hovered ? Theme.primaryHover : Theme.primary)
                               : (control.down ? Theme.pressedSurface : control.hovered ? Theme.hoverSurface : Theme.surface)
        border.color: control.checked ? "transparent" : Theme.inkMuted
        opacity: control.enabled ? 1 : 0.6

        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: control.checked ? Theme.surface : Theme.inkMuted
        }

        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.radius
        }
    }

    contentItem: Label {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font.pixelSize: 14
        color: Theme.ink
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1 : 0.6
    }
}
