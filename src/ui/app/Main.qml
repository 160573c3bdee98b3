import QtQuick.Controls
import Corvanta.Theme
import Corvanta.App

ApplicationWindow {
    id: window

    required property AppShell shell

    title: "科梵达 · 智能训练"
    width: 1440
    height: 900
    minimumWidth: 1100
    minimumHeight: 720
    visible: true
    color: Theme.pageBackground
    font.family: Theme.fontFamily

    App {
        anchors.fill: parent
        shell: window.shell
    }
}
