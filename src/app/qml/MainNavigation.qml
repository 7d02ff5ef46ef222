import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The four-tab main screen. Below 600 wide a top bar opens a drawer holding
// the extended rail; from 600 a compact rail; from 840 an extended rail; from
// 1100 (two panes) the compact rail again, and from 1440 the extended one.
// From 1100 wide a chart tab shows two panes: its list on the left and, on the
// right, the chart it opens or starts (ChartPane); below, chart pages are
// pushed over the list. A chart left in a pane when the window narrows covers
// the list, as a pushed page does, until it is closed: nothing typed is hidden.
Page {
    id: nav
    property int currentIndex: 0
    /// 0 drawer, 1 compact rail, 2 extended rail. Two panes below 1440 take
    /// the compact rail (labels under the icons), leaving the chart its room.
    readonly property int layoutMode: width < 600 ? 0 : (width < 840 || (twoPane && width < 1440) ? 1 : 2)
    readonly property var destinations: [
        { label: "Vessa六爻", icon: Icons.token, selectedIcon: Icons.token, outlineByStroke: true },
        { label: "Ombri八字", icon: Icons.dashboard, selectedIcon: Icons.dashboard, outlineByStroke: true },
        { label: "奇门遁甲", icon: Icons.trackChanges, selectedIcon: Icons.trackChanges, outlineByStroke: true },
        { label: "我的", icon: Icons.personOutline, selectedIcon: Icons.person, outlineByStroke: false }
    ]
    /// The page of the current tab (made when the tab is first shown).
    readonly property Item currentPage: pageStack.children[currentIndex]?.item ?? null
    /// Two panes: wide enough for the list and a chart side by side (from
    /// 1100, more at large text).
    readonly property bool twoPane: width >= split.widths.twoPaneWidth
    /// The current chart tab's pane (null on 我的).
    readonly property Item currentPane: currentIndex < 3 ? (panes.children[currentIndex] ?? null) : null
    /// The pane on show: beside the list, or over it in a narrow window while
    /// it still holds a chart; null when none shows.
    readonly property Item shownPane: currentPane && (twoPane || currentPane.page) ? currentPane : null
    readonly property bool paneShown: shownPane !== null
    /// The list is in view (not covered by a kept chart).
    readonly property bool listShown: twoPane || !paneShown
    /// The chart page in the shown pane; null when none shows.
    readonly property Item paneChart: shownPane ? shownPane.page : null

    /// The right pane of the chart tab of this kind (0 六爻, 1 八字, 2 奇门)
    /// while two panes show; null when charts are pushed over the list.
    function chartPane(kind) {
        return twoPane && kind >= 0 && kind < 3 ? panes.children[kind] : null
    }

    // A tab's page is made the first time the tab is shown and then kept, so
    // start-up builds only the tab it opens on and a page keeps its state
    // (search text, scroll position) across tab changes. The pages are named
    // by file, not by type: a type named here would be loaded with this file,
    // and with it every page and chart screen it uses, before the first frame.
    component TabPage: Loader {
        required property string pageName
        active: StackLayout.isCurrentItem
        onLoaded: {
            item.objectName = pageName
            active = true
        }
    }

    function select(index) {
        currentIndex = index
    }

    header: ToolBar {
        id: topBar
        objectName: "topBar"
        visible: nav.layoutMode === 0
        height: visible ? implicitHeight : 0
        Material.background: Theme.background
        Material.foreground: Theme.onBackground
        // Material's bar with its shadow drawn as a gradient (BarShadow).
        background: Rectangle {
            implicitHeight: 48
            color: topBar.Material.toolBarColor
            BarShadow {
                anchors.top: parent.bottom
                width: parent.width
            }
        }
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "menuButton"
                contentItem: MaterialIcon { codePoint: Icons.menu; iconColor: Material.foreground }
                onClicked: drawer.open()
                Accessible.name: "菜单"
                Accessible.onPressAction: clicked()
            }
            Label {
                text: nav.destinations[nav.currentIndex].label
                font.pixelSize: Theme.titleSize
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
    }

    Drawer {
        id: drawer
        objectName: "navDrawer"
        width: 220
        Overlay.modal: Scrim {}
        height: nav.height + (nav.header ? nav.header.height : 0)
        interactive: nav.layoutMode === 0
        // The drawer's rail is made when the drawer first shows (opened or
        // dragged out) and then kept: a window opening wide shows the side
        // rail and need not build this one before its first frame.
        Loader {
            anchors.fill: parent
            active: drawer.visible
            onLoaded: active = true
            sourceComponent: NavigationRail {
                objectName: "drawerRail"
                extended: true
                destinations: nav.destinations
                currentIndex: nav.currentIndex
                onSelected: (index) => { nav.select(index); drawer.close() }
            }
        }
    }
    onLayoutModeChanged: if (layoutMode !== 0) drawer.close()

    RowLayout {
        anchors.fill: parent
        spacing: 0

        NavigationRail {
            objectName: "sideRail"
            visible: nav.layoutMode > 0
            extended: nav.layoutMode === 2
            destinations: nav.destinations
            currentIndex: nav.currentIndex
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
            onSelected: (index) => nav.select(index)
        }

        SplitView {
            id: split
            objectName: "paneSplit"
            Layout.fillWidth: true
            Layout.fillHeight: true
            /// The list's width: kept between runs, within what the window
            /// leaves the chart (C++).
            readonly property ListPaneSplit widths: ListPaneSplit {
                splitWidth: split.width
                shownWidth: pageStack.width
                resizing: split.resizing
            }

            // Between the list and the chart: drawn as a line, dragged with the
            // mouse, and from the keyboard focused by Tab and moved by the
            // arrow keys (Home and End: narrowest and widest).
            handle: Item {
                objectName: "paneHandle"
                implicitWidth: 5
                activeFocusOnTab: true
                Accessible.role: Accessible.Splitter
                Accessible.name: "调整列表宽度"
                Accessible.description: "左右方向键调整列表宽度"
                Accessible.focusable: true
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.activeFocus || parent.SplitHandle.pressed ? 3
                           : (parent.SplitHandle.hovered ? 2 : 1)
                    height: parent.height
                    color: parent.activeFocus || parent.SplitHandle.pressed ? Theme.primary : Theme.outlineVariant
                }
                Keys.onPressed: (event) => { event.accepted = split.widths.pressKey(event.key) }
            }

            StackLayout {
                id: pageStack
                objectName: "pageStack"
                currentIndex: nav.currentIndex
                visible: nav.listShown
                SplitView.fillWidth: !nav.paneShown
                SplitView.preferredWidth: split.widths.listWidth
                SplitView.minimumWidth: 320

                TabPage { pageName: "page0"; source: "pages/LiuyaoListPage.qml" }
                TabPage { pageName: "page1"; source: "pages/BaziListPage.qml" }
                TabPage { pageName: "page2"; source: "pages/QimenListPage.qml" }
                TabPage { pageName: "page3"; source: "pages/MinePage.qml" }
            }

            // One right pane per chart tab, each keeping its chart across tab changes.
            StackLayout {
                id: panes
                objectName: "chartPanes"
                visible: nav.paneShown
                currentIndex: Math.min(nav.currentIndex, 2)
                SplitView.fillWidth: nav.paneShown
                SplitView.minimumWidth: split.widths.chartMinimum

                ChartPane { objectName: "chartPane0" }
                ChartPane { objectName: "chartPane1" }
                ChartPane { objectName: "chartPane2" }
            }
        }
    }
}
