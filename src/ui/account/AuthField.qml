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

    TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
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
        Accessible.passwordEdit: field.secret
        Accessible.name: field.label
        onAccepted: field.accepted()

        background: Rectangle {
            radius: Theme.radiusSmall
            color: input.hovered ? Theme.hoverSurface : Theme.surface
            border.color: input.activeFocus ? Theme.focusRing : Theme.border
            border.width: input.activeFocus ? Theme.focusRingWidth : 1
        }
    }
}
