import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel

// The root window: theme, font, text scale and the page stack. Chart pages are
// pushed on the stack above the four-tab main screen.
ApplicationWindow {
    id: root
    width: 1000
    height: 700
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Tarnel排盘"

    property alias stackView: stack
    property alias navigation: mainNavigation

    Material.theme: Theme.isDarkMode ? Material.Dark : Material.Light
    Material.primary: Theme.seed
    Material.accent: Theme.primary
    font.family: "Noto Sans CJK SC"
    font.pixelSize: Theme.bodySize

    // A theme change fades over 200 ms.
    Behavior on color { ColorAnimation { duration: 200 } }

    FocusReleaser { window: root }
    // Tab leaves every field, Enter presses the focused button.
    FormKeys { window: root }
    FocusFrame { window: root }
    // The fallback file dialog's rows as wide as its list (size and date apart).
    FileDialogFit { window: root }

    // Keyboard. The shortcuts act on what the window shows. On the four-tab
    // screen Ctrl+1…4 pick a tab; on a list tab Ctrl+F and Ctrl+N call the list
    // page's focusSearch() and newRecordRequested() (RecordListFrame). On a
    // chart page Ctrl+S and Esc call save() and close(), which every chart page
    // provides for its save button and its back arrow. A modal popup (dialog,
    // picker, drawer) keeps the keys to itself, and a popup that closes on Esc
    // (a tool tip too) takes Esc first.
    /// Where the chart pages of the shown tab go: the tab's right pane while
    /// it shows (two panes, or a chart kept there after the window narrowed),
    /// else the window's page stack. Either holds the chart page above one
    /// resting item (the pane's text, the four-tab screen).
    readonly property StackView chartStack: stack.depth === 1 && mainNavigation.shownPane
                                            ? mainNavigation.shownPane : stack
    readonly property Item chartPage: chartStack.depth > 1 ? chartStack.currentItem : null
    readonly property Item listPage: {
        if (stack.depth !== 1 || !mainNavigation.listShown) return null
        const page = mainNavigation.currentPage
        return page && typeof page.focusSearch === "function" ? page : null
    }
    readonly property bool popupShown: Overlay.overlay !== null && Overlay.overlay.visibleChildren.length > 0

    Instantiator {
        model: KeyboardShortcuts.tabs
        delegate: Shortcut {
            required property int index
            required property string modelData
            sequence: modelData
            enabled: root.stackView.depth === 1
            onActivated: root.navigation.select(index)
        }
    }
    Shortcut {
        sequence: KeyboardShortcuts.find
        enabled: root.listPage !== null
        onActivated: root.listPage.focusSearch()
    }
    Shortcut {
        sequence: KeyboardShortcuts.newChart
        enabled: root.listPage !== null
        onActivated: root.listPage.newRecordRequested()
    }
    Shortcut {
        sequence: KeyboardShortcuts.save
        enabled: root.chartPage !== null && typeof root.chartPage.save === "function"
        onActivated: root.chartPage.save()
    }
    Shortcut {
        sequence: KeyboardShortcuts.back
        enabled: root.chartPage !== null && !root.popupShown
        onActivated: {
            if (typeof root.chartPage.close === "function") root.chartPage.close()
            else root.chartStack.pop()
        }
    }

    // Text zoom: every type size goes through the theme's one factor.
    Shortcut {
        sequences: [KeyboardShortcuts.zoomIn, KeyboardShortcuts.zoomInShifted]
        onActivated: Theme.zoomIn()
    }
    Shortcut {
        sequence: KeyboardShortcuts.zoomOut
        onActivated: Theme.zoomOut()
    }
    Shortcut {
        sequence: KeyboardShortcuts.zoomReset
        onActivated: Theme.resetZoom()
    }

    // What opening the data had to do, said once above everything.
    header: StartNotice {}

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: MainNavigation { id: mainNavigation }
    }
}
