#include "core/qimen/qimen_zhirun.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"

namespace tarnel::qimen {

namespace {

constexpr int kMangZhong = 11;  // 芒种 in ganzhi::kTermNames
constexpr int kDaXue = 23;  // 大雪
constexpr std::int64_t kRunDays = 15;

bool leapTerm(int term) { return term == kMangZhong || term == kDaXue; }

// A day number on the charts' numbering: from 23:00 the next day.
std::int64_t chartDay(const CivilDateTime& m) { return m.daysSinceEpoch() + (m.hour >= 23 ? 1 : 0); }

std::int64_t floorMod(std::int64_t a, std::int64_t n) { return ((a % n) + n) % n; }

}  // namespace

std::string ZhiRunJu::termName() const { return std::string(ganzhi::kTermNames[static_cast<std::size_t>(term)]); }

std::string ZhiRunJu::text() const {
    static constexpr std::array<std::string_view, 3> kYuan = {"上元", "中元", "下元"};
    std::string s = termName() + std::string(kYuan[static_cast<std::size_t>(yuan)]);
    if (leap) s += "（闰奇）";
    return s;
}

std::string ZhiRunJu::alignment() const {
    if (chaoShen > 0) return "超神" + std::to_string(chaoShen) + "日";
    if (chaoShen < 0) return "接气" + std::to_string(-chaoShen) + "日";
    return "正授";
}

ZhiRunJu zhiRunJuOf(std::int64_t day, int dayPillarIndex, std::span<const TermDay> terms) {
    // The fu tou runs lie on a fixed grid: a day whose cycle index is a multiple
    // of fifteen starts one. The index of any day follows from the given one.
    const auto runStartAtOrBefore = [&](std::int64_t d) { return d - floorMod(dayPillarIndex + (d - day), kRunDays); };
    const auto first = std::find_if(terms.begin(), terms.end(), [](const TermDay& t) { return leapTerm(t.term); });
    if (first == terms.end()) throw std::invalid_argument("置闰法需要包含芒种或大雪的节气表");

    // Start the walk at a run that begins nine to twenty-three days before that
    // 芒种 or 大雪, and make the leap there. If the true history had no leap at
    // this term, the repeated run is the one that truly serves it, so both agree
    // from the next run on; a start that is one term early is taken back by the
    // next leap check (a phase fifteen days too early always leaps), so the walk
    // settles on the true sequence within a year of its start.
    auto j = static_cast<std::size_t>(first - terms.begin());
    std::int64_t start = runStartAtOrBefore(terms[j].day - kZhiRunLeapDays);
    bool repeat = false;
    if (day < start) throw std::invalid_argument("置闰法的节气表起点晚于所求日期");
    for (;;) {
        if (day < start + kRunDays) {
            ZhiRunJu result;
            result.term = terms[j].term;
            result.yuan = static_cast<int>((day - start) / 5);
            result.leap = repeat;
            result.chaoShen = static_cast<int>(terms[j].day - start);
            result.fuTouDay = start;
            const auto& row = jieQiMap().at(result.termName());
            const int ju = result.yuan == 0 ? row.shangYuan : result.yuan == 1 ? row.zhongYuan : row.xiaYuan;
            result.dunJu = DunJu{row.yinYang == "阳", ju};
            return result;
        }
        // The next run: the same 芒种/大雪 once more when its fu tou came nine
        // days or more before it (and this run is not already the repeat),
        // otherwise the next term.
        if (!repeat && leapTerm(terms[j].term) && terms[j].day - start >= kZhiRunLeapDays) {
            repeat = true;
        } else {
            repeat = false;
            if (++j >= terms.size()) throw std::invalid_argument("置闰法的节气表未到所求日期");
        }
        start += kRunDays;
    }
}

ZhiRunJu getZhiRunJu(const CivilDateTime& moment, const calendar::ChineseCalendar& calendar) {
    const int dayIndex = ganzhi::pillarIndex(calendar.dayPillar(moment));  // validates the moment
    // Four years back reach a 芒种 or 大雪 at least three years before the day;
    // one year on covers a run that has already moved to the next year's terms.
    // At the ends of the calendar's years the walk starts or stops at its edge.
    constexpr int kFirstYear = 1, kLastYear = 2200;
    std::vector<TermDay> terms;
    for (int y = std::max(kFirstYear, moment.year - 4); y <= std::min(kLastYear, moment.year + 1); ++y) {
        for (const auto& t : calendar.termsOfYear(y)) terms.push_back({ganzhi::termIndex(t.name), chartDay(t.moment)});
    }
    try {
        return zhiRunJuOf(chartDay(moment), dayIndex, terms);
    } catch (const std::invalid_argument&) {
        throw calendar::CalendarError("置闰法无法为历表边缘的" + moment.toMinuteString() + "定局");
    }
}

}  // namespace tarnel::qimen
