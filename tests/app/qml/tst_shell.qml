import QtQuick
import QtQuick.Controls
import QtTest
import Tarnel

// The main window: title, the four destinations, the adaptive navigation with
// the selected tab kept, pages made once, and the theme choice.
TestCase {
    id: tc
    name: "Shell"
    when: windowShown

    Component { id: mainComponent; Main {} }

    function makeWindow(w) {
        const win = createTemporaryObject(mainComponent, null, { width: w, height: 700 })
        verify(win)
        waitForRendering(win.contentItem)
        return win
    }

    function test_titleAndDestinations() {
        const win = makeWindow(1000)
        compare(win.title, "Tarnel排盘")
        const labels = win.navigation.destinations.map(d => d.label)
        compare(labels, ["Vessa六爻", "Ombri八字", "奇门遁甲", "我的"])
        compare(win.navigation.currentIndex, 0)
    }

    function test_adaptiveLayoutKeepsTab() {
        const win = makeWindow(560)
        const nav = win.navigation
        const topBar = findChild(nav, "topBar")
        const side = findChild(nav, "sideRail")
        // Only the tab on show is made at start; every tab's page once it is shown.
        verify(findChild(nav, "page0"))
        verify(!findChild(nav, "page3"))
        const pagesBefore = []
        for (let i = 3; i >= 0; --i) nav.select(i)
        for (let i = 0; i < 4; ++i) pagesBefore.push(findChild(nav, "page" + i))
        for (let i = 0; i < 4; ++i) verify(pagesBefore[i])

        // Below 600: a top bar whose menu opens a drawer with the extended rail.
        verify(topBar.visible)
        verify(!side.visible)
        mouseClick(findChild(nav, "menuButton"))
        const drawer = findChild(nav, "navDrawer")
        tryCompare(drawer, "position", 1.0)
        verify(findChild(nav, "drawerRail").extended)
        mouseClick(findChild(findChild(nav, "drawerRail"), "railItem2"))
        compare(nav.currentIndex, 2)
        tryCompare(drawer, "position", 0.0)

        // 600 to 840: a compact rail 72 wide; the tab is kept.
        win.width = 700
        tryCompare(side, "visible", true)
        verify(!topBar.visible)
        verify(!side.extended)
        compare(side.width, 72)
        compare(nav.currentIndex, 2)
        // The compact rail names every destination under its icon, inside the rail.
        for (let i = 0; i < 4; ++i) {
            const railItem = findChild(side, "railItem" + i)
            const icon = findChild(railItem, "railIcon")
            const label = findChild(railItem, "railLabel")
            tryVerify(() => label.visible && label.width > 0, 2000, "label " + i)
            compare(label.text, nav.destinations[i].label)
            const iconBox = icon.mapToItem(side, 0, 0, icon.width, icon.height)
            const labelBox = label.mapToItem(side, 0, 0, label.width, label.height)
            verify(labelBox.y >= iconBox.y + iconBox.height, "label " + i + " under its icon")
            verify(labelBox.x >= 0 && labelBox.x + labelBox.width <= side.width, "label " + i + " inside the rail")
            verify(label.contentWidth <= label.width + 0.5, "label " + i + " within its box")
            verify(label.lineCount <= 2 && !label.truncated, "label " + i + " whole")
        }

        // From 840: an extended rail 220 wide.
        win.width = 1000
        tryCompare(side, "extended", true)
        compare(side.width, 220)
        compare(nav.currentIndex, 2)
        // Click only once the rail's column has laid its items out at the new
        // width and height: the compact items are taller, and a click aimed
        // while the column still holds their places lands on the wrong row.
        const item3 = findChild(side, "railItem3")
        tryCompare(item3, "width", 220 - 24)
        tryCompare(item3, "height", 52)
        tryVerify(() => !isPolishScheduled(item3.parent), 2000, "rail column laid out")
        waitForRendering(win.contentItem)
        mouseClick(item3)
        compare(nav.currentIndex, 3)
        compare(findChild(nav, "pageStack").currentIndex, 3)

        // The page objects are the same ones as before every change.
        for (let i = 0; i < 4; ++i) verify(findChild(nav, "page" + i) === pagesBefore[i])
    }

    function test_themeChoice() {
        const win = makeWindow(1000)
        Theme.update(2)
        verify(Theme.isDarkMode)
        compare(win.Material.theme, 1)  // Material.Dark
        Theme.update(1)
        verify(!Theme.isDarkMode)
        compare(win.Material.theme, 0)
        Theme.update(0)
        compare(Theme.mode, 0)
    }
}
