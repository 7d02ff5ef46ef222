// tarnel-cli records: list, count, add, remove and clear records of the
// current database, through the same store code and filter options as the app.

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "cli/cli_support.h"
#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/facts/chart_facts.h"
#include "core/liuyao/gua_repository.h"
#include "core/liuyao/liuyao_chart.h"
#include "core/liuyao/yao_type.h"
#include "io/outcome_stats.h"
#include "io/record_sheet.h"
#include "io/snapshots.h"
#include "store/database_client.h"
#include "store/model/filter_option_model.h"
#include "store/model/record_limits.h"

namespace {

using namespace tarnel;
using json = nlohmann::ordered_json;  // fields in declaration order

using cli::BadInput;

constexpr const char* kUsage =
    "用法:\n"
    "  tarnel-cli records list  --kind liuyao|bazi|qimen [--search 文本] [--date-from 日期 --date-to 日期]\n"
    "                           [--created-from 日期 --created-to 日期] [--oldest-first] [--json]\n"
    "                           [--outcome 未验|应验|部分应验|不验] [--by-settled（按应验日期，新的在前）]\n"
    "                           [--fact 盘面条件 ...]（可多次给出，须同时符合，例如 --fact 日主=甲 --fact 月令=寅）\n"
    "  tarnel-cli records facts --kind 类别 [--id 编号] [--json]\n"
    "                           列出该类记录已有的盘面条件及其记录数；给出 --id 时列出这条记录的盘面条件\n"
    "  tarnel-cli records count --kind 类别\n"
    "  tarnel-cli records add   --kind qimen --date \"YYYY-MM-DD HH:MM\" --question 卦题 [--summary 总结] [--tags "
    "a,b]\n"
    "                           [--longitude 经度（按真太阳时起局）] [--region 地区]\n"
    "                           （三类记录都可加 --zone 时区：时刻所用的 IANA 时区，默认 Asia/Shanghai 北京时间）\n"
    "  tarnel-cli records add   --kind bazi --name 姓名 --gender 男|女 --date \"YYYY-MM-DD HH:MM\" [--lunar]\n"
    "                           [--longitude 经度] [--region 地区] [--summary 总结] [--tags a,b]\n"
    "                           [--hour-unknown（时辰不详）] [--uncertainty 分钟（出生时间前后误差，1 到 720）]\n"
    "  tarnel-cli records add   --kind liuyao --lines 六位数字 (--date \"YYYY-MM-DD HH:MM\" | --month 月 --day 日)\n"
    "                           --question 卦题 [--summary 总结] [--tags a,b]\n"
    "  tarnel-cli records show   编号 [--kind 类别] [--text | --markdown | --json | --format text|markdown|json]\n"
    "                           排出记录的盘：默认为适合粘贴到聊天窗口的文本\n"
    "  tarnel-cli records outcome 编号 --kind 类别 --set 未验|应验|部分应验|不验 [--date YYYY-MM-DD] [--note 备注]\n"
    "                           记下这次占断的应验结果：应验日期默认为今天，--note \"\" 清除备注\n"
    "  tarnel-cli records stats  [--kind 类别] [--json]\n"
    "                           应验统计：按类别、流派选项与标签，列出记录数、已验、应验、部分应验、不验与应验率\n"
    "  tarnel-cli records remove --kind 类别 --id 编号\n"
    "  tarnel-cli records clear  --kind 类别 --yes\n";

ChartKind parseKind(const cli::CliContext& ctx) {
    const auto kind = ctx.option("--kind");
    if (!kind) throw BadInput{"缺少 --kind（liuyao、bazi 或 qimen）"};
    if (*kind == "liuyao") return ChartKind::liuyao;
    if (*kind == "bazi") return ChartKind::bazi;
    if (*kind == "qimen") return ChartKind::qimen;
    throw BadInput{"未知的记录类别“" + *kind + "”，应为 liuyao、bazi 或 qimen"};
}

CivilDateTime parseDay(const std::string& option, const std::string& text) {
    const auto d = CivilDateTime::parse(text);
    if (!d || text.size() != 10) throw BadInput{option + " 应为 YYYY-MM-DD 格式的有效日期：" + text};
    return *d;
}

CivilDateTime parseMoment(const std::string& option, const std::string& text) {
    const auto d = CivilDateTime::parse(text);
    if (!d || text.size() < 16) throw BadInput{option + " 应为 \"YYYY-MM-DD HH:MM\" 格式的有效时刻：" + text};
    return *d;
}

/// A local clock time as an instant, in the computer's time zone (as the app
/// reads creation days).
store::Instant localToInstant(const CivilDateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    return static_cast<store::Instant>(std::mktime(&tm)) * 1000 + t.millisecond;
}

std::optional<store::DateRange> rangeOf(const cli::CliContext& ctx, const std::string& from, const std::string& to) {
    const auto a = ctx.option(from);
    const auto b = ctx.option(to);
    if (!a && !b) return std::nullopt;
    if (!a || !b) throw BadInput{from + " 和 " + to + " 需要同时给出"};
    store::DateRange r{parseDay(from, *a), parseDay(to, *b)};
    if (r.end < r.start) throw BadInput{from + " 不能晚于 " + to};
    return r;
}

store::Tags tagsOf(const cli::CliContext& ctx) {
    const auto text = ctx.option("--tags");
    if (!text) return std::nullopt;
    std::vector<std::string> tags;
    std::stringstream in(*text);
    std::string tag;
    while (std::getline(in, tag, ',')) {
        if (!tag.empty()) tags.push_back(tag);
    }
    return tags;
}

json optionalJson(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
json dateJson(const std::optional<CivilDateTime>& v) { return v ? json(v->toIso()) : json(nullptr); }
json tagsJson(const store::Tags& v) { return v ? json(*v) : json(nullptr); }

json outcomeJson(const store::Outcome& o) {
    return {{"verdict", o.verdict},
            {"settledOn", o.settledOn ? json(o.settledOn->toIso().substr(0, 10)) : json(nullptr)},
            {"note", optionalJson(o.note)}};
}

json toJson(const store::Liuyao& r) {
    json lines = json::array();
    for (auto y : r.yaoList()) lines.push_back(std::string(store::yaoTypeName(y)));
    return {{"id", r.id()},
            {"date", dateJson(r.date())},
            {"ganZhiDate", optionalJson(r.ganZhiDate())},
            {"question", r.question()},
            {"zhuaGua", r.zhuaGua()},
            {"bianGua", optionalJson(r.bianGua())},
            {"summary", optionalJson(r.summary())},
            {"yaoList", lines},
            {"tags", tagsJson(r.tags())},
            {"createdAt", r.createdAt()},
            {"zone", optionalJson(r.zone())},
            {"outcome", outcomeJson(r.outcome())}};
}

json toJson(const store::Bazi& r) {
    return {{"id", r.id()},
            {"name", optionalJson(r.name())},
            {"gender", r.gender()},
            {"date", dateJson(r.date())},
            {"isLunar", r.isLunar()},
            {"isSolar", r.isSolar()},
            {"region", optionalJson(r.region())},
            {"longitude", r.longitude() ? json(*r.longitude()) : json(nullptr)},
            {"summary", optionalJson(r.summary())},
            {"tags", tagsJson(r.tags())},
            {"createdAt", r.createdAt()},
            {"siZhu", optionalJson(r.siZhu())},
            {"hourUnknown", r.hourUnknown()},
            {"uncertainty", r.uncertainty() ? json(*r.uncertainty()) : json(nullptr)},
            {"zone", optionalJson(r.zone())},
            {"outcome", outcomeJson(r.outcome())}};
}

json toJson(const store::Qimen& r) {
    return {{"id", r.id()},
            {"date", dateJson(r.date())},
            {"question", optionalJson(r.question())},
            {"summary", optionalJson(r.summary())},
            {"tags", tagsJson(r.tags())},
            {"createdAt", r.createdAt()},
            {"isSolar", r.isSolar()},
            {"longitude", r.longitude() ? json(*r.longitude()) : json(nullptr)},
            {"region", optionalJson(r.region())},
            {"zone", optionalJson(r.zone())},
            {"outcome", outcomeJson(r.outcome())}};
}

std::string textLine(const store::Liuyao& r) {
    std::string when = r.date() ? r.date()->toMinuteString() : r.ganZhiDate().value_or("");
    return std::to_string(r.id()) + "  " + when + "  " + r.zhuaGua() + (r.bianGua() ? "之" + *r.bianGua() : "") + "  " +
           r.question();
}
std::string textLine(const store::Bazi& r) {
    return std::to_string(r.id()) + "  " + r.name().value_or("") + "  " + r.siZhu().value_or("") + "  " +
           (r.date() ? r.date()->toMinuteString() : "");
}
std::string textLine(const store::Qimen& r) {
    return std::to_string(r.id()) + "  " + (r.date() ? r.date()->toMinuteString() : "") + "  " +
           r.question().value_or("");
}

template <typename Records>
std::size_t printRecords(cli::CliContext& ctx, const Records& records) {
    const bool asJson = ctx.hasFlag("--json");
    for (const auto& r : records) ctx.out << (asJson ? cli::dumpLine(toJson(r)) : textLine(r)) << '\n';
    return records.size();
}

/// Refuses a moment outside the calendar's years, as the app's pickers do.
void requireCalendarMoment(const CivilDateTime& moment) {
    [[maybe_unused]] const auto chart = calendar::ChineseCalendar::instance().chart(moment);
}

std::string required(const cli::CliContext& ctx, const std::string& name) {
    const auto v = ctx.option(name);
    if (!v || v->empty()) throw BadInput{"缺少 " + name};
    return *v;
}

std::int64_t parseId(const std::string& idText) {
    std::size_t used = 0;
    std::int64_t id = 0;
    try {
        id = std::stoll(idText, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (idText.empty() || used != idText.size()) throw BadInput{"编号应为整数：" + idText};
    return id;
}

// ---- show ---------------------------------------------------------------------

/// The output of `records show`: --text and --markdown are short for --format.
cli::OutputFormat showFormat(const cli::CliContext& ctx) {
    const bool text = ctx.hasFlag("--text");
    const bool markdown = ctx.hasFlag("--markdown");
    if (text && markdown) throw BadInput{"--text 与 --markdown 只能选其一"};
    if ((text || markdown) && (ctx.option("--format") || ctx.hasFlag("--json"))) {
        throw BadInput{"--text/--markdown 不能与 --format 或 --json 同用"};
    }
    if (markdown) return cli::OutputFormat::markdown;
    if (text) return cli::OutputFormat::text;
    return cli::outputFormatOf(ctx, cli::OutputFormat::text);
}

/// One record found by its id, of the kind asked for or of whichever kind holds it.
struct FoundRecord {
    ChartKind kind;
    share::ChartSheet sheet;
    json record;
};

template <typename R>
std::optional<R> single(std::vector<R> records) {
    if (records.empty()) return std::nullopt;
    return std::move(records.front());
}

std::optional<FoundRecord> findRecord(const store::Database& db, ChartKind kind, std::int64_t id) {
    const auto& calendar = calendar::ChineseCalendar::instance();
    switch (kind) {
    case ChartKind::liuyao:
        if (auto r = single(db.liuyaoByIds({id}))) {
            return FoundRecord{kind, io::sheetOfRecord(*r, liuyao::GuaRepository::instance(), calendar), toJson(*r)};
        }
        break;
    case ChartKind::bazi:
        if (auto r = single(db.baziByIds({id}))) {
            return FoundRecord{kind, io::sheetOfRecord(*r, calendar, localNow()), toJson(*r)};
        }
        break;
    case ChartKind::qimen:
        if (auto r = single(db.qimenByIds({id}))) {
            return FoundRecord{kind, io::sheetOfRecord(*r, calendar, localNow()), toJson(*r)};
        }
        break;
    }
    return std::nullopt;
}

const char* kindName(ChartKind kind) {
    switch (kind) {
    case ChartKind::liuyao: return "liuyao";
    case ChartKind::bazi: return "bazi";
    case ChartKind::qimen: return "qimen";
    }
    return "";
}

// ---- list and facts -----------------------------------------------------------

/// The facts of "--fact" (each as the store keeps it); an empty one is refused.
std::vector<std::string> factsOf(const cli::CliContext& ctx) {
    std::vector<std::string> facts;
    for (const auto& typed : ctx.options("--fact")) {
        auto fact = facts::normalFact(typed);
        if (fact.empty()) throw BadInput{"--fact 需要一个盘面条件，例如 --fact 日主=甲"};
        facts.push_back(std::move(fact));
    }
    return facts;
}

/// Before a read of chart facts: the facts of records imported without them
/// are worked out first (the read would do it anyway), with a word on stderr,
/// as it takes a moment for a large import.
void catchUpFacts(cli::CliContext& ctx, store::Database& db, ChartKind kind) {
    if (const auto pending = db.pendingFacts(kind); pending > 0) {
        ctx.err << "正在建立" << pending << "条导入记录的盘面条件…\n";
        db.catchUpFacts(kind);
    }
}

/// After a fact search that found nothing: which asked facts no record of the
/// kind holds at all (a misspelt key, a value the charts never take).
void explainNoMatch(cli::CliContext& ctx, const store::Database& db, ChartKind kind,
                    const std::vector<std::string>& asked) {
    const auto known = db.knownFacts(kind);
    for (const auto& fact : asked) {
        const bool held = std::any_of(known.begin(), known.end(), [&](const auto& k) { return k.fact == fact; });
        if (!held)
            ctx.err << "提示: 没有记录的盘面含有“" << fact << "”；可用 tarnel-cli records facts --kind "
                    << kindName(kind) << " 查看已有的盘面条件\n";
    }
}

int facts(cli::CliContext& ctx, store::Database& db, ChartKind kind) {
    catchUpFacts(ctx, db, kind);
    const bool asJson = ctx.hasFlag("--json");
    if (const auto idText = ctx.option("--id")) {
        const auto id = parseId(*idText);
        const auto found = db.factsOf(kind, id);
        if (asJson) {
            ctx.out << cli::dumpLine(json{{"id", id}, {"facts", found}}) << '\n';
        } else {
            for (const auto& f : found) ctx.out << f << '\n';
        }
        return cli::kExitOk;
    }
    for (const auto& k : db.knownFacts(kind)) {
        if (asJson)
            ctx.out << cli::dumpLine(json{{"fact", k.fact}, {"records", k.records}}) << '\n';
        else
            ctx.out << k.fact << "  " << k.records << '\n';
    }
    return cli::kExitOk;
}

int list(cli::CliContext& ctx, store::Database& db, ChartKind kind) {
    auto options = store::FilterOptionModel(kind)
                       .withDateRange(rangeOf(ctx, "--date-from", "--date-to"))
                       .withCreatedAtRange(rangeOf(ctx, "--created-from", "--created-to"))
                       .withSortByCreatedAtDesc(!ctx.hasFlag("--oldest-first"));
    auto query = options.toQuery(localToInstant, ctx.option("--search").value_or(""));
    if (const auto verdict = ctx.option("--outcome")) {
        if (!store::isVerdict(*verdict)) throw BadInput{"--outcome 应为 未验、应验、部分应验 或 不验：" + *verdict};
        query.verdicts = {*verdict};
    }
    if (ctx.hasFlag("--by-settled")) query.order = {{store::SortField::settledOn, true}};
    query.facts = factsOf(ctx);
    if (!query.facts.empty()) catchUpFacts(ctx, db, kind);
    std::size_t shown = 0;
    switch (kind) {
    case ChartKind::liuyao: shown = printRecords(ctx, db.queryLiuyao(query)); break;
    case ChartKind::bazi: shown = printRecords(ctx, db.queryBazi(query)); break;
    case ChartKind::qimen: shown = printRecords(ctx, db.queryQimen(query)); break;
    }
    if (shown == 0 && !query.facts.empty()) explainNoMatch(ctx, db, kind, query.facts);
    return cli::kExitOk;
}

int show(cli::CliContext& ctx, const store::Database& db, std::optional<ChartKind> kind) {
    const auto format = showFormat(ctx);
    std::optional<std::string> idText = ctx.option("--id");
    if (!idText && ctx.args.size() > 1 && ctx.args[1].rfind("--", 0) != 0) idText = ctx.args[1];
    if (!idText) throw BadInput{"缺少记录编号：tarnel-cli records show 编号"};
    const std::int64_t id = parseId(*idText);

    std::vector<FoundRecord> found;
    for (const auto k : {ChartKind::liuyao, ChartKind::bazi, ChartKind::qimen}) {
        if (kind && *kind != k) continue;
        if (auto r = findRecord(db, k, id)) found.push_back(std::move(*r));
    }
    if (found.empty()) {
        ctx.err << "错误: 没有编号为 " << id << " 的记录\n";
        return cli::kExitFailure;
    }
    if (found.size() > 1) {
        throw BadInput{"六爻、八字、奇门中不止一类有编号为 " + std::to_string(id) + " 的记录，请加 --kind 指明类别"};
    }
    const auto& r = found.front();
    if (format == cli::OutputFormat::json) {
        ctx.out << cli::dumpLine(
                       json{{"kind", kindName(r.kind)}, {"record", r.record}, {"sheet", cli::sheetJson(r.sheet)}})
                << '\n';
    } else {
        ctx.out << cli::sheetText(r.sheet, format);
    }
    return cli::kExitOk;
}

/// Stores a new record, or refuses it as bad input (exit 2) when a field is
/// over its bound, in the store's own words; the store would refuse it too,
/// but as a failure of the program (exit 1).
template <typename Record>
std::int64_t storeNew(store::Database& db, const Record& record) {
    if (const auto problem = store::recordProblem(record)) throw BadInput{"无法保存：" + *problem};
    return db.store(record);
}

/// "--longitude": degrees east, or nothing when not given.
std::optional<double> longitudeOf(const cli::CliContext& ctx) {
    const auto text = ctx.option("--longitude");
    if (!text) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text->c_str(), &end);
    if (text->empty() || *end != '\0' || !std::isfinite(v) || v < -180 || v > 180)
        throw BadInput{"--longitude 应为 -180 到 180 之间的数"};
    return v;
}

std::int64_t addQimen(const cli::CliContext& ctx, store::Database& db) {
    const auto question = required(ctx, "--question");
    const auto date = parseMoment("--date", required(ctx, "--date"));
    requireCalendarMoment(date);
    // A place given means the board is raised for its true solar time, as the
    // chart page does once a longitude is entered.
    const auto longitude = longitudeOf(ctx);
    return storeNew(db, store::Qimen(store::nowInstant())
                            .withDate(date)
                            .withZone(cli::zoneOf(ctx))
                            .withQuestion(question)
                            .withSummary(ctx.option("--summary"))
                            .withTags(tagsOf(ctx))
                            .withIsSolar(longitude.has_value())
                            .withLongitude(longitude)
                            .withRegion(ctx.option("--region")));
}

/// "--uncertainty": the minutes either side of the birth time, or nothing.
std::optional<int> uncertaintyOf(const cli::CliContext& ctx) {
    const auto text = ctx.option("--uncertainty");
    if (!text) return std::nullopt;
    std::size_t used = 0;
    int minutes = 0;
    try {
        minutes = std::stoi(*text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text->size()) throw BadInput{"--uncertainty 应为整数分钟：" + *text};
    if (auto problem = store::uncertaintyProblem(minutes)) throw BadInput{*problem};
    return minutes;
}

std::int64_t addBazi(const cli::CliContext& ctx, store::Database& db) {
    const auto name = required(ctx, "--name");
    const auto genderText = ctx.option("--gender").value_or("男");
    if (genderText != "男" && genderText != "女") throw BadInput{"--gender 应为 男 或 女"};
    const auto date = parseMoment("--date", required(ctx, "--date"));
    const auto longitude = longitudeOf(ctx);
    const bool hourUnknown = ctx.hasFlag("--hour-unknown");
    const auto uncertainty = uncertaintyOf(ctx);
    if (hourUnknown && uncertainty) throw BadInput{"--hour-unknown 与 --uncertainty 只能选其一"};
    // The pillars text describes the clock time as entered, read in its zone
    // (true solar time is not applied to it), the way the chart page stores it:
    // three pillars when the hour is unknown.
    const std::string zone = cli::zoneOf(ctx);
    bazi::BirthInput input{date, genderText == "男" ? 1 : 0, longitude.has_value(), longitude};
    input.zone = zone;
    input.hourUnknown = hourUnknown;
    const auto siZhu = bazi::siZhuOf(input, date, calendar::ChineseCalendar::instance());
    return storeNew(db, store::Bazi(store::nowInstant())
                            .withName(name)
                            .withGender(input.gender)
                            .withDate(date)
                            .withIsLunar(ctx.hasFlag("--lunar"))
                            .withIsSolar(input.isSolar)
                            .withLongitude(longitude)
                            .withRegion(ctx.option("--region"))
                            .withSummary(ctx.option("--summary"))
                            .withTags(tagsOf(ctx))
                            .withSiZhu(siZhu)
                            .withZone(zone)
                            .withHourUnknown(hourUnknown)
                            .withUncertainty(uncertainty));
}

std::int64_t addLiuyao(const cli::CliContext& ctx, store::Database& db) {
    store::Liuyao::Fields r;
    r.question = required(ctx, "--question");
    const auto digits = required(ctx, "--lines");
    const auto lines = liuyao::yaoListFromDigits(digits);
    if (!lines) throw BadInput{"--lines 应为六位 0 到 3 的数字（自初爻起）：" + digits};
    const auto& repo = liuyao::GuaRepository::instance();
    const auto* main = repo.findByCode(liuyao::hexagramCode(*lines));
    if (!main) throw BadInput{"卦库中没有这个卦：" + digits};
    r.zhuaGua = main->n;
    if (const auto changed = liuyao::changedLines(*lines)) {
        if (const auto* bian = repo.findByCode(liuyao::hexagramCode(*changed))) r.bianGua = bian->n;
    }
    r.yaoList.assign(lines->begin(), lines->end());
    if (const auto date = ctx.option("--date")) {
        r.date = parseMoment("--date", *date);
        requireCalendarMoment(*r.date);
    } else {
        const auto month = ctx.option("--month").value_or("");
        const auto day = ctx.option("--day").value_or("");
        if (auto msg = liuyao::checkMonthText(month)) throw BadInput{*msg};
        if (auto msg = liuyao::checkDayText(day)) throw BadInput{*msg};
        r.ganZhiDate = month + "-" + day;
    }
    r.summary = ctx.option("--summary");
    r.tags = tagsOf(ctx);
    r.zone = cli::zoneOf(ctx);
    r.createdAt = store::nowInstant();
    return storeNew(db, store::Liuyao(std::move(r)));
}

// ---- outcome and stats -----------------------------------------------------

/// The outcome `records outcome` gives a record that had `before`.
store::Outcome outcomeOf(const cli::CliContext& ctx, const store::Outcome& before) {
    const auto verdict = ctx.option("--set");
    if (!verdict) throw BadInput{"缺少 --set（未验、应验、部分应验 或 不验）"};
    if (!store::isVerdict(*verdict)) throw BadInput{"--set 应为 未验、应验、部分应验 或 不验：" + *verdict};
    store::Outcome out = before;
    out.verdict = *verdict;
    const auto date = ctx.option("--date");
    if (!out.settled()) {
        // Not settled again: no day it was settled on.
        if (date) throw BadInput{"未验的记录没有应验日期，请去掉 --date"};
        out.settledOn.reset();
    } else if (date) {
        out.settledOn = parseDay("--date", *date);
    } else {
        const auto today = localNow();
        out.settledOn = CivilDateTime{today.year, today.month, today.day};
    }
    if (const auto note = ctx.option("--note")) {
        if (note->empty())
            out.note.reset();
        else
            out.note = *note;
    }
    if (auto problem = store::outcomeProblem(out)) throw BadInput{*problem};
    return out;
}

int setOutcome(cli::CliContext& ctx, store::Database& db, ChartKind kind) {
    std::optional<std::string> idText = ctx.option("--id");
    if (!idText && ctx.args.size() > 1 && ctx.args[1].rfind("--", 0) != 0) idText = ctx.args[1];
    if (!idText) throw BadInput{"缺少记录编号：tarnel-cli records outcome 编号 --kind 类别 --set 应验"};
    const std::int64_t id = parseId(*idText);
    std::optional<store::Outcome> stored;
    switch (kind) {
    case ChartKind::liuyao:
        if (auto r = single(db.liuyaoByIds({id}))) {
            const auto changed = r->withOutcome(outcomeOf(ctx, r->outcome()));
            db.store(changed);
            stored = changed.outcome();
        }
        break;
    case ChartKind::bazi:
        if (auto r = single(db.baziByIds({id}))) {
            const auto changed = r->withOutcome(outcomeOf(ctx, r->outcome()));
            db.store(changed);
            stored = changed.outcome();
        }
        break;
    case ChartKind::qimen:
        if (auto r = single(db.qimenByIds({id}))) {
            const auto changed = r->withOutcome(outcomeOf(ctx, r->outcome()));
            db.store(changed);
            stored = changed.outcome();
        }
        break;
    }
    if (!stored) {
        ctx.err << "错误: " << io::kindTitle(kind) << "记录中没有编号为 " << id << " 的记录\n";
        return cli::kExitFailure;
    }
    if (ctx.hasFlag("--json")) {
        ctx.out << cli::dumpLine(json{{"kind", kindName(kind)}, {"id", id}, {"outcome", outcomeJson(*stored)}}) << '\n';
    } else {
        ctx.out << id << "  " << stored->verdict
                << (stored->settledOn ? "  " + stored->settledOn->toIso().substr(0, 10) : std::string()) << '\n';
    }
    return cli::kExitOk;
}

json countsJson(const io::OutcomeCounts& c) {
    const auto rate = c.hitRate();
    return {{"records", c.records},  {"settled", c.settled}, {"应验", c.hit},
            {"部分应验", c.partial}, {"不验", c.miss},       {"hitRate", rate ? json(*rate) : json(nullptr)},
            {"hitRateOf", c.settled}};
}

json statsJson(const io::KindOutcomeStats& s) {
    json schools = json::array();
    for (const auto& key : s.schools) {
        json choices = json::array();
        for (const auto& c : key.choices)
            choices.push_back({{"value", c.value}, {"name", c.name}, {"counts", countsJson(c.counts)}});
        schools.push_back({{"key", key.key}, {"title", key.title}, {"choices", choices}});
    }
    json tags = json::array();
    for (const auto& t : s.tags) tags.push_back({{"tag", t.tag}, {"counts", countsJson(t.counts)}});
    return {{"kind", kindName(s.kind)}, {"all", countsJson(s.all)}, {"schools", schools}, {"tags", tags}};
}

std::string countsLine(const io::OutcomeCounts& c) { return c.line(); }

void printStats(std::ostream& out, const io::KindOutcomeStats& s) {
    out << io::kindTitle(s.kind) << "  " << countsLine(s.all) << '\n';
    for (const auto& key : s.schools) {
        out << "  流派 " << key.title << "（" << key.key << "）\n";
        for (const auto& c : key.choices) out << "    " << c.name << "：" << countsLine(c.counts) << '\n';
    }
    for (const auto& t : s.tags) out << "  标签 " << t.tag << "：" << countsLine(t.counts) << '\n';
}

int stats(cli::CliContext& ctx, const store::Database& db, std::optional<ChartKind> only) {
    json all = json::array();
    bool first = true;
    for (const auto k : {ChartKind::liuyao, ChartKind::bazi, ChartKind::qimen}) {
        if (only && *only != k) continue;
        const auto s = io::outcomeStats(db, k);
        if (ctx.hasFlag("--json")) {
            all.push_back(statsJson(s));
        } else {
            if (!first) ctx.out << '\n';
            printStats(ctx.out, s);
        }
        first = false;
    }
    if (ctx.hasFlag("--json")) ctx.out << cli::dumpLine(all) << '\n';
    return cli::kExitOk;
}

int runRecords(cli::CliContext& ctx) {
    if (ctx.args.empty()) {
        ctx.err << kUsage;
        return cli::kExitBadInput;
    }
    const std::string action = ctx.args[0];
    const auto paths =
        store::resolveDataPaths(ctx.dataDir ? std::optional<std::filesystem::path>(*ctx.dataDir) : std::nullopt);
    if (action == "show") {
        // An id names one record of one table; the kind is needed only when
        // two tables hold the same id.
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        if (!ctx.option("--kind")) return show(ctx, *db, std::nullopt);
        return show(ctx, *db, parseKind(ctx));
    }
    if (action == "stats") {
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        if (!ctx.option("--kind")) return stats(ctx, *db, std::nullopt);
        return stats(ctx, *db, parseKind(ctx));
    }
    const auto kind = parseKind(ctx);
    if (action == "outcome") {
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        return setOutcome(ctx, *db, kind);
    }
    if (action == "list") {
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        return list(ctx, *db, kind);
    }
    if (action == "facts") {
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        return facts(ctx, *db, kind);
    }
    if (action == "count") {
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        ctx.out << db->count(kind) << '\n';
        return cli::kExitOk;
    }
    if (action == "add") {
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        std::int64_t id = 0;
        switch (kind) {
        case ChartKind::liuyao: id = addLiuyao(ctx, *db); break;
        case ChartKind::bazi: id = addBazi(ctx, *db); break;
        case ChartKind::qimen: id = addQimen(ctx, *db); break;
        }
        ctx.out << id << '\n';
        return cli::kExitOk;
    }
    if (action == "remove") {
        const auto idText = required(ctx, "--id");
        std::size_t used = 0;
        std::int64_t id = 0;
        try {
            id = std::stoll(idText, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != idText.size()) throw BadInput{"--id 应为整数：" + idText};
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        db->remove(kind, id);
        return cli::kExitOk;
    }
    if (action == "clear") {
        if (!ctx.hasFlag("--yes")) throw BadInput{"清空会删除该类别的全部记录，请加上 --yes 确认"};
        const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
        // Kept first, so `db undo` can bring the records back.
        if (const auto kept = io::takeSnapshot(*db, io::beforeClearing(static_cast<int>(kind))); !kept)
            throw std::runtime_error(kept.error().message + "，没有清空");
        db->clear(kind);
        return cli::kExitOk;
    }
    throw BadInput{"未知的操作“" + action + "”\n" + kUsage};
}

const cli::CliCommandRegistrar reg{
    {"records", "记录：list、count、add、show、outcome、stats、facts、remove、clear 六爻/八字/奇门记录", runRecords,
     kUsage}};

}  // namespace
