// Reading a moment typed by a person or a script, with a message that says
// exactly what is wrong with a bad one.

#include <string>

#include "core/calendar/calendar_tables.h"

namespace tarnel::calendar {

namespace {

bool digitsAt(std::string_view s, std::size_t pos, std::size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

CivilDateTime parseMoment(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    const std::string shown(text);
    CivilDateTime t;
    t.hour = t.minute = t.second = 0;
    bool ok = (text.size() == 10 || text.size() == 16 || text.size() == 19) && digitsAt(text, 0, 4, t.year) &&
              text[4] == '-' && digitsAt(text, 5, 2, t.month) && text[7] == '-' && digitsAt(text, 8, 2, t.day);
    if (ok && text.size() >= 16) {
        ok = (text[10] == ' ' || text[10] == 'T') && digitsAt(text, 11, 2, t.hour) && text[13] == ':' &&
             digitsAt(text, 14, 2, t.minute);
    }
    if (ok && text.size() == 19) ok = text[16] == ':' && digitsAt(text, 17, 2, t.second);
    if (!ok) {
        throw CalendarError("无法识别的日期时间“" + shown + "”：应写作 YYYY-MM-DD HH:MM 或 YYYY-MM-DD HH:MM:SS");
    }
    if (t.year < detail::kMinYear || t.year > detail::kMaxYear) {
        throw CalendarError("日期超出历法范围：只支持公元1年至2200年（收到“" + shown + "”）");
    }
    if (t.month < 1 || t.month > 12)
        throw CalendarError("日期无效：没有" + std::to_string(t.month) + "月（“" + shown + "”）");
    if (t.day < 1 || t.day > daysInMonth(t.year, t.month)) {
        throw CalendarError("日期无效：" + std::to_string(t.year) + "年" + std::to_string(t.month) + "月没有" +
                            std::to_string(t.day) + "日（“" + shown + "”）");
    }
    if (t.hour > 23) throw CalendarError("时刻无效：小时应为00至23，24:00 请写作次日 00:00（“" + shown + "”）");
    if (t.minute > 59 || t.second > 59) throw CalendarError("时刻无效：分和秒应为00至59（“" + shown + "”）");
    return t;
}

}  // namespace tarnel::calendar
