pragma Singleton
import QtQuick

// Code points of the Material Icons font used by the app.
QtObject {
    readonly property int token: 0xea25
    readonly property int dashboard: 0xe871
    readonly property int trackChanges: 0xe8e1
    readonly property int person: 0xe7fd
    readonly property int personOutline: 0xe7ff
    readonly property int menu: 0xe5d2
    readonly property int search: 0xe8b6
    readonly property int clear: 0xe14c
    readonly property int filterList: 0xe152
    readonly property int add: 0xe145
    readonly property int badge: 0xea67
    readonly property int liveHelp: 0xe0c6
    readonly property int sell: 0xf05b
    readonly property int calendarMonth: 0xebcc
    readonly property int arrowDownward: 0xe5db
    readonly property int arrowUpward: 0xe5d8
    readonly property int casino: 0xeb40
    readonly property int close: 0xe5cd
    readonly property int deleteIcon: 0xe872
    readonly property int save: 0xe161
    readonly property int dateRange: 0xe916
    readonly property int schedule: 0xe8b5
    readonly property int arrowBack: 0xe5c4
    readonly property int chevronLeft: 0xe5cb
    readonly property int chevronRight: 0xe5cc
    readonly property int cancel: 0xe5c9
    readonly property int share: 0xe80d
    readonly property int checkCircle: 0xe86c
    readonly property int checkBox: 0xe834
    readonly property int checkBoxOutline: 0xe835
}
