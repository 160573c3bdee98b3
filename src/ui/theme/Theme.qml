pragma Singleton
import QtQuick

// Colours, gradient, radii, fonts, breakpoints and stacking order of the whole interface.
QtObject {
    readonly property color primary: "#0436a7"
    readonly property color second: "#0dd5c1"
    readonly property color primaryDark: "#032a86"
    readonly property color ink: "#1a2233"
    readonly property color inkMuted: "#5b667a"
    readonly property color pageBackground: "#f6f9fd"
    readonly property color surface: "#ffffff"
    readonly property color border: "#dde5f0"
    readonly property color accent: "#2aab6b"
    // The accent is for dots and rings; text in the success colour needs this darker shade (5.3 : 1).
    readonly property color successText: "#1b7a4a"
    readonly property color danger: "#cc3340"
    // Something is missing but nothing failed: dark amber text (5.9 : 1) on a pale amber chip.
    readonly property color warningText: "#8a4b00"
    readonly property color warningSoft: "#fff3e0"
    readonly property color backdrop: "#8c0b1426"
    // Service products' chips: dark cyan text (5.6 : 1) on a pale cyan.
    readonly property color serviceText: "#00616d"
    readonly property color serviceSoft: "#def6f8"
    // A pale primary for tag chips and quiet panels.
    readonly property color primarySoft: "#e8effb"
    // Interaction feedback shared by every control.
    readonly property color hoverSurface: "#edf3fb"
    readonly property color pressedSurface: "#dfe9f6"
    readonly property color primaryHover: "#0a44c2"
    readonly property color dangerHover: "#fdeef0"
    readonly property color focusRing: "#0d74c4"
    readonly property int focusRingWidth: 2
    // The smallest text size anywhere in the interface.
    readonly property int fontSizeSmall: 12

    // The brand gradient runs at 135 degrees; QML gradients are axis-aligned, so users rotate it.
    readonly property var brandStops: [
        { position: 0.0, color: "#0436a7" },
        { position: 0.28, color: "#0d74c4" },
        { position: 0.60, color: "#0fb0ce" },
        { position: 1.0, color: "#0dd5c1" }
    ]

    // The page headers' band carries white text from edge to edge, so it runs through deeper shades of the
    // brand's blue and teal, each at least 4.5 : 1 against white (the brand's own light end is 1.9 : 1).
    readonly property var heroStops: ["#0436a7", "#0a5fb8", "#0b7898", "#0b8078"]

    readonly property int radiusSmall: 10
    readonly property int radiusMedium: 16
    readonly property int radiusLarge: 26

    // The stack of the design; Linux machines usually have none of the first three, so the CJK fallback
    // that ships with the distribution comes next.
    readonly property var fontStack: ["PingFang SC", "Microsoft YaHei", "Noto Sans SC", "WenQuanYi Micro Hei"]
    readonly property string fontFamily: {
        const available = Qt.fontFamilies();
        for (let i = 0; i < fontStack.length; ++i) {
            if (available.indexOf(fontStack[i]) >= 0)
                return fontStack[i];
        }
        return "sans-serif";
    }
    /// Raw bytes and protocol lines; the generic family resolves to the platform's monospaced face.
    readonly property string monoFontFamily: "monospace"

    readonly property int breakpointWide: 1024
    readonly property int breakpointMedium: 768
    readonly property int breakpointNarrow: 480

    readonly property int tabBarHeight: 62
    readonly property int tabBarMaxWidth: 640
    readonly property int tabBarFloatGap: 12
    readonly property int tabBarCardRadius: 22
    readonly property int contentMaxWidth: 1080
    readonly property int dialogMaxWidth: 560
    readonly property int updateDialogMaxWidth: 620
    readonly property int toastMaxWidth: 350
    readonly property int statusMenuWidth: 168
    readonly property int statusErrorWidth: 280

    readonly property int zDeviceDialog: 40
    readonly property int zTabBar: 50
    readonly property int zToast: 55
    readonly property int zStatus: 60
    readonly property int zPrompt: 65
    readonly property int zUpdateDialog: 70
    // Drop-down lists and menus open over whichever dialog holds them.
    readonly property int zPopupList: 90
}
