import QtQuick
import QtQuick.Controls
import QtTest
import Tarnel

// The Qimen page through its QML items: input area, pickers, the die, the
// panel with its board and messages, the question check and the delete dialog.
TestCase {
    id: tc
    name: "QimenPage"
    when: windowShown
    width: 800
    height: 900

    Component {
        id: windowComponent
        ApplicationWindow {
            width: 800; height: 900; visible: true
            property alias stack: stackView
            StackView { id: stackView; anchors.fill: parent; initialItem: Item {} }
        }
    }
    Component { id: pageComponent; QimenPage {} }

    property var win: null

    function findChild(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findChild(kids[i], name)
            if (found) return found
        }
        if (item.contentItem && item.contentItem !== item) {
            const inContent = findChild(item.contentItem, name)
            if (inContent) return inContent
        }
        if (item.footer) {
            const inFooter = findChild(item.footer, name)
            if (inFooter) return inFooter
        }
        if (item.header) {
            const inHeader = findChild(item.header, name)
            if (inHeader) return inHeader
        }
        return null
    }

    // The chart session of the page last opened, and a moment set before it opened.
    property var chart: null
    property var pendingMoment: null

    // Opens the page the way the list page does: a new chart, or (recordId)
    // the stored record with that id.
    function openPage(recordId) {
        win = createTemporaryObject(windowComponent, null)
        const page = win.stack.push(pageComponent, { recordId: recordId ?? null }, StackView.Immediate)
        chart = page.session
        if (pendingMoment) setMoment(...pendingMoment)
        waitForRendering(win.contentItem)
        return page
    }

    function setMoment(y, mo, d, h, mi) {
        if (!chart) {
            pendingMoment = [y, mo, d, h, mi]  // for the page about to open
            return
        }
        pendingMoment = null
        chart.pickDate(y, mo, d)
        chart.pickTime(h, mi)
    }

    function startChart(page) {
        mouseClick(findChild(page.input, "startButton"))
        tryVerify(() => page.panel && page.panel.visible && findChild(page, "inputLoader").opacity === 0, 2000)
        waitForRendering(page)
    }

    function init() {
        chart = null
        pendingMoment = null
    }

    function test_newChartStartsWithTheInputAndStartFixesNow() {
        const page = openPage()
        verify(page.input && page.input.visible)
        verify(!page.panel)
        verify(!findChild(page, "deleteButton").visible)
        verify(!chart.hasDate)
        startChart(page)
        verify(chart.hasDate)  // the current moment became the chart's date
        verify(findChild(page, "inputLoader").item === null, "the input area is gone after the fade")
        verify(findChild(page.panel, "backButton").visible)
        // "返回" goes back to the input area with the moment kept.
        const moment = chart.dateText + " " + chart.timeText
        mouseClick(findChild(page.panel, "backButton"))
        tryVerify(() => page.input && page.input.visible && !page.panel, 2000)
        compare(chart.dateText + " " + chart.timeText, moment)
    }

    function test_theCrossFadeTakes300ms() {
        const page = openPage()
        mouseClick(findChild(page.input, "startButton"))
        const loader = findChild(page, "panelLoader")
        tryVerify(() => loader.opacity > 0 && loader.opacity < 1, 1000, "half way: " + loader.opacity)
        tryCompare(findChild(page, "panelLoader"), "opacity", 1, 1000)
    }

    function test_theDieTurnsThenGivesARandomMoment() {
        setMoment(1900, 1, 1, 0, 0)
        const page = openPage()
        const input = page.input
        mouseClick(findChild(input, "die"))
        compare(input.dieTurns, 1)
        compare(chart.dateText, "1900-01-01")  // not yet: the die is turning
        tryVerify(() => chart.dateText !== "1900-01-01", 1000)
        const year = chart.year
        const thisYear = new Date().getFullYear()
        verify(year >= thisYear - 30 && year <= thisYear + 30, "year " + year)
        mouseClick(findChild(input, "die"))
        compare(input.dieTurns, 0)
        // The die is a named button: the keyboard turns it too.
        const die = findChild(input, "die")
        compare(die.Accessible.name, "随机时间")
        die.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(input.dieTurns, 1)
    }

    function test_pickingADateKeepsTheTimeAndPickingATimeKeepsTheDay() {
        setMoment(2024, 3, 5, 14, 25)
        const page = openPage()
        mouseClick(findChild(page.input, "dateButton"))
        const datePicker = page.datePicker
        tryCompare(datePicker, "opened", true)
        compare(datePicker.year, 2024)
        compare(datePicker.month, 3)
        compare(datePicker.day, 5)
        mouseClick(findChild(datePicker, "day18"))
        mouseClick(findChild(datePicker, "confirmButton"))
        tryCompare(datePicker, "visible", false)
        compare(chart.dateText, "2024-03-18")
        compare(chart.timeText, "14:25")

        mouseClick(findChild(page.input, "timeButton"))
        const timePicker = page.timePicker
        tryCompare(timePicker, "opened", true)
        compare(timePicker.hour, 14)
        compare(timePicker.minute, 25)
        timePicker.hour = 6
        timePicker.minute = 0
        mouseClick(findChild(timePicker, "confirmButton"))
        tryCompare(timePicker, "visible", false)
        compare(chart.dateText, "2024-03-18")
        compare(chart.timeText, "06:00")
    }

    function test_doubleTapReturnsToTheOpeningMoment() {
        setMoment(2024, 6, 1, 12, 0)
        const page = openPage()
        startChart(page)
        setMoment(2001, 1, 1, 5, 5)
        setMoment(2010, 10, 10, 10, 10)
        const dateText = findChild(page.panel, "dateText")
        compare(dateText.text, "2010-10-10")
        mouseDoubleClickSequence(dateText)
        compare(chart.dateText + " " + chart.timeText, "2024-06-01 12:00")
        tryVerify(() => dateText.tapPending === false, 2000, "the single tap's wait is over")
        verify(!page.datePicker.visible, "a double tap does not open the picker")
        // A single tap on the time opens the time picker.
        mouseClick(findChild(page.panel, "timeText"))
        tryCompare(page.timePicker, "opened", true)
        page.timePicker.close()
        tryCompare(page.timePicker, "visible", false)
        // The date and time are buttons: named, and Space opens their picker at once.
        compare(dateText.Accessible.name, "日期 2024-06-01")
        dateText.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(page.datePicker, "opened", true)
        page.datePicker.close()
        tryCompare(page.datePicker, "visible", false)
    }

    function test_lateEveningShowsTheNextDaysPillarAndTheCentreStaysQuiet() {
        setMoment(1999, 12, 31, 23, 30)
        const page = openPage()
        startChart(page)
        compare(findChild(page.panel, "dateText").text, "1999-12-31")
        compare(findChild(page.panel, "timeText").text, "23:30")
        compare(findChild(page.panel, "pillarsText").text, "己卯 丙子 戊午 壬子")
        const header = findChild(page.panel, "headerLine")
        verify(header.text.startsWith("值符:"))
        verify(header.text.indexOf("  值使:") > 0 && header.text.indexOf("   日空:") > 0)
        verify(header.text.indexOf("  时空:") > 0 && header.text.indexOf("  驿马:") > 0)

        const centre = findChild(page.panel, "palace5")
        compare(findChild(centre, "centreText").text, "阳遁7局")
        compare(findChild(centre, "god").text, "")
        compare(findChild(centre, "door").text, "")
        compare(findChild(centre, "earth").text.length, 1)
        verify(!findChild(centre, "heaven0"))
        mouseClick(findChild(centre, "earth"))
        waitForRendering(page)
        verify(!page.messageBar.showing, "the centre has no message")
    }

    function test_boardInOrderWithRedMarks() {
        setMoment(2024, 6, 1, 12, 0)
        const page = openPage()
        startChart(page)
        const order = [4, 9, 2, 3, 5, 7, 8, 1, 6]
        let previous = null
        for (let i = 0; i < 9; ++i) {
            const cell = findChild(page.panel, "palace" + order[i])
            verify(cell, "palace " + order[i])
            const pos = cell.mapToItem(page.panel, 0, 0)
            if (i % 3 !== 0) {
                compare(pos.y, previous.y)
                verify(pos.x > previous.x)
            }
            previous = pos
            fuzzyCompare(cell.height, cell.width, 1)  // square cells
        }
        verify(page.panel.model.source === page.session, "the panel reads the page's own chart session")
        // Exactly one door is the duty door and drawn in red.
        const cells = page.panel.model.cells
        let dutyDoors = 0
        for (let j = 0; j < cells.length; ++j) if (cells[j].doorMarked) ++dutyDoors
        compare(dutyDoors, 1)
    }

    function test_tappingASecondStemReplacesTheMessage() {
        setMoment(2024, 6, 1, 12, 0)
        const page = openPage()
        startChart(page)
        const first = findChild(page.panel, "palace7")
        // Named by its palace first, then what it holds.
        verify(first.Accessible.name.startsWith("兑七宫："), first.Accessible.name)
        compare(first.Accessible.name, first.cell.spoken)
        const stem = findChild(first, "heaven0")
        compare(stem.Accessible.name, "天盘" + stem.text)
        mouseClick(stem)
        compare(page.messageBar.text, page.panel.model.meaning(7))
        compare(page.messageBar.queue.duration, 4000)
        const second = findChild(page.panel, "palace4")
        mouseClick(findChild(second, "earth"))
        compare(page.messageBar.text, page.panel.model.meaning(4))
        compare(page.messageBar.queue.pending, 0)
        mouseClick(findChild(page.messageBar, "messageClose"))
        verify(!page.messageBar.showing)
        // A stem chosen from the keyboard says its message as well.
        findChild(second, "earth").forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(page.messageBar.text, page.panel.model.meaning(4))
    }

    function test_anEmptyQuestionBlocksSavingWhileBlanksPass() {
        setMoment(2024, 6, 1, 12, 0)
        const page = openPage()
        startChart(page)
        const save = findChild(page.panel, "saveButton")
        compare(page.panel.questionField.Accessible.name, "卦题")
        compare(page.panel.summaryField.Accessible.name, "背景与断语")
        mouseClick(save)
        compare(findChild(page.panel, "questionError").text, "卦题不能为空")
        compare(chart.questionCheck, "卦题不能为空")
        verify(findChild(page.panel, "questionError").visible)
        compare(win.stack.depth, 2)  // still open
        const question = page.panel.questionField
        question.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        compare(chart.question, "  ")
        mouseClick(save)
        tryCompare(win.stack, "depth", 1)
        verify(!chart.hasDate, "the session starts afresh after saving")
    }

    function test_aStoredRecordOpensOnThePanelAndAsksBeforeDeleting() {
        QimenList.addRecord({ id: 5, question: "问", date: "2024-06-01 12:00:00", createdAt: 1000 })
        const page = openPage(5)
        verify(page.editing)
        verify(page.panel && page.panel.visible)
        verify(!page.input)
        verify(!findChild(page.panel, "backButton").visible)
        const del = findChild(page, "deleteButton")
        verify(del.visible)
        compare(del.Accessible.name, "删除")
        compare(findChild(page, "pageBack").Accessible.name, "返回")
        mouseClick(del)
        tryCompare(page.deleteDialog, "opened", true)
        compare(page.deleteDialog.title, "提醒")
        mouseClick(findChild(page.deleteDialog, "cancelButton"))
        tryCompare(page.deleteDialog, "visible", false)
        compare(win.stack.depth, 2)
        mouseClick(del)
        tryCompare(page.deleteDialog, "opened", true)
        mouseClick(findChild(page.deleteDialog, "confirmButton"))
        tryCompare(win.stack, "depth", 1)
    }

    function test_summaryAndTagsReachTheCreationState() {
        setMoment(2024, 6, 1, 12, 0)
        const page = openPage()
        startChart(page)
        page.panel.summaryField.forceActiveFocus()
        keyClick(Qt.Key_O)
        keyClick(Qt.Key_K)
        compare(chart.summary, "ok")
        const tags = page.panel.tagField
        tags.forceActiveFocus()
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_Comma)
        compare(tags.tags, ["x"])
        page.panel.questionField.text = "问"
        mouseClick(findChild(page.panel, "saveButton"))
        tryCompare(win.stack, "depth", 1)
    }
}
