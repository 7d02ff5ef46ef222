/*
 * Checks and joins the typed pillars, lets the core parse them and find the matching spans, and
 * turns each span into a map for the result list. A search ends either in fail or in its own last
 * lines; both set matches_, status_ and failed_ together and then emit one resultChanged. The
 * session only lends its school choices at the moment of a search, so changing it does not search
 * again.
 */
#include "pillar_finder.h"

#include "bazi_create.h"
#include "core/bazi/bazi_find.h"
#include "core/calendar/chinese_calendar.h"

PillarFinder::PillarFinder(QObject* parent) : QObject(parent) {}

void PillarFinder::setSession(BaziCreate* session) {
    if (session == session_) return;
    session_ = session;
    emit sessionChanged();
}

void PillarFinder::fail(const QString& why) {
    // Earlier matches go, so a refusal never stands beside the results of another query.
    matches_.clear();
    status_ = why;
    failed_ = true;
    emit resultChanged();
}

bool PillarFinder::search(const QString& year, const QString& month, const QString& day, const QString& hour,
                          int fromYear, int toYear) {
    QStringList parts{year.trimmed(), month.trimmed(), day.trimmed()};
    for (const QString& p : parts) {
        if (p.isEmpty()) {
            fail(QStringLiteral("请填写年柱、月柱和日柱"));
            return false;
        }
    }
    // Added only when filled in, so the list holds three or four parts; its size later tells
    // whether the hour was searched for.
    if (!hour.trimmed().isEmpty()) parts << hour.trimmed();
    if (fromYear > toYear) {
        fail(QStringLiteral("起始年份不能晚于结束年份"));
        return false;
    }
    std::vector<tarnel::bazi::PillarSpan> spans;
    try {
        const auto pillars = tarnel::bazi::parsePillars(parts.join(QLatin1Char(' ')).toStdString());
        const tarnel::school::School school = session_ ? session_->school() : tarnel::school::School{};
        spans = tarnel::bazi::findPillars(pillars, fromYear, toYear, tarnel::calendar::ChineseCalendar::instance(),
                                          school);
    } catch (const std::invalid_argument& e) {
        // FindError (not pillars of the sixty, years outside the calendar) or
        // a CalendarError at its edges: the reason, in Chinese.
        fail(QString::fromUtf8(e.what()));
        return false;
    }
    matches_.clear();
    const bool hourKnown = parts.size() == 4;
    for (const auto& span : spans) {
        // The last second of the span, for a line that reads to the minute.
        const tarnel::CivilDateTime last = span.to.addSeconds(-1);
        // A span from 09:00 to 11:00 on one day ends in just "10:59"; one from 23:00 to 01:00 ends
        // on the next day, so its end is written with the date.
        const bool sameDay = last.toDateString() == span.from.toDateString();
        const QString text = QString::fromStdString(span.from.toMinuteString()) + QStringLiteral(" 至 ") +
                             QString::fromStdString(sameDay ? last.toTimeString() : last.toMinuteString());
        matches_.append(QVariantMap{{"from", QString::fromStdString(span.from.toIso())},
                                    {"to", QString::fromStdString(span.to.toIso())},
                                    {"text", text},
                                    {"hourKnown", hourKnown}});
    }
    status_ = spans.empty() ? QStringLiteral("这些年份里没有这样的四柱") : QStringLiteral("共找到 %1 段").arg(spans.size());
    failed_ = false;
    emit resultChanged();
    return true;
}
