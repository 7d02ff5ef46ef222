import QtQuick
import QtQuick.Controls
import QtTest
import Tarnel

// The shared pieces of the chart pages: date and time pickers, the tag field,
// the confirmation dialog and the bottom message bar.
TestCase {
    id: tc
    name: "ChartComponents"
    when: windowShown
    width: 420
    height: 700

    Component {
        id: hostComponent
        ApplicationWindow { width: 420; height: 700; visible: true }
    }
    Component { id: datePickerComponent; DatePickerDialog {} }
    Component { id: timePickerComponent; TimePickerDialog {} }
    Component { id: confirmComponent; ConfirmDialog { title: "提醒"; text: "确定要删除吗？" } }
    Component { id: tagFieldComponent; TagField { width: 380 } }
    Component { id: messageBarComponent; MessageBar {} }
    SignalSpy { id: spy }

    function show(component, props) {
        const host = createTemporaryObject(hostComponent, null)
        const item = createTemporaryObject(component, host.contentItem, props || {})
        waitForRendering(host.contentItem)
        return item
    }

    function findChild(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findChild(kids[i], name)
            if (found) return found
        }
        // Popups keep their content under contentItem / footer.
        if (item.contentItem && item.contentItem !== item) {
            const inContent = findChild(item.contentItem, name)
            if (inContent) return inContent
        }
        if (item.footer) {
            const inFooter = findChild(item.footer, name)
            if (inFooter) return inFooter
        }
        return null
    }

    function clickButton(popup, name) {
        const button = findChild(popup, name)
        verify(button, "button " + name)
        mouseClick(button)
    }

    // --- date picker ---------------------------------------------------------

    function test_datePickerPicksADay() {
        const picker = show(datePickerComponent)
        spy.signalName = "picked"
        spy.target = picker
        spy.clear()
        picker.openAt(2024, 3, 5)
        tryCompare(picker, "opened", true)
        const day20 = findChild(picker, "day20")
        verify(day20, "the 20th of the shown month")
        mouseClick(day20)
        compare(picker.day, 20)
        clickButton(picker, "confirmButton")
        tryCompare(picker, "visible", false)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 2024)
        compare(spy.signalArguments[0][1], 3)
        compare(spy.signalArguments[0][2], 20)
    }

    function test_datePickerCancelAnswersNothing() {
        const picker = show(datePickerComponent)
        spy.signalName = "picked"
        spy.target = picker
        spy.clear()
        picker.openAt(2024, 3, 5)
        tryCompare(picker, "opened", true)
        mouseClick(findChild(picker, "day9"))
        clickButton(picker, "cancelButton")
        tryCompare(picker, "visible", false)
        compare(spy.count, 0)
    }

    function test_datePickerJumpsAcrossTheYears() {
        const picker = show(datePickerComponent)
        picker.openAt(2024, 3, 5)
        tryCompare(picker, "opened", true)
        // Typing a year shows that year's month at once: year 1 is one edit away.
        const yearField = findChild(picker, "yearField")
        yearField.text = "1"
        yearField.editingFinished()
        compare(picker.shownYear, 1)
        compare(picker.shownMonth, 3)
        mouseClick(findChild(picker, "day1"))
        compare(picker.year, 1)
        compare(picker.month, 3)
        // Before 1 January of year 1 there is nothing to go to.
        picker.showMonth(1, 1)
        verify(!findChild(picker, "previousMonth").enabled)
        picker.showMonth(0, 12)
        compare(picker.shownYear, 1)
        // The last day on offer is 1 January 2200.
        picker.showMonth(2200, 5)
        compare(picker.shownMonth, 1)
        verify(!findChild(picker, "nextMonth").enabled)
        waitForRendering(picker.contentItem)
        mouseClick(findChild(picker, "day2"))
        compare(picker.day, 1)  // 2 January 2200 cannot be picked
        mouseClick(findChild(picker, "day1"))
        compare(picker.year, 2200)
        compare(picker.day, 1)
        picker.close()
    }

    function test_datePickerWorksFromTheKeyboardAndIsNamed() {
        const picker = show(datePickerComponent)
        spy.signalName = "picked"
        spy.target = picker
        spy.clear()
        picker.openAt(2024, 3, 5)
        tryCompare(picker, "opened", true)
        compare(findChild(picker, "previousMonth").Accessible.name, "上个月")
        compare(findChild(picker, "nextMonth").Accessible.name, "下个月")
        compare(findChild(picker, "yearField").Accessible.name, "年份")
        compare(findChild(picker, "monthBox").Accessible.name, "月份 3月")
        // A day is a button named by its date: Space chooses it.
        const day20 = findChild(picker, "day20")
        compare(day20.Accessible.name, "2024年3月20日")
        day20.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(picker.day, 20)
        // The month arrows by keyboard and by a screen reader's press.
        const next = findChild(picker, "nextMonth")
        next.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(picker.shownMonth, 4)
        findChild(picker, "previousMonth").forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(picker.shownMonth, 3)
        compare(spy.count, 0)
        // Enter chooses a day and confirms, as "确定" does.
        findChild(picker, "day21").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(picker.day, 21)
        compare(picker.title, "2024年3月21日")
        tryCompare(picker, "visible", false)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][2], 21)
    }

    function test_datePickerShowsTheRightWeekdays() {
        const picker = show(datePickerComponent)
        picker.openAt(2024, 3, 5)
        tryCompare(picker, "opened", true)
        // 1 March 2024 was a Friday: with weeks starting on Monday (Chinese
        // locale) it stands in the fifth column, under the first row's start.
        const first = findChild(picker, "day1")
        const eighth = findChild(picker, "day8")
        compare(first.y, eighth.y - first.height)
        compare(first.x, eighth.x)
        picker.close()
    }

    // --- time picker ---------------------------------------------------------

    function test_timePickerAnswersHourAndMinute() {
        const picker = show(timePickerComponent)
        spy.signalName = "picked"
        spy.target = picker
        spy.clear()
        picker.openAt(13, 45)
        tryCompare(picker, "opened", true)
        compare(picker.title, "13:45")
        // The wheels show the rows they report.
        tryCompare(findChild(picker, "hourWheel").currentItem, "text", "13")
        tryCompare(findChild(picker, "minuteWheel").currentItem, "text", "45")
        picker.hour = 0
        picker.minute = 7
        compare(picker.title, "00:07")
        // Each wheel is a named picker telling its value, turned by the arrow keys.
        const hours = findChild(picker, "hourWheel")
        compare(hours.Accessible.name, "小时 00")
        compare(findChild(picker, "minuteWheel").Accessible.name, "分钟 07")
        verify(hours.activeFocus, "the hour wheel takes the focus on opening")
        keyClick(Qt.Key_Down)
        compare(picker.hour, 1)
        compare(hours.Accessible.name, "小时 01")
        keyClick(Qt.Key_Up)
        clickButton(picker, "confirmButton")
        tryCompare(picker, "visible", false)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 0)
        compare(spy.signalArguments[0][1], 7)
    }

    // --- confirmation dialog -------------------------------------------------

    function test_confirmDialogActsOnlyOnConfirm() {
        const dialog = show(confirmComponent)
        spy.signalName = "confirmed"
        spy.target = dialog
        spy.clear()
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(findChild(dialog, "cancelButton").text, "取消")
        compare(findChild(dialog, "confirmButton").text, "确定")
        compare(findChild(dialog, "confirmText").text, "确定要删除吗？")
        clickButton(dialog, "cancelButton")
        tryCompare(dialog, "visible", false)
        compare(spy.count, 0)
        dialog.open()
        tryCompare(dialog, "opened", true)
        clickButton(dialog, "confirmButton")
        tryCompare(dialog, "visible", false)
        compare(spy.count, 1)
    }

    // --- tag field -----------------------------------------------------------

    function test_tagFieldTurnsTypedTextIntoChips() {
        const field = show(tagFieldComponent)
        compare(field.placeholderText, "输入标签，支持多个，用空格或逗号隔开")
        field.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Comma)
        compare(field.tags, ["a"])
        compare(field.text, "")
        compare(field.placeholderText, "")  // no hint once there are tags
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_Space)
        compare(field.tags, ["a", "b"])
        // A separator typed into the empty field adds nothing.
        keyClick(Qt.Key_Comma)
        compare(field.tags, ["a", "b"])
        field.clear()
        // Enter adds the trimmed text; equal tags may repeat.
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return)
        compare(field.tags, ["a", "b", "a"])
        compare(field.text, "")
        waitForRendering(field)
        const chip = findChild(field, "tagChip1")
        verify(chip)
        mouseClick(findChild(chip, "chipClose"))
        compare(field.tags, ["a", "a"])
    }

    function test_tagChipsStayWithinTheFieldAndScroll() {
        const field = show(tagFieldComponent)
        const many = []
        for (let i = 0; i < 30; ++i) many.push("标签" + i)
        field.tags = many
        waitForRendering(field)
        const block = findChild(field, "chipBlock")
        // 0.8 of the 420 window, but always leaving room to type.
        verify(block.width <= 420 * 0.8)
        verify(block.width <= field.width - 96)
        verify(block.height <= 2 * 32 + 4, "two rows shown")
        verify(block.contentHeight > block.height, "the rest scrolls")
        verify(field.leftPadding > block.width)
    }

    // --- message bar ---------------------------------------------------------

    function test_messageBarShowsReplacesAndCloses() {
        const bar = show(messageBarComponent)
        verify(!bar.visible)
        bar.show("已保存")
        compare(bar.queue.duration, 2000)
        tryCompare(bar, "visible", true)
        compare(findChild(bar, "messageText").text, "已保存")
        bar.show("下一条")
        compare(bar.queue.pending, 1)
        bar.replace("乙+丙：奇仪顺遂\n")
        compare(bar.queue.pending, 0)
        compare(bar.queue.duration, 4000)
        compare(findChild(bar, "messageText").text, "乙+丙：奇仪顺遂\n")
        mouseClick(findChild(bar, "messageClose"))
        verify(!bar.showing)
        tryCompare(bar, "visible", false)
    }
}
