import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// A drop-down list: its list opens above any dialog that holds it, rows show hover and the current
// choice, and the closed box shows the focus ring.
ComboBox {
    id: control

    implicitHeight: 44
    hoverEnabled: true
    font.pixelSize: 14

    // The list is a popup of its own; without this it would open underneath the dialog's popup.
    popup.z: Theme.zPopupList

    // The delegate reads the box it belongs to; qmllint cannot see into the inline component's context.
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: row

        required property int index
        required property var model

        width: ListView.view ? ListView.view.width : implicitWidth
        text: model[control.textRole]
        highlighted: control.highlightedIndex === index
        hoverEnabled: true
        Accessible.role: Accessible.ListItem
        Accessible.name: text
        Accessible.onPressAction: row.clicked()

        contentItem: Label {
            text: row.text
            font.pixelSize: 14
            font.bold: control.currentIndex === row.index
            color: Theme.ink
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: row.down ? Theme.pressedSurface : row.highlighted || row.hovered ? Theme.hoverSurface : Theme.surface
        }
    }
    // qmllint enable unqualified

    background: Rectangle {
        radius: Theme.radiusSmall
        color: control.hovered && control.enabled ? Theme.hoverSurface : Theme.surface
        border.color: control.activeFocus ? Theme.focusRing : Theme.border
        opacity: control.enabled ? 1 : 0.6

        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.radius
        }
    }
}
