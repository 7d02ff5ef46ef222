import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tarnel

// The four-tab main screen. Below 600 wide a top bar opens a drawer holding
// the extended rail; from 600 a compact rail; from 840 an extended rail.
Page {
    id: nav
    property int currentIndex: 0
    /// 0 drawer, 1 compact rail, 2 extended rail
    readonly property int layoutMode: width < 600 ? 0 : (width < 840 ? 1 : 2)
    readonly property var destinations: [
        { label: "Vessa六爻", icon: Icons.token, selectedIcon: Icons.token, outlineByStroke: true },
        { label: "Ombri八字", icon: Icons.dashboard, selectedIcon: Icons.dashboard, outlineByStroke: true },
        { label: "奇门遁甲", icon: Icons.trackChanges, selectedIcon: Icons.trackChanges, outlineByStroke: true },
        { label: "我的", icon: Icons.personOutline, selectedIcon: Icons.person, outlineByStroke: false }
    ]
    /// The page of the current tab (made when the tab is first shown).
    readonly property Item currentPage: pageStack.children[currentIndex]?.item ?? null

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
            Layout.preferredWidth: extended ? 220 : 72
            onSelected: (index) => nav.select(index)
        }

        StackLayout {
            id: pageStack
            objectName: "pageStack"
            currentIndex: nav.currentIndex
            Layout.fillWidth: true
            Layout.fillHeight: true

            TabPage { pageName: "page0"; source: "pages/LiuyaoListPage.qml" }
            TabPage { pageName: "page1"; source: "pages/BaziListPage.qml" }
            TabPage { pageName: "page2"; source: "pages/QimenListPage.qml" }
            TabPage { pageName: "page3"; source: "pages/MinePage.qml" }
        }
    }
}
