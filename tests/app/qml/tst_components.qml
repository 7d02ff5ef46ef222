import QtQuick
import QtQuick.Controls
import QtTest
import Tarnel

// The shared components and ending an edit by tapping empty space.
TestCase {
    id: tc
    name: "Components"
    when: windowShown
    width: 400
    height: 400

    Component {
        id: cardComponent
        ZarnCard {
            width: 300
            property alias label: inner
            Label { id: inner; text: "内容" }
        }
    }
    Component {
        id: rowComponent
        ChildrenEvenlyRow {
            width: 400
            Label { text: "甲" }
            Label { text: "一段很长很长的内容" }
            Rectangle { implicitHeight: 30 }
            Label { text: "" }
        }
    }
    Component {
        id: fieldComponent
        ClearableTextField { width: 300; label: "搜索(共 0 条记录)"; hint: "输入" }
    }
    Component {
        id: emptyComponent
        ListEmptyWidget { width: 300; height: 200; title: "暂无数据"; subtitle: "点击添加" }
    }
    Component {
        id: windowComponent
        ApplicationWindow {
            width: 400; height: 300; visible: true
            property alias field: textField
            property alias other: otherField
            FocusReleaser { id: releaser }
            Component.onCompleted: releaser.window = this
            Column {
                TextField { id: textField; width: 200 }
                TextField { id: otherField; width: 200 }
            }
        }
    }
    Component {
        id: hostComponent
        ApplicationWindow { width: 400; height: 400; visible: true }
    }
    SignalSpy { id: spy }
    SignalSpy { id: edits; signalName: "edited" }

    // Each component is shown in a window of its own, as in the app.
    function show(component) {
        const host = createTemporaryObject(hostComponent, null)
        const item = createTemporaryObject(component, host.contentItem)
        waitForRendering(host.contentItem)
        return item
    }

    function test_cardSpacingAndTap() {
        const card = show(cardComponent)
        const pos = card.label.mapToItem(card, 0, 0)
        compare(pos.x, 16)  // 8 outer margin + 8 inner spacing
        compare(pos.y, 16)
        spy.target = card
        spy.signalName = "tapped"
        spy.clear()
        mouseClick(card)
        compare(spy.count, 0)  // no tap action: no reaction
        card.tappable = true
        mouseClick(card)
        compare(spy.count, 1)
    }

    // A card with a tap action is one button, in the keyboard order, pressed
    // by Space; a card without one is neither focusable nor read as a button.
    function test_cardAsAControl() {
        const card = show(cardComponent)
        const touch = findChild(card, "cardTouch")
        compare(touch.focusPolicy, Qt.NoFocus)
        verify(touch.Accessible.ignored)
        card.tappable = true
        card.accessibleName = "标题"
        compare(touch.focusPolicy, Qt.TabFocus)
        verify(!touch.Accessible.ignored)
        compare(touch.Accessible.name, "标题")
        compare(touch.Accessible.role, Accessible.Button)
        spy.target = card
        spy.signalName = "tapped"
        spy.clear()
        touch.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(spy.count, 1)
    }

    function test_evenRow() {
        const row = show(rowComponent)
        for (let i = 0; i < 4; ++i) {
            tryCompare(row.children[i], "width", 100)
            compare(row.children[i].x, 100 * i)
        }
        compare(row.implicitHeight, 30)
    }

    function test_clearableField() {
        const field = show(fieldComponent)
        const clear = findChild(field, "clearButton")
        verify(!clear.visible)
        edits.target = field
        field.forceActiveFocus()
        keyClick(Qt.Key_A)
        compare(edits.count, 1)
        compare(edits.signalArguments[0][0], "a")
        verify(clear.visible)
        let textWhenCleared = null
        field.cleared.connect(() => { textWhenCleared = field.text })
        mouseClick(clear)
        compare(textWhenCleared, "a")  // the clear action runs first
        compare(field.text, "")
        verify(!clear.visible)
    }

    function test_emptyWidgetTap() {
        const empty = show(emptyComponent)
        compare(findChild(empty, "emptyTitle").text, "暂无数据")
        spy.target = empty
        spy.signalName = "tapped"
        spy.clear()
        // Only its own button adds: a tap on the blank beside it does nothing.
        mouseClick(empty, 4, 4)
        compare(spy.count, 0)
        const area = findChild(empty, "emptyTapArea")
        mouseClick(area)
        compare(spy.count, 1)
        // The tap area is a button of its own for the keyboard.
        compare(area.Accessible.name, "暂无数据")
        compare(area.Accessible.description, "点击添加")
        area.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(spy.count, 2)
    }

    function test_tapOnEmptySpaceEndsEditing() {
        const win = createTemporaryObject(windowComponent, null)
        waitForRendering(win.contentItem)
        win.field.forceActiveFocus()
        verify(win.field.activeFocus)
        mouseClick(win.contentItem, 300, 250)
        tryVerify(() => !win.field.activeFocus)
        // A press in another field moves the edit there instead.
        win.field.forceActiveFocus()
        mouseClick(win.other)
        tryVerify(() => win.other.activeFocus)
    }
}
