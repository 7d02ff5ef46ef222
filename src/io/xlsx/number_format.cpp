#include "io/xlsx/number_format.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace tarnel::io::xlsx {

NumberFormatKind builtinFormatKind(int id) {
    // 14..22 and 45..47 are the same in every locale; 27..36 and 50..58 are
    // the East Asian ones (in Chinese: 年/月/日 dates and 时/分/秒 times).
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58: return NumberFormatKind::date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 32:
    case 33:
    case 34:
    case 35:
    case 45:
    case 46:
    case 47:
    case 55:
    case 56: return NumberFormatKind::time;
    case 22: return NumberFormatKind::dateTime;
    default: return NumberFormatKind::number;
    }
}

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(text[at + i]) != word[i]) return false;
    return true;
}

}  // namespace

NumberFormatKind formatCodeKind(std::string_view code) {
    bool hasDate = false;
    bool hasTime = false;
    // The last date/time letter seen, to tell minutes from months: 'h' makes a
    // following "m" minutes; an "m" waiting for a later 's' is remembered.
    char lastToken = 0;
    bool pendingMonth = false;  // an "m" seen that is a month unless an 's' follows

    auto resolvePending = [&](bool asMinute) {
        if (!pendingMonth) return;
        (asMinute ? hasTime : hasDate) = true;
        pendingMonth = false;
    };

    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';') break;  // only the first section decides
        if (c == '"') {  // quoted literal text
            const auto end = code.find('"', i + 1);
            if (end == std::string_view::npos) break;
            i = end;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {  // escaped char, space of width, fill
            ++i;
            continue;
        }
        if (c == '[') {
            const auto end = code.find(']', i + 1);
            if (end == std::string_view::npos) break;
            const auto inside = code.substr(i + 1, end - i - 1);
            bool elapsed = !inside.empty();
            for (char ch : inside) elapsed = elapsed && (lower(ch) == 'h' || lower(ch) == 'm' || lower(ch) == 's');
            if (elapsed) {  // [h], [mm], [ss]: elapsed time
                hasTime = true;
                resolvePending(true);
                lastToken = lower(inside.front());
            } else if (startsWithNoCase(inside, 0, "$-f800")) {  // system long date
                hasDate = true;
            } else if (startsWithNoCase(inside, 0, "$-f400")) {  // system time
                hasTime = true;
            }
            i = end;
            continue;
        }
        if (startsWithNoCase(code, i, "general")) {
            i += 6;
            continue;
        }
        if (startsWithNoCase(code, i, "am/pm")) {
            hasTime = true;
            i += 4;
            continue;
        }
        if (startsWithNoCase(code, i, "a/p")) {
            hasTime = true;
            i += 2;
            continue;
        }
        switch (lower(c)) {
        case 'y':
        case 'd':
        case 'g':
        case 'b':
            resolvePending(false);
            hasDate = true;
            lastToken = lower(c);
            break;
        case 'e':
            // "E+" / "E-" is a scientific exponent; a lone "e" is the era year.
            if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) {
                ++i;
                break;
            }
            resolvePending(false);
            hasDate = true;
            lastToken = 'e';
            break;
        case 'h':
            resolvePending(false);
            hasTime = true;
            lastToken = 'h';
            break;
        case 's':
            resolvePending(true);
            hasTime = true;
            lastToken = 's';
            break;
        case 'm':
            while (i + 1 < code.size() && lower(code[i + 1]) == 'm') ++i;
            if (lastToken == 'h') {
                hasTime = true;
            } else {
                resolvePending(false);
                pendingMonth = true;
            }
            lastToken = 'm';
            break;
        default: break;
        }
    }
    resolvePending(false);
    if (hasDate && hasTime) return NumberFormatKind::dateTime;
    if (hasDate) return NumberFormatKind::date;
    if (hasTime) return NumberFormatKind::time;
    return NumberFormatKind::number;
}

std::optional<CivilDateTime> serialToCivil(double serial, bool date1904) {
    // 9999-12-31 is serial 2958465 (1900 system) and 2957003 (1904 system).
    const double last = date1904 ? 2957004.0 : 2958466.0;
    if (!std::isfinite(serial) || serial < 0.0 || serial >= last) return std::nullopt;
    const auto total = static_cast<std::int64_t>(std::llround(serial * 86400.0));
    const std::int64_t days = total / 86400;
    const auto seconds = static_cast<int>(total % 86400);
    if (days >= static_cast<std::int64_t>(last)) return std::nullopt;  // rounded past 9999-12-31

    std::int64_t epochDays = 0;  // days since 1970-01-01 of the date
    if (date1904) {
        epochDays = -24107 + days;  // 1904-01-01
    } else if (days >= 61) {
        epochDays = -25569 + days;  // counted from 1899-12-30 past the phantom 29 February
    } else if (days == 60) {
        epochDays = -25568 + 59;  // the phantom 1900-02-29 reads as 1900-02-28
    } else {
        epochDays = -25568 + days;  // serial 1 = 1900-01-01
    }
    return CivilDateTime::fromDaysSinceEpoch(epochDays, seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace tarnel::io::xlsx
