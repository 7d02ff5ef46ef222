#include "cli/cli_support.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "store/database_client.h"

namespace tarnel::cli {

std::size_t displayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 1;
        char32_t cp = n == 1 ? lead : static_cast<char32_t>(lead & (0xFF >> (n + 1)));
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                          (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF);
        width += wide ? 2 : 1;
        i += n;
    }
    return width;
}

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    return s.substr(start);
}

std::string zoneOf(const CliContext& ctx) {
    const auto name = ctx.option("--zone");
    if (!name) return std::string(zone::kBeijing);
    if (name->empty()) throw BadInput{"--zone 需要一个时区名，如 Asia/Shanghai（北京时间）或 Etc/GMT-8（固定东八区）"};
    if (!zone::isKnownZone(*name)) {
        throw BadInput{"未知的时区“" + *name +
                       "”：应为 IANA 时区名，如 Asia/Shanghai（北京时间）、Etc/GMT-8（固定东八区）"};
    }
    return *name;
}

zone::StandardTime standardTimeOf(const CivilDateTime& clock, const std::string& zone) {
    try {
        return zone::toStandardTime(clock, zone);
    } catch (const zone::ZoneError& e) {
        throw BadInput{e.what()};
    }
}

namespace {
template <class Json>
void addZone(Json& out, const zone::StandardTime& t) {
    if (!t.converted() && t.kind == zone::ClockKind::unique) return;
    out["zone"] = t.zone;
    out["standardTime"] = t.standard.toIso();
    out["zoneNote"] = zone::zoneNote(t);
}
}  // namespace

void addZoneJson(nlohmann::json& out, const zone::StandardTime& time) { addZone(out, time); }
void addZoneJson(nlohmann::ordered_json& out, const zone::StandardTime& time) { addZone(out, time); }

school::School schoolOf(const CliContext& ctx) {
    school::School result;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        std::string assignment;
        if (ctx.args[i] == "--school") {
            if (i + 1 >= ctx.args.size() || ctx.args[i + 1].rfind("--", 0) == 0) {
                throw BadInput{
                    "--school 需要“选项=取值”，例如 --school bazi.shishen=derived；tarnel-cli schools 列出全部选项"};
            }
            assignment = ctx.args[++i];
        } else if (ctx.args[i].rfind("--school=", 0) == 0) {
            assignment = ctx.args[i].substr(9);
        } else {
            continue;
        }
        try {
            const auto key = trim(assignment.substr(0, assignment.find('=')));
            // The same key twice is most likely a script mixing two settings:
            // refuse it rather than let the later one win silently.
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                throw school::SchoolError("流派选项 " + key + " 给了不止一次");
            }
            result = school::withAssignment(result, assignment);
            seen.push_back(key);
        } catch (const school::SchoolError& e) {
            throw BadInput{e.what()};
        }
    }
    return result;
}

nlohmann::json schoolJson(const school::School& school) {
    if (school.isDefault()) return nullptr;
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : school::differences(school)) object[key] = value;
    return object;
}

std::string schoolLine(const school::School& school) {
    std::string line;
    for (const auto& name : school::differenceNames(school)) line += (line.empty() ? "流派：" : "；") + name;
    return line;
}

OutputFormat outputFormatOf(const CliContext& ctx, OutputFormat fallback) {
    const bool json = ctx.hasFlag("--json");
    const auto format = ctx.option("--format");
    if (!format) return json ? OutputFormat::json : fallback;
    OutputFormat chosen = fallback;
    if (*format == "text") {
        chosen = OutputFormat::text;
    } else if (*format == "markdown") {
        chosen = OutputFormat::markdown;
    } else if (*format == "json") {
        chosen = OutputFormat::json;
    } else {
        throw BadInput{"--format 应为 text、markdown 或 json（收到“" + *format + "”）"};
    }
    if (json && chosen != OutputFormat::json) throw BadInput{"--json 与 --format " + *format + " 只能选其一"};
    return chosen;
}

std::string sheetText(const share::ChartSheet& sheet, OutputFormat format) {
    return format == OutputFormat::markdown ? share::toMarkdown(sheet) : share::toPlainText(sheet);
}

nlohmann::ordered_json sheetJson(const share::ChartSheet& sheet) {
    using ojson = nlohmann::ordered_json;
    const auto lines = [](const std::vector<share::SheetLine>& list) {
        ojson out = ojson::array();
        for (const auto& line : list) out.push_back(ojson{{"label", line.label}, {"text", line.text}});
        return out;
    };
    ojson sections = ojson::array();
    for (const auto& section : sheet.grid.sections) {
        ojson rows = ojson::array();
        for (const auto& row : section.rows) rows.push_back(ojson{{"label", row.label}, {"cells", row.cells}});
        sections.push_back(ojson{{"title", section.title}, {"columns", section.columns}, {"rows", rows}});
    }
    return ojson{
        {"title", sheet.title}, {"head", lines(sheet.head)}, {"sections", sections}, {"notes", lines(sheet.notes)}};
}

std::string dumpLine(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json inputError(const std::string& line, const std::string& message, const std::string& echoKey) {
    nlohmann::json j{{"input", line}, {"error", message}};
    if (!echoKey.empty()) j[echoKey] = line;
    return j;
}

namespace {
void report(CliContext& ctx, bool asJson, const std::string& line, const std::string& message,
            const std::string& echoKey) {
    if (asJson) {
        ctx.out << dumpLine(inputError(line, message, echoKey)) << '\n';
    } else {
        ctx.err << "错误: “" << line << "”：" << message << '\n';
    }
}
}  // namespace

std::string dumpLine(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

/// What a streaming run writes, gathered in blocks of up to 256 KB and handed
/// to the real stream in one write when full or flushed. (A file stream
/// writes anything over 1 KB straight through, so without it every result
/// line of a few KB is a system call of its own.)
class BlockBuffer final : public std::streambuf {
public:
    explicit BlockBuffer(std::streambuf* target) : target_(target), buffer_(kSize) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

protected:
    int_type overflow(int_type c) override {
        if (drain() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n > epptr() - pptr()) {
            if (drain() != 0) return 0;
            if (n > epptr() - pptr()) return target_->sputn(s, n);
        }
        std::copy(s, s + n, pptr());
        pbump(static_cast<int>(n));
        return n;
    }
    int sync() override { return drain() == 0 && target_->pubsync() == 0 ? 0 : -1; }

private:
    static constexpr std::size_t kSize = 256 * 1024;
    int drain() {
        const std::streamsize n = pptr() - pbase();
        const bool ok = n == 0 || target_->sputn(pbase(), n) == n;
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return ok ? 0 : -1;
    }
    std::streambuf* target_;
    std::vector<char> buffer_;
};

/// Puts a BlockBuffer in front of a stream for a scope; flushes and takes it away after.
class Blocked {
public:
    explicit Blocked(std::ostream& out) : out_(out), target_(out.rdbuf()), buffer_(target_) { out_.rdbuf(&buffer_); }
    ~Blocked() {
        out_.flush();
        const auto state = out_.rdstate();
        out_.rdbuf(target_);
        out_.setstate(state);
    }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

private:
    std::ostream& out_;
    std::streambuf* target_;
    BlockBuffer buffer_;
};

}  // namespace

int forEachInputLine(CliContext& ctx, bool asJson, const std::function<void(const std::string& line)>& handle,
                     const std::string& echoKey) {
    const Blocked blocked(ctx.out);
    // A stream tied to the output (std::cin to std::cout) flushes it before
    // every line read; the flush below does that only when a read would wait.
    struct Untie {
        std::istream& in;
        std::ostream* tied = in.tie(nullptr);
        ~Untie() { in.tie(tied); }
    } untie{ctx.in};
    int bad = 0;
    for (std::string line; std::getline(ctx.in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        try {
            handle(line);
        } catch (const BadInput& e) {
            ++bad;
            report(ctx, asJson, line, e.what(), echoKey);
        } catch (const calendar::CalendarError& e) {
            ++bad;
            report(ctx, asJson, line, e.what(), echoKey);
        } catch (const std::exception& e) {
            // Anything else the calculators refuse ends this line only, not the run.
            ++bad;
            report(ctx, asJson, line, std::string("无法处理：") + e.what(), echoKey);
        }
        // Each answer reaches a tool waiting for it before the next line is
        // waited for; lines already read in (a file piped in) are answered
        // first, so a run of thousands is written in large blocks rather
        // than with two system calls per line.
        if (ctx.in.rdbuf() == nullptr || ctx.in.rdbuf()->in_avail() <= 0) ctx.out.flush();
    }
    ctx.out.flush();
    return bad ? kExitBadInput : kExitOk;
}

store::Database::MigrationProgress migrationLines(CliContext& ctx) {
    return [&err = ctx.err, shown = std::int64_t{-1}](std::int64_t done, std::int64_t total) mutable {
        const std::int64_t tenth = total > 0 ? done * 10 / total : 10;
        if (tenth == shown) return;
        shown = tenth;
        err << store::migrationProgressText(done, total) << '\n' << std::flush;
    };
}

}  // namespace tarnel::cli
