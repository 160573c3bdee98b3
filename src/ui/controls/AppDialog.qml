import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// The dialog convention: modal over a dimmed backdrop; Escape and a press on the backdrop itself close
// it; the header carries an English eyebrow, a Chinese heading and "关闭". What assistive technology
// meets is the dialog's frame, with the dialog role and the dialog's name around everything in it; the
// frame takes the focus when the dialog opens (unless the dialog focuses a field of its own), so the
// focus lands inside the named dialog and Tab goes on from there.
Popup {
    id: dialog

    property string eyebrow
    property string heading
    /// What assistive technology announces for the dialog, when it differs from the heading.
    property string accessibleName: heading
    property bool closeButtonVisible: true
    /// While false, neither "关闭", Escape nor the backdrop closes the dialog.
    property bool closeEnabled: true
    property string closeAccessibleName: "关闭"
    property int maxWidth: Theme.dialogMaxWidth
    default property alias content: body.data

    /// Counted once while shown, however it opens or closes (or goes away while open).
    property bool counted: false

    function count(shown: bool) {
        if (shown === dialog.counted)
            return;
        dialog.counted = shown;
        ModalLayer.openCount += shown ? 1 : -1;
    }

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: closeEnabled ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    x: Math.round((parent ? parent.width - width : 0) / 2)
    y: Math.round((parent ? parent.height - height : 0) / 2)
    width: Math.min(maxWidth, (parent ? parent.width : maxWidth) - 32)
    // Never taller than the window: a dialog with more to show gives its parts that can shrink (a
    // scrolling area, a picture) less room.
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    padding: 24

    // Counted from before it shows until it is gone, so the page behind it can be set aside first.
    onAboutToShow: dialog.count(true)
    onVisibleChanged: if (!dialog.visible) dialog.count(false)
    Component.onDestruction: dialog.count(false)

    Overlay.modal: Rectangle {
        color: Theme.backdrop
    }

    background: Rectangle {
        radius: Theme.radiusMedium
        color: Theme.surface
    }

    // Qt 6.4 leaves the popup's own item out of the accessibility tree and without a name, so this frame
    // is the dialog there.
    FocusScope {
        objectName: "dialogFrame"
        implicitWidth: frame.implicitWidth
        implicitHeight: frame.implicitHeight
        width: dialog.availableWidth
        height: dialog.availableHeight
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.accessibleName
        Accessible.focusable: true

        ColumnLayout {
            id: frame
            anchors.fill: parent
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        text: dialog.eyebrow
                        visible: text.length > 0
                        color: Theme.primary
                        font.pixelSize: 12
                        font.letterSpacing: 1.2
                        font.capitalization: Font.AllUppercase
                    }
                    Label {
                        objectName: "dialogHeading"
                        text: dialog.heading
                        color: Theme.ink
                        font.pixelSize: 20
                        font.bold: true
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                }
                AppButton {
                    objectName: "dialogCloseButton"
                    visible: dialog.closeButtonVisible
                    enabled: dialog.closeEnabled
                    text: "关闭"
                    Accessible.name: dialog.closeAccessibleName
                    onClicked: dialog.close()
                }
            }

            ColumnLayout {
                id: body
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 12
            }
        }
    }
}
