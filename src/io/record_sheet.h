#pragma once
// A stored record as a sheet to share (core/share/chart_sheet.h): the chart
// drawn again from the record's inputs under the record's own school choices,
// with its question (or name), tags and summary. The command line's
// `records show`, the app's copy, picture and PDF of a listed record and the
// headless export all go through here, so they share one text.

#include "core/share/chart_sheet.h"
#include "store/model/bazi_model.h"
#include "store/model/liuyao_model.h"
#include "store/model/qimen_model.h"

namespace tarnel::calendar {
class ChineseCalendar;
}
namespace tarnel::liuyao {
class GuaRepository;
}

namespace tarnel::io {

/// The notes of a record: question or name, tags, summary.
share::RecordNotes notesOf(const store::Liuyao& record);
share::RecordNotes notesOf(const store::Bazi& record);
share::RecordNotes notesOf(const store::Qimen& record);

/// `now` stands in for an absent moment (a record imported without one) and
/// decides the red year of the luck card. A moment outside the calendar's
/// years raises calendar::CalendarError; a six-line record keeps its lines and
/// says why in the head instead.
share::ChartSheet sheetOfRecord(const store::Liuyao& record, const liuyao::GuaRepository& catalogue,
                                const calendar::ChineseCalendar& calendar);
share::ChartSheet sheetOfRecord(const store::Bazi& record, const calendar::ChineseCalendar& calendar,
                                const CivilDateTime& now);
share::ChartSheet sheetOfRecord(const store::Qimen& record, const calendar::ChineseCalendar& calendar,
                                const CivilDateTime& now);

/// The same under given choices: a chart on a page that is not saved yet is
/// drawn under the settings for new charts, not under its record's text.
share::ChartSheet sheetOfRecord(const store::Bazi& record, const calendar::ChineseCalendar& calendar,
                                const CivilDateTime& now, const school::School& school);
share::ChartSheet sheetOfRecord(const store::Qimen& record, const calendar::ChineseCalendar& calendar,
                                const CivilDateTime& now, const school::School& school);

}  // namespace tarnel::io
