import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// A labelled input of the account forms. Its accessible name is its label.
ColumnLayout {
    id: field

    property string label
    property string placeholder
    property int maxLength: 64
    property bool secret: false
    property bool telephone: false
    property alias text: input.text
    property alias input: input

    signal accepted

    spacing: 6
    Layout.fillWidth: true

    Label {
        text: field.label
        color: Theme.ink
        font.pixelSize: 14
        font.bold: true
    }

    // Qt 6.4 gives an input in password mode no accessible name at all, so for a password the holder is
    // the named input assistive technology meets (it has the focus whenever the input has); the input
    // itself stays out of the tree, and with it the typed text.
    FocusScope {
        id: holder
        objectName: field.objectName + "Holder"
        Layout.fillWidth: true
        implicitHeight: input.implicitHeight
        Accessible.role: Accessible.EditableText
        Accessible.name: field.label
        Accessible.description: field.placeholder
        Accessible.focusable: true
        Accessible.ignored: !field.secret

        TextField {
            id: input
            width: holder.width
            focus: true
            objectName: field.objectName + "Input"
            implicitHeight: 44
            maximumLength: field.maxLength
            placeholderText: field.placeholder
            placeholderTextColor: Theme.inkMuted
            echoMode: field.secret ? TextInput.Password : TextInput.Normal
            // Qt 6.4's type description of TextField lacks the hints' type; they resolve at run time.
            // qmllint disable type property
            inputMethodHints: field.telephone ? Qt.ImhDialableCharactersOnly : (field.secret ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone)
            // qmllint enable type property
            color: Theme.ink
            font.pixelSize: 15
            leftPadding: 14
            rightPadding: 14
            hoverEnabled: true
            Accessible.name: field.label
            // See the holder: a password input is presented through it.
            Accessible.ignored: field.secret
            onAccepted: field.accepted()

            background: Rectangle {
                radius: Theme.radiusSmall
                color: input.hovered ? Theme.hoverSurface : Theme.surface
                border.color: input.activeFocus ? Theme.focusRing : Theme.border
                border.width: input.activeFocus ? Theme.focusRingWidth : 1
            }
        }
    }
}
