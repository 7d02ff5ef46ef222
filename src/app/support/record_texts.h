#pragma once
// Texts of the record lists: local clock times as instants, dates as
// "yyyy-MM-dd", and the texts of the list items (pillar headings from the
// calendar engine, the lunar date form of a birth chart).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string>

#include "core/common/civil_time.h"
#include "core/school/school.h"
#include "store/model/bazi_model.h"
#include "store/model/liuyao_model.h"
#include "store/model/qimen_model.h"
#include "support/qt_text.h"

namespace tarnel::app {

/// The instant (UTC milliseconds) of a local clock time.
store::Instant localToInstant(const CivilDateTime& local);

/// "2024-05-01" ↔ civil date at 00:00; nothing for an empty or bad text.
std::optional<CivilDateTime> dateFromText(const QString& text);
QString dateToText(const CivilDateTime& d);

/// Heading H of a six-line record: month pillar + "月" + day pillar + "日" of
/// `date` (month changing at each jie moment, day at 23:00), or the two parts
/// of `ganZhiDate` (寅-甲子 → 寅月甲子日). A record with neither is read at the
/// present moment.
std::string liuyaoHeading(const store::Liuyao& r);
/// H + "，" + main hexagram, + "之" + changed hexagram when there is one.
std::string liuyaoTitle(const store::Liuyao& r, const std::string& heading);
/// The date row: "yyyy-MM-dd HH:mm" of `date`, else H.
std::string liuyaoDateText(const store::Liuyao& r, const std::string& heading);

/// The date row of a birth chart: lunar form "二〇二四年正月二十  08:30" when
/// entered as a lunar date, else "yyyy-MM-dd HH:mm"; "未记录出生时间" without a date.
std::string baziDateText(const store::Bazi& r);

/// What a Qimen card names of a stored record's board, as its chart page
/// draws it (the board's moment of qimen_moment.h, the record's own school
/// choices): the four pillars, "甲辰 丙寅 戊辰 庚申" (year at the 立春
/// moment, month at each jie moment, day at 23:00, hour), and the escape and
/// ju ("阳遁3局"). Both "" without a date or for a moment outside the
/// calendar's years.
struct QimenCardTexts {
    std::string pillars;
    std::string dunJu;
};
QimenCardTexts qimenCardTexts(const store::Qimen& r);
/// The date row: "yyyy-MM-dd HH:mm", "" without a date.
std::string qimenDateText(const store::Qimen& r);

/// The choices of a School that differ from the house conventions, one
/// "title：choice" each, for the panels' school chip.
QStringList schoolDifferenceList(const school::School& school);

/// The list card's mark of a settled reading: its verdict ("应验", "部分应验",
/// "不验"); "" while it is "未验", which shows no mark.
std::string outcomeMark(const store::Outcome& outcome);

}  // namespace tarnel::app
