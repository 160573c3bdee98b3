import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// A closing note of a page: a bold lead-in followed by its text, in one paragraph.
Label {
    id: note

    property string heading
    property string body

    text: "<b>" + heading + "</b>" + body
    textFormat: Text.StyledText
    color: Theme.inkMuted
    font.pixelSize: 13
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: heading + body
}
