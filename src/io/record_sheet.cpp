/*
 * Redraws a stored record's chart from its saved inputs and joins it with the record's notes into
 * one sheet. Each sheetOfRecord settles the moment and the school choices, has the chart of its
 * kind built and passes it to share::sheetOf together with notesOf. The records are only read. The
 * Bazi and Qimen overloads without a school look up the record's own and forward to those that
 * take one.
 */
#include "io/record_sheet.h"

#include <cmath>

#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/liuyao/liuyao_panel_content.h"
#include "core/qimen/qimen_board.h"
#include "core/time/clock_zone.h"

namespace tarnel::io {

namespace {

// Absent question and summary become empty text and absent tags leave the default, while the zone
// stays optional so that a missing one can still be told apart.
share::RecordNotes notes(const std::optional<std::string>& question, const store::Tags& tags,
                         const std::optional<std::string>& summary, const std::optional<std::string>& zone) {
    share::RecordNotes n;
    n.zone = zone;
    n.question = question.value_or("");
    if (tags) n.tags = *tags;
    n.summary = summary.value_or("");
    return n;
}

}  // namespace

share::RecordNotes notesOf(const store::Liuyao& record) {
    // Without a date the record has no clock time for a zone to describe, so the zone is left out
    // of the notes.
    return notes(record.question(), record.tags(), record.summary(), record.date() ? record.zone() : std::nullopt);
}
share::RecordNotes notesOf(const store::Bazi& record) {
    return notes(record.name(), record.tags(), record.summary(), record.zone());
}
share::RecordNotes notesOf(const store::Qimen& record) {
    return notes(record.question(), record.tags(), record.summary(), record.zone());
}

/// A stored clock time read in the record's zone (fixed UTC+8 when it has
/// none); a zone this system's database lacks leaves the clock as it is.
CivilDateTime standardOf(const CivilDateTime& clock, const std::optional<std::string>& zone) {
    try {
        // Only ZoneError is handled here; other exceptions reach the caller.
        return zone::toStandardTime(clock, zone::storedZone(zone)).standard;
    } catch (const zone::ZoneError&) {
        return clock;
    }
}

share::ChartSheet sheetOfRecord(const store::Liuyao& record, const liuyao::GuaRepository& catalogue,
                                const calendar::ChineseCalendar& calendar) {
    liuyao::YaoList lines{};
    // A stored list of another length (a damaged row) draws what it has and
    // leaves the rest as the casting screen's default, young yin.
    lines.fill(liuyao::YaoType::shaoyin);
    // Both lengths bound the loop: a stored list of four sets the first four lines, and entries
    // beyond lines.size() are ignored.
    for (std::size_t i = 0; i < lines.size() && i < record.yaoList().size(); ++i) lines[i] = record.yaoList()[i];
    liuyao::LiuyaoTimeInput time;
    // A date, when present, wins over the stored ganzhi text. That text has no zone conversion,
    // and a record with neither passes on an empty text.
    if (record.date()) {
        time.date = standardOf(*record.date(), record.zone());
    } else {
        time = liuyao::LiuyaoTimeInput::fromGanZhiDate(record.ganZhiDate().value_or(""));
    }
    const auto school = school::storedSchool(record.school(), school::ChartKind::liuyao);
    return share::sheetOf(liuyao::buildLiuyaoPanelContent(lines, time, catalogue, calendar, school), notesOf(record));
}

share::ChartSheet sheetOfRecord(const store::Bazi& record, const calendar::ChineseCalendar& calendar,
                                const CivilDateTime& now) {
    return sheetOfRecord(record, calendar, now, school::storedSchool(record.school(), school::ChartKind::bazi));
}

share::ChartSheet sheetOfRecord(const store::Qimen& record, const calendar::ChineseCalendar& calendar,
                                const CivilDateTime& now) {
    return sheetOfRecord(record, calendar, now, school::storedSchool(record.school(), school::ChartKind::qimen));
}

share::ChartSheet sheetOfRecord(const store::Bazi& record, const calendar::ChineseCalendar& calendar,
                                const CivilDateTime& now, const school::School& school) {
    // Unlike the other two kinds, the birth clock is passed on as stored with its zone beside it,
    // not converted through standardOf first.
    bazi::BirthInput input{record.date(), record.gender(), record.isSolar(), record.longitude()};
    input.zone = zone::storedZone(record.zone());
    // A zone name this system does not know is replaced before the chart is built, so the record
    // can still be drawn under fixed UTC+8.
    if (!zone::isKnownZone(input.zone)) input.zone = std::string(zone::kFixedUtc8);
    input.hourUnknown = record.hourUnknown();
    return share::sheetOf(bazi::buildBaziChart(input, now, now.year, calendar, school), notesOf(record));
}

share::ChartSheet sheetOfRecord(const store::Qimen& record, const calendar::ChineseCalendar& calendar,
                                const CivilDateTime& now, const school::School& school) {
    // The zone conversion must come first, because the solar correction below starts from its
    // result. That correction needs the flag and a finite longitude; otherwise the board is drawn
    // for the converted time as it is.
    CivilDateTime moment = standardOf(record.date().value_or(now), record.zone());
    // A board drawn for true solar time: local mean time at the longitude.
    if (record.isSolar() && record.longitude() && std::isfinite(*record.longitude()))
        moment = calendar::getSolarTime(moment, *record.longitude());
    return share::sheetOf(qimen::buildQimenBoard(moment, calendar, school), notesOf(record));
}

}  // namespace tarnel::io
