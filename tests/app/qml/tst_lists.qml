import QtQuick
import QtQuick.Controls
import QtTest
import Tarnel

// The three list pages through their QML items: count label, empty state,
// items and their rows, search with its pause, the clear button, tab changes,
// the filter drawer with working copies and the date-range picker's limits.
TestCase {
    id: tc
    name: "Lists"
    when: windowShown

    Component { id: mainComponent; Main {} }
    SignalSpy { id: spy }
    // Reads (and resets) the program's options of a kind, as a drawer would.
    FilterDraft { id: probe }

    function optionsOf(kind) {
        probe.kind = kind
        probe.load()
        return probe
    }

    property var win: null

    function init() {
        LiuyaoList.clear()
        BaziList.clear()
        QimenList.clear()
        for (const k of [0, 1, 2]) {
            probe.kind = k
            probe.reset()
            probe.confirm()
        }
        win = createTemporaryObject(mainComponent, null, { width: 1000, height: 700 })
        verify(win)
        waitForRendering(win.contentItem)
    }

    function page(i) {
        win.navigation.select(i)
        const p = findChild(win.navigation, "page" + i)
        verify(p)
        waitForRendering(p)
        return p
    }

    // Visible delegates of a page's list, top first.
    function items(p) {
        const list = findChild(p, "recordList")
        const out = []
        const kids = list.contentItem.children
        for (let i = 0; i < kids.length; ++i)
            if (kids[i].visible && kids[i].width > 0 && kids[i].tapped !== undefined) out.push(kids[i])
        out.sort((a, b) => a.y - b.y)
        return out
    }

    // A chart page the request may have opened goes away again.
    function backToList() {
        if (win.stackView.depth > 1) win.stackView.pop(null, StackView.Immediate)
        waitForRendering(win.contentItem)
    }

    function typeSearch(p, text) {
        const field = findChild(p, "searchField")
        field.forceActiveFocus()
        for (const ch of text) keyClick(ch)
    }

    function test_emptyPagesShowTheirStateAndStartANewRecord_data() {
        return [
            { tag: "liuyao", index: 0, title: "暂无六爻数据", subtitle: "高效管理六爻数据，点击添加",
              hint: "输入卦名、卦题、标签，支持模糊匹配" },
            { tag: "bazi", index: 1, title: "暂无八字数据", subtitle: "高效管理八字数据，点击添加",
              hint: "输入命主姓名、标签、四柱，支持模糊匹配" },
            { tag: "qimen", index: 2, title: "暂无奇门数据", subtitle: "高效管理奇门数据，点击添加",
              hint: "输入卦题、标签，支持模糊匹配" }
        ]
    }
    function test_emptyPagesShowTheirStateAndStartANewRecord(data) {
        const p = page(data.index)
        const empty = findChild(p, "emptyState")
        verify(empty.visible)
        verify(!findChild(p, "recordList").visible)
        compare(empty.title, data.title)
        compare(empty.subtitle, data.subtitle)
        compare(findChild(p, "searchField").label, "搜索(共 0 条记录)")
        compare(findChild(p, "searchField").hint, data.hint)
        spy.target = p
        spy.signalName = "newRecordRequested"
        spy.clear()
        mouseClick(findChild(empty, "emptyTapArea"))
        compare(spy.count, 1)
        backToList()
        mouseClick(findChild(p, "addButton"))
        compare(spy.count, 2)
        backToList()
    }

    function test_liuyaoItemsAndSearch() {
        LiuyaoList.addRecord({ question: "问婚姻", zhuaGua: "乾为天", ganZhiDate: "寅-甲子",
                                       createdAt: 1000, tags: ["感情"] })
        LiuyaoList.addRecord({ question: "问财运 Ok", zhuaGua: "乾为天", bianGua: "天风姤",
                                       date: "2000-01-01 12:00:00", createdAt: 2000 })
        const p = page(0)
        tryCompare(findChild(p, "recordList"), "visible", true)
        compare(findChild(p, "searchField").label, "搜索(共 2 条记录)")
        let rows = items(p)
        compare(rows.length, 2)
        compare(findChild(rows[0], "titleText").text, "丙子月戊午日，乾为天之天风姤")
        compare(findChild(rows[0], "dateText").text, "2000-01-01 12:00")
        verify(!findChild(rows[0], "tagRow").visible)
        compare(findChild(rows[1], "titleText").text, "寅月甲子日，乾为天")
        compare(findChild(rows[1], "dateText").text, "寅月甲子日")
        verify(findChild(rows[1], "tagRow").visible)

        // A search for nothing says so (not the add prompt); the label says
        // how many of all it shows.
        typeSearch(p, "zz")
        tryCompare(findChild(p, "noMatchState"), "visible", true)
        verify(!findChild(p, "emptyState").visible)
        compare(findChild(p, "searchField").label, "筛选出 0 条（共 2 条）")

        // The text stays across a tab change.
        page(2)
        const back = page(0)
        compare(findChild(back, "searchField").text, "zz")

        // The clear button shows every record again and empties the field.
        mouseClick(findChild(back, "clearButton"))
        compare(findChild(back, "searchField").text, "")
        tryCompare(findChild(back, "recordList"), "visible", true)
        compare(LiuyaoList.count, 2)

        // Latin text in the same case finds its record.
        typeSearch(back, "Ok")
        tryCompare(LiuyaoList, "count", 1)
        mouseClick(findChild(back, "clearButton"))
        tryCompare(LiuyaoList, "count", 2)

        // A tapped item asks to open its record.
        spy.target = back
        spy.signalName = "openRecordRequested"
        spy.clear()
        waitForRendering(back)
        mouseClick(items(back)[0])
        compare(spy.count, 1)
        // It is asked for by id, straight from the list.
        compare(LiuyaoList.recordMap(spy.signalArguments[0][0]).question, "问财运 Ok")
        verify(spy.signalArguments[0][0] > 0)
        backToList()
    }

    function test_baziItemRows() {
        BaziList.addRecord({ name: "甲", siZhu: "甲辰 丙寅 戊辰 庚申", date: "2024-02-29 08:30:00",
                                     isLunar: true, createdAt: 2000 })
        BaziList.addRecord({ name: "乙", siZhu: "甲辰 丙寅 己巳 庚午", date: "2024-03-01 08:30:00",
                                     tags: ["客户"], createdAt: 1000 })
        const p = page(1)
        tryCompare(findChild(p, "recordList"), "visible", true)
        const rows = items(p)
        compare(rows.length, 2)
        compare(findChild(rows[0], "nameText").text, "甲")
        compare(findChild(rows[0], "siZhuText").text, "甲辰 丙寅 戊辰 庚申")
        compare(findChild(rows[0], "dateText").text, "二〇二四年正月二十  08:30")
        verify(!findChild(rows[0], "tagRow").visible)
        compare(findChild(rows[1], "dateText").text, "2024-03-01 08:30")
        verify(findChild(rows[1], "tagRow").visible)
        // The pillars sit at the end of the first row, right of the name.
        const name = findChild(rows[0], "nameText"), siZhu = findChild(rows[0], "siZhuText")
        verify(siZhu.mapToItem(rows[0], 0, 0).x > name.mapToItem(rows[0], 0, 0).x + name.width - 1)
    }

    function test_qimenItemAt2330() {
        QimenList.addRecord({ question: "夜盘", date: "2000-01-01 23:30:00", createdAt: 1000 })
        const p = page(2)
        tryCompare(findChild(p, "recordList"), "visible", true)
        const row = items(p)[0]
        compare(findChild(row, "titleText").text, "己卯 丙子 己未 甲子")
        compare(findChild(row, "dateText").text, "2000-01-01 23:30")
        compare(findChild(row, "questionText").text, "夜盘")
    }

    function test_drawerKeepsOptionsUntilConfirmed() {
        const p = page(2)
        const drawer = findChild(p, "filterDrawer")
        mouseClick(findChild(p, "filterButton"))
        tryCompare(drawer, "opened", true)
        compare(findChild(drawer, "dateRangeButton").text, "选择日期范围")
        compare(findChild(drawer, "createdRangeButton").text, "选择日期范围")
        verify(findChild(findChild(drawer, "dateOrder"), "segment0").checked)
        verify(findChild(findChild(drawer, "createdOrder"), "segment0").checked)

        // Pick a range in the chart-date picker: two taps and 确定.
        mouseClick(findChild(drawer, "dateRangeButton"))
        const picker = findChild(drawer, "datePicker")
        tryCompare(picker, "opened", true)
        picker.showMonth(2024, 6)
        waitForRendering(picker.contentItem)
        mouseClick(findChild(picker.contentItem, "day3"))
        mouseClick(findChild(picker.contentItem, "day12"))
        mouseClick(findChild(picker.footer, "pickerConfirm"))
        tryCompare(picker, "visible", false)
        compare(findChild(drawer, "dateRangeButton").text, "2024-06-03 - 2024-06-12")
        mouseClick(findChild(findChild(drawer, "dateOrder"), "segment1"))
        verify(findChild(findChild(drawer, "dateOrder"), "segment1").checked)

        // Closing without 确定 drops the working copies.
        drawer.close()
        tryCompare(drawer, "visible", false)
        compare(optionsOf(2).dateFrom, "")
        mouseClick(findChild(p, "filterButton"))
        tryCompare(drawer, "opened", true)
        compare(findChild(drawer, "dateRangeButton").text, "选择日期范围")
        verify(findChild(findChild(drawer, "dateOrder"), "segment0").checked)

        // Confirming applies to this kind only.
        drawer.draft.setDateRange("2024-06-03", "2024-06-12")
        mouseClick(findChild(drawer, "confirmButton"))
        tryCompare(drawer, "visible", false)
        compare(optionsOf(2).dateTo, "2024-06-12")
        compare(optionsOf(0).dateTo, "")
        compare(optionsOf(1).dateTo, "")

        // 重置 then 确定: no range, newest first.
        mouseClick(findChild(p, "filterButton"))
        tryCompare(drawer, "opened", true)
        compare(findChild(drawer, "dateRangeButton").text, "2024-06-03 - 2024-06-12")
        mouseClick(findChild(drawer, "resetButton"))
        compare(findChild(drawer, "dateRangeButton").text, "选择日期范围")
        verify(drawer.opened)
        mouseClick(findChild(drawer, "confirmButton"))
        tryCompare(drawer, "visible", false)
        const o = optionsOf(2)
        compare(o.dateFrom, "")
        verify(o.sortByCreatedAtDesc && o.sortByDateDesc && !o.sortByDateFirst)
    }

    function test_creationPickerLimits() {
        const p = page(1)
        const drawer = findChild(p, "filterDrawer")
        mouseClick(findChild(p, "filterButton"))
        tryCompare(drawer, "opened", true)
        mouseClick(findChild(drawer, "createdRangeButton"))
        const picker = findChild(drawer, "createdPicker")
        tryCompare(picker, "opened", true)
        // May 2024: the 1st is the first day offered; April cannot be shown.
        picker.showMonth(2024, 5)
        waitForRendering(picker.contentItem)
        verify(!findChild(picker.contentItem, "prevMonth").enabled)
        picker.showMonth(2024, 3)
        compare(picker.shownMonth, 5)
        verify(!picker.pick(20240430))
        compare(picker.fromKey, 0)
        mouseClick(findChild(picker.contentItem, "day1"))
        compare(picker.fromKey, 20240501)
        // Nothing after today.
        const today = picker.dates.parse(FilterOptions.today())
        verify(!picker.pick(today + 10000))  // a year after today
        compare(picker.toKey, 0)
        verify(picker.pick(today))
        compare(picker.toKey, today)
        mouseClick(findChild(picker.footer, "pickerCancel"))
        tryCompare(picker, "visible", false)
        compare(findChild(drawer, "createdRangeButton").text, "选择日期范围")
        drawer.close()
        tryCompare(drawer, "visible", false)
    }

    function test_chartDatePickerReachesYearOne() {
        const p = page(0)
        const drawer = findChild(p, "filterDrawer")
        mouseClick(findChild(p, "filterButton"))
        tryCompare(drawer, "opened", true)
        mouseClick(findChild(drawer, "dateRangeButton"))
        const picker = findChild(drawer, "datePicker")
        tryCompare(picker, "opened", true)
        const year = findChild(picker.contentItem, "yearBox")
        compare(year.from, 1)
        compare(year.to, 2200)
        picker.showMonth(1, 1)
        waitForRendering(picker.contentItem)
        mouseClick(findChild(picker.contentItem, "day1"))
        picker.showMonth(2200, 1)
        compare(picker.shownYear, 2200)
        verify(!findChild(picker.contentItem, "nextMonth").enabled)
        picker.pick(22000102)  // after 1 January 2200: refused
        compare(picker.toKey, 0)
        picker.pick(22000101)
        mouseClick(findChild(picker.footer, "pickerConfirm"))
        tryCompare(picker, "visible", false)
        compare(findChild(drawer, "dateRangeButton").text, "0001-01-01 - 2200-01-01")
        drawer.close()
        tryCompare(drawer, "visible", false)
    }
}
