import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// A numbered list of steps, each a title with an optional detail line.
ColumnLayout {
    id: steps

    /// Either texts, or objects with `title` and `detail`.
    property var items: []

    spacing: 8
    Accessible.role: Accessible.List

    Repeater {
        model: steps.items

        delegate: RowLayout {
            id: step

            required property int index
            required property var modelData
            readonly property bool titled: typeof modelData === "object"

            spacing: 10
            Layout.fillWidth: true
            Accessible.role: Accessible.ListItem
            Accessible.name: (index + 1) + ". " + (titled ? modelData.title + "：" + modelData.detail : modelData)

            // The number stays at the top of a step whose text wraps.
            Item {
                Layout.preferredWidth: 22
                Layout.fillHeight: true

                Label {
                    width: 22
                    height: 22
                    text: step.index + 1
                    color: "white"
                    font.pixelSize: 12
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    background: Rectangle {
                        radius: 11
                        color: Theme.primary
                    }
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    text: step.titled ? step.modelData.title : step.modelData
                    color: Theme.ink
                    font.bold: step.titled
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    visible: step.titled
                    text: step.titled ? step.modelData.detail : ""
                    color: Theme.inkMuted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }
}
