#include "core/time/clock_zone.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "core/time/zone_file.h"

namespace tarnel::zone {

namespace {

using std::chrono::seconds;

constexpr int kUtc8 = 8 * 3600;

// The common zones with their Chinese names, in the chooser's order: China
// first, then East and South-East Asia, the rest of Asia, Europe, Africa, the
// Americas and Oceania; one name each for the places most births abroad come
// from. Every other zone of the database follows under its IANA name.
struct Named {
    const char* name;
    const char* chinese;
};
constexpr Named kNamed[] = {
    {"Asia/Shanghai", "北京时间"},
    {"Etc/GMT-8", "固定东八区"},
    {"Asia/Hong_Kong", "香港"},
    {"Asia/Macau", "澳门"},
    {"Asia/Taipei", "台北"},
    {"Asia/Urumqi", "乌鲁木齐（新疆时间）"},
    {"Asia/Tokyo", "东京"},
    {"Asia/Seoul", "首尔"},
    {"Asia/Pyongyang", "平壤"},
    {"Asia/Ulaanbaatar", "乌兰巴托"},
    {"Asia/Singapore", "新加坡"},
    {"Asia/Kuala_Lumpur", "吉隆坡"},
    {"Asia/Bangkok", "曼谷"},
    {"Asia/Ho_Chi_Minh", "胡志明市"},
    {"Asia/Jakarta", "雅加达"},
    {"Asia/Manila", "马尼拉"},
    {"Asia/Yangon", "仰光"},
    {"Asia/Kolkata", "印度（加尔各答）"},
    {"Asia/Kathmandu", "加德满都"},
    {"Asia/Dubai", "迪拜"},
    {"Asia/Tehran", "德黑兰"},
    {"Asia/Jerusalem", "耶路撒冷"},
    {"Europe/Istanbul", "伊斯坦布尔"},
    {"Europe/Moscow", "莫斯科"},
    {"Europe/London", "伦敦"},
    {"Europe/Dublin", "都柏林"},
    {"Europe/Paris", "巴黎"},
    {"Europe/Berlin", "柏林"},
    {"Europe/Amsterdam", "阿姆斯特丹"},
    {"Europe/Rome", "罗马"},
    {"Europe/Madrid", "马德里"},
    {"Europe/Zurich", "苏黎世"},
    {"Europe/Stockholm", "斯德哥尔摩"},
    {"Africa/Cairo", "开罗"},
    {"Africa/Johannesburg", "约翰内斯堡"},
    {"Africa/Nairobi", "内罗毕"},
    {"Africa/Lagos", "拉各斯"},
    {"America/New_York", "纽约（美国东部）"},
    {"America/Chicago", "芝加哥（美国中部）"},
    {"America/Denver", "丹佛（美国山地）"},
    {"America/Phoenix", "凤凰城"},
    {"America/Los_Angeles", "洛杉矶（美国太平洋）"},
    {"America/Anchorage", "安克雷奇"},
    {"Pacific/Honolulu", "檀香山"},
    {"America/Toronto", "多伦多"},
    {"America/Vancouver", "温哥华"},
    {"America/Mexico_City", "墨西哥城"},
    {"America/Sao_Paulo", "圣保罗"},
    {"America/Argentina/Buenos_Aires", "布宜诺斯艾利斯"},
    {"America/Lima", "利马"},
    {"Australia/Sydney", "悉尼"},
    {"Australia/Melbourne", "墨尔本"},
    {"Australia/Brisbane", "布里斯班"},
    {"Australia/Perth", "珀斯"},
    {"Pacific/Auckland", "奥克兰"},
    {"Etc/UTC", "协调世界时"},
};

bool isNamed(std::string_view name) {
    return std::any_of(std::begin(kNamed), std::end(kNamed), [&](const Named& n) { return name == n.name; });
}

// Where the system keeps its compiled zone files (Debian's tzdata).
constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

/// A zone's periods, from its own file (a named zone) or from the date
/// library's database (any other name). The database lists every zone of the
/// system first: a program that never leaves the named zones never pays for
/// that scan.
class Zone {
public:
    explicit Zone(const date::time_zone* database) : database_(database) {}
    explicit Zone(detail::ZoneFile file) : file_(std::move(file)) {}

    [[nodiscard]] date::sys_info info(date::sys_seconds instant) const {
        return database_ ? database_->get_info(instant) : file_->info(instant);
    }
    [[nodiscard]] date::local_info info(date::local_seconds clock) const {
        return database_ ? database_->get_info(clock) : file_->info(clock);
    }

private:
    const date::time_zone* database_ = nullptr;
    std::optional<detail::ZoneFile> file_;
};

const Zone& findZone(std::string_view name) {
    // Zones are made once and kept for the program's life; charts are drawn
    // on more than one thread (an import works beside the window).
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const Zone>, std::less<>> zones;
    const std::lock_guard lock(mutex);
    if (const auto it = zones.find(name); it != zones.end()) return *it->second;
    std::unique_ptr<const Zone> zone;
    if (isNamed(name)) {
        if (auto file = detail::ZoneFile::read(std::filesystem::path(kZoneFolder) / std::string(name)))
            zone = std::make_unique<const Zone>(std::move(*file));
    }
    if (!zone) {
        try {
            zone = std::make_unique<const Zone>(date::locate_zone(name));
        } catch (const std::exception&) {
            throw ZoneError{"未知的时区“" + std::string(name) + "”（应为 IANA 时区名，如 Asia/Shanghai）"};
        }
    }
    return *zones.emplace(std::string(name), std::move(zone)).first->second;
}

// The offset a period of the database stands for. Before 1901 the database
// gives Shanghai's local mean time (+8:05:43): that is the clock of one city,
// not 北京时间, which did not yet exist. A clock time of those years written
// for a Chinese chart is by long convention read as UTC+8 (and true solar time
// corrects it for the birthplace), so 北京时间 keeps UTC+8 there; charts of the
// 19th century then stay as they always were.
int offsetOf(const date::sys_info& info, bool beijing) {
    if (beijing && info.abbrev == "LMT") return kUtc8;
    return static_cast<int>(info.offset.count());
}

bool isDst(const date::sys_info& info, bool beijing) {
    if (beijing && info.abbrev == "LMT") return false;
    return info.save != std::chrono::minutes{0};
}

CivilDateTime withOffset(const CivilDateTime& clock, int fromOffset, int toOffset) {
    CivilDateTime t = clock.addSeconds(toOffset - fromOffset);
    t.millisecond = clock.millisecond;
    return t;
}

CivilDateTime clockOfSys(date::sys_seconds instant, int offset) {
    return CivilDateTime::fromSecondsSinceEpoch(instant.time_since_epoch().count() + offset);
}

// "22:30" when the date is the clock's own, else "1988-08-01 23:30"; seconds
// only when there are any.
std::string timeText(const CivilDateTime& t, const CivilDateTime& dateOf) {
    std::string text = t.toDateString() == dateOf.toDateString() ? t.toTimeString() : t.toMinuteString();
    if (t.second != 0) text += t.toString().substr(16, 3);
    return text;
}

}  // namespace

std::string storedZone(const std::optional<std::string>& zone) {
    return zone && !zone->empty() ? *zone : std::string(kFixedUtc8);
}

StandardTime toStandardTime(const CivilDateTime& clock, std::string_view zone) {
    StandardTime result;
    result.clock = clock;
    result.zone = std::string(zone);
    result.standard = clock;
    // Fixed UTC+8 needs no database, and is exact by construction: the clock
    // time goes to the calendar unchanged, as it always did.
    if (zone == kFixedUtc8) return result;
    const bool beijing = zone == kBeijing;
    const Zone& tz = findZone(zone);
    const date::local_seconds local{seconds{clock.secondsSinceEpoch()}};
    const date::local_info info = tz.info(local);
    const int first = offsetOf(info.first, beijing);
    result.offsetSeconds = first;
    result.daylightSaving = isDst(info.first, beijing);
    if (info.result != date::local_info::unique) {
        const int second = offsetOf(info.second, beijing);
        if (second != first) {
            result.kind = info.result == date::local_info::nonexistent ? ClockKind::skipped : ClockKind::repeated;
            result.otherStandard = withOffset(clock, second, kUtc8);
        }
    }
    result.standard = withOffset(clock, first, kUtc8);
    return result;
}

CivilDateTime fromStandardTime(const CivilDateTime& standard, std::string_view zone) {
    if (zone == kFixedUtc8) return standard;
    const Zone& tz = findZone(zone);
    const date::sys_seconds instant{seconds{standard.secondsSinceEpoch() - kUtc8}};
    CivilDateTime clock = clockOfSys(instant, offsetOf(tz.info(instant), zone == kBeijing));
    clock.millisecond = standard.millisecond;
    return clock;
}

std::string zoneNote(const StandardTime& t) {
    const std::string clock = t.clock.toMinuteString();
    if (t.kind == ClockKind::skipped || t.kind == ClockKind::repeated) {
        // The change itself: the clock just before it and what it was set to.
        const auto changes = zoneChanges(t.zone, t.standard.addSeconds(-3 * 3600), t.standard.addSeconds(3 * 3600));
        std::string change;
        std::string when = "时区调整时";
        if (!changes.empty()) {
            const ZoneChange& c = changes.front();
            change = "（时钟由 " + c.clockBefore.toTimeString() +
                     (t.kind == ClockKind::skipped ? " 拨快到 " : " 拨回 ") + c.clockAfter.toTimeString() + "）";
            if (c.daylightSavingBegins) when = "夏令时开始时";
            if (c.daylightSavingEnds) when = "夏令时结束时";
        }
        if (t.kind == ClockKind::skipped) {
            return "时钟上没有 " + clock + "：" + when + "被跳过" + change + "，按拨钟前的北京时间 " +
                   timeText(t.standard, t.clock) + " 排盘";
        }
        return clock + " 出现两次：" + when + "重复" + change + "，按第一次（" +
               (t.daylightSaving ? "夏令时" : "调整前") + "）即北京时间 " + timeText(t.standard, t.clock) +
               " 排盘；第二次为北京时间 " + timeText(*t.otherStandard, t.clock);
    }
    if (!t.converted()) return "";
    return std::string(t.daylightSaving ? "夏令时：" : "") + "按北京时间 " + timeText(t.standard, t.clock) + " 排盘";
}

std::vector<ZoneChange> zoneChanges(std::string_view zone, const CivilDateTime& from, const CivilDateTime& to) {
    std::vector<ZoneChange> changes;
    if (zone == kFixedUtc8) return changes;
    const bool beijing = zone == kBeijing;
    const Zone& tz = findZone(zone);
    const date::sys_seconds start{seconds{from.secondsSinceEpoch() - kUtc8}};
    const date::sys_seconds end{seconds{to.secondsSinceEpoch() - kUtc8}};
    date::sys_info info = tz.info(start);
    // A period can end without the offset changing (a new abbreviation, a new
    // rule set); those are passed over. The count bounds a window of centuries.
    for (int guard = 0; guard < 100000 && info.end <= end; ++guard) {
        const date::sys_info next = tz.info(info.end);
        const int before = offsetOf(info, beijing);
        const int after = offsetOf(next, beijing);
        if (before != after && info.end >= start) {
            ZoneChange c;
            c.standard = clockOfSys(info.end, kUtc8);
            c.clockBefore = clockOfSys(info.end, before);
            c.clockAfter = clockOfSys(info.end, after);
            c.daylightSavingBegins = isDst(next, beijing) && !isDst(info, beijing);
            c.daylightSavingEnds = isDst(info, beijing) && !isDst(next, beijing);
            changes.push_back(c);
        }
        if (next.end <= info.end) break;
        info = next;
    }
    return changes;
}

bool isKnownZone(std::string_view zone) {
    if (zone == kFixedUtc8 || zone == kBeijing) return true;
    try {
        findZone(zone);
        return true;
    } catch (const ZoneError&) {
        return false;
    }
}

const std::vector<ZoneEntry>& zoneEntries() {
    static const std::vector<ZoneEntry> entries = [] {
        std::vector<ZoneEntry> list;
        std::set<std::string> seen;
        for (const auto& n : kNamed) {
            list.push_back({n.name, n.chinese});
            seen.insert(n.name);
        }
        std::vector<std::string> rest;
        try {
            const auto& db = date::get_tzdb();
            for (const auto& z : db.zones) rest.emplace_back(z.name());
        } catch (const std::exception&) {
            // No database on this system: the named zones still list; reading
            // one of them then says the zone is unknown.
        }
        std::sort(rest.begin(), rest.end());
        for (auto& name : rest) {
            // Not places: the folder aliases of the database's other layouts and
            // its placeholders.
            if (name.rfind("posix", 0) == 0 || name.rfind("right/", 0) == 0 || name == "Factory" ||
                name == "localtime") {
                continue;
            }
            if (seen.insert(name).second) list.push_back({std::move(name), ""});
        }
        return list;
    }();
    return entries;
}

std::string zoneDisplayName(std::string_view zone) {
    for (const auto& n : kNamed) {
        if (zone == n.name) return n.chinese;
    }
    return std::string(zone);
}

}  // namespace tarnel::zone
