import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// A short label in a pill: tags, categories, badges. It is read as static text.
Rectangle {
    id: chip

    property string text
    // "default", "service", "warning" or "onDark" (on the brand gradient).
    property string tone: "default"

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: tone === "service" ? Theme.serviceSoft : tone === "warning" ? Theme.warningSoft
        : tone === "onDark" ? "#26ffffff" : Theme.primarySoft
    border.color: tone === "onDark" ? "#66ffffff" : "transparent"
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Label {
        id: label
        anchors.centerIn: parent
        text: chip.text
        font.pixelSize: Theme.fontSizeSmall
        color: chip.tone === "service" ? Theme.serviceText : chip.tone === "warning" ? Theme.warningText
            : chip.tone === "onDark" ? "white" : Theme.primary
    }
}
