import QtQuick

// Where a dialog (or another popup, such as a menu) waits to be built: the popup of `sourceComponent` is
// created the first time `wanted` turns true and kept from then on, so the popups of the shell and of a
// page cost nothing until one is first asked for, and keep what they hold between openings as before.
// The popup's own `visible` binding opens and closes it; the slot itself takes no room in a layout.
Loader {
    /// The dialog is asked for (usually the condition its `visible` binds to).
    property bool wanted: false

    visible: false
    active: false
    onWantedChanged: if (wanted) active = true
    Component.onCompleted: if (wanted) active = true
}
