pragma Singleton
import QtQml

// How many modal dialogs are open. The root layout takes the page behind them out of sight of assistive
// technology (and out of the Tab order) while any is open; each engine has its own count.
QtObject {
    property int openCount: 0
}
