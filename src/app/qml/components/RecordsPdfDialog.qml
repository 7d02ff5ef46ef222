import QtQuick
import QtQuick.Dialogs
import Tarnel

// The save dialog of a list's "导出PDF": the marked records, one a page, into
// the chosen file. Loaded by the list frame when first asked for, so the
// dialogs module stays out of the first screen.
FileDialog {
    id: dialog
    /// The kind's number and the ids to export; the ChartShare that writes.
    property int recordKind: -1
    property var ids: []
    property ChartShare share: null
    signal exported()

    objectName: "selectionPdfDialog"
    title: "导出PDF"
    fileMode: FileDialog.SaveFile
    defaultSuffix: "pdf"
    nameFilters: ["PDF文件 (*.pdf)"]
    onAccepted: if (share && share.exportRecords(recordKind, ids, selectedFile)) dialog.exported()
}
