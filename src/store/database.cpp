#include "store/database.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "store/chart_facts.h"
#include "store/model/record_limits.h"
#include "store/wal_guard.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace tarnel::store {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Version 0 → 1: the four collections with their indexes. Ordered indexes are
// B-tree indexes over the value; "hash" indexes (equality look-ups of the whole
// value) are plain indexes over the value too. Setting.key is unique, and
// storing uses INSERT OR REPLACE so an equal key replaces the stored row.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE Liuyao (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bianGua TEXT, createdAt INTEGER, date TEXT, ganZhiDate TEXT, question TEXT,
  summary TEXT, tags TEXT, yaoList TEXT, zhuaGua TEXT);
CREATE INDEX Liuyao_date ON Liuyao(date);
CREATE INDEX Liuyao_createdAt ON Liuyao(createdAt);
CREATE INDEX Liuyao_question ON Liuyao(question);
CREATE INDEX Liuyao_zhuaGua ON Liuyao(zhuaGua);
CREATE INDEX Liuyao_bianGua ON Liuyao(bianGua);
CREATE INDEX Liuyao_tags ON Liuyao(tags);
CREATE TABLE Bazi (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  createdAt INTEGER, date TEXT, gender INTEGER, isLunar INTEGER, isSolar INTEGER,
  longitude REAL, name TEXT, region TEXT, siZhu TEXT, summary TEXT, tags TEXT);
CREATE INDEX Bazi_name ON Bazi(name);
CREATE INDEX Bazi_date ON Bazi(date);
CREATE INDEX Bazi_tags ON Bazi(tags);
CREATE INDEX Bazi_createdAt ON Bazi(createdAt);
CREATE INDEX Bazi_siZhu ON Bazi(siZhu);
CREATE TABLE Setting (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boolValue INTEGER, intValue INTEGER, key TEXT NOT NULL UNIQUE, stringValue TEXT);
CREATE TABLE Qimen (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  createdAt INTEGER, date TEXT, question TEXT, summary TEXT, tags TEXT);
CREATE INDEX Qimen_date ON Qimen(date);
CREATE INDEX Qimen_question ON Qimen(question);
CREATE INDEX Qimen_tags ON Qimen(tags);
CREATE INDEX Qimen_createdAt ON Qimen(createdAt);
)sql";

// Version 1 → 2: each chart keeps the school choices it was made under, as the
// compact JSON object of its kind's keys that differ from the house convention
// ("{}" when none do). Charts saved before the choices existed were made under
// the house conventions, so their rows read "{}" and show exactly as before.
constexpr const char* kSchemaV2 = R"sql(
ALTER TABLE Liuyao ADD COLUMN school TEXT NOT NULL DEFAULT '{}';
ALTER TABLE Bazi ADD COLUMN school TEXT NOT NULL DEFAULT '{}';
ALTER TABLE Qimen ADD COLUMN school TEXT NOT NULL DEFAULT '{}';
)sql";

// Version 2 → 3: each chart keeps the IANA time zone its clock time was
// entered in. Charts saved before had none and were drawn with the clock read
// as UTC+8, so their rows keep NULL, which reads as fixed UTC+8 (Etc/GMT-8):
// no stored chart changes.
constexpr const char* kSchemaV3 = R"sql(
ALTER TABLE Liuyao ADD COLUMN zone TEXT;
ALTER TABLE Bazi ADD COLUMN zone TEXT;
ALTER TABLE Qimen ADD COLUMN zone TEXT;
)sql";

// Version 3 → 4: what came of each reading. Every chart saved before was
// never settled, so its rows read "未验" with no day and no note. The day it
// was settled is ISO text "YYYY-MM-DD" (sorts as text). No index: ordering a
// list by it sorts at most the records of one kind, and a settled day is
// never looked up alone.
constexpr const char* kSchemaV4 = R"sql(
ALTER TABLE Liuyao ADD COLUMN outcome TEXT NOT NULL DEFAULT '未验';
ALTER TABLE Liuyao ADD COLUMN settledOn TEXT;
ALTER TABLE Liuyao ADD COLUMN outcomeNote TEXT;
ALTER TABLE Bazi ADD COLUMN outcome TEXT NOT NULL DEFAULT '未验';
ALTER TABLE Bazi ADD COLUMN settledOn TEXT;
ALTER TABLE Bazi ADD COLUMN outcomeNote TEXT;
ALTER TABLE Qimen ADD COLUMN outcome TEXT NOT NULL DEFAULT '未验';
ALTER TABLE Qimen ADD COLUMN settledOn TEXT;
ALTER TABLE Qimen ADD COLUMN outcomeNote TEXT;
)sql";

// Version 4 → 5: a birth chart may be made without its hour (时辰不详) and
// with an uncertain birth time (± minutes, NULL when the time is exact); a
// Qimen chart may be drawn for true solar time at a longitude, picked from a
// region or typed, like a birth chart. Every chart saved before had an hour
// and a Qimen board drawn by the clock, so the defaults read as before.
constexpr const char* kSchemaV5 = R"sql(
ALTER TABLE Bazi ADD COLUMN hourUnknown INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Bazi ADD COLUMN uncertainty INTEGER;
ALTER TABLE Qimen ADD COLUMN isSolar INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Qimen ADD COLUMN longitude REAL;
ALTER TABLE Qimen ADD COLUMN region TEXT;
)sql";
// Version 5 → 6: each record's chart facts ("日主=甲", "阳遁三局", see
// core/facts/chart_facts.h) in a side table per kind, one row per fact, for
// the list's "按盘面" filter. The (fact, recordId) index answers a look-up by
// fact without touching the table; the recordId index serves the rewrite of
// one record's facts. The rows are the calculators' answers, not user input:
// the migration computes them for every stored record in its transaction,
// and every later write keeps them in step (see FactWriter).
constexpr const char* kSchemaV6 = R"sql(
CREATE TABLE LiuyaoFact (recordId INTEGER NOT NULL, fact TEXT NOT NULL);
CREATE INDEX LiuyaoFact_fact ON LiuyaoFact(fact, recordId);
CREATE INDEX LiuyaoFact_record ON LiuyaoFact(recordId);
CREATE TABLE BaziFact (recordId INTEGER NOT NULL, fact TEXT NOT NULL);
CREATE INDEX BaziFact_fact ON BaziFact(fact, recordId);
CREATE INDEX BaziFact_record ON BaziFact(recordId);
CREATE TABLE QimenFact (recordId INTEGER NOT NULL, fact TEXT NOT NULL);
CREATE INDEX QimenFact_fact ON QimenFact(fact, recordId);
CREATE INDEX QimenFact_record ON QimenFact(recordId);
)sql";
// Version 6 → 7: the chart facts kept compactly. Each fact's text is kept
// once (FactText; a few hundred per kind, never removed: the vocabulary of
// the charts, not user data), and a kind's side table holds two integers a
// row, keyed by fact then record, so a look-up by fact reads a run of the
// key alone; the recordId index serves the rewrite of one record's facts.
// Version 6 spelt every fact out in every row, which tripled an archive's
// file; its rows are dropped and computed again.
constexpr const char* kSchemaV7 = R"sql(
DROP TABLE LiuyaoFact;
DROP TABLE BaziFact;
DROP TABLE QimenFact;
CREATE TABLE FactText (id INTEGER PRIMARY KEY, text TEXT NOT NULL UNIQUE);
CREATE TABLE LiuyaoFact (factId INTEGER NOT NULL, recordId INTEGER NOT NULL, PRIMARY KEY (factId, recordId))
  WITHOUT ROWID;
CREATE INDEX LiuyaoFact_record ON LiuyaoFact(recordId);
CREATE TABLE BaziFact (factId INTEGER NOT NULL, recordId INTEGER NOT NULL, PRIMARY KEY (factId, recordId))
  WITHOUT ROWID;
CREATE INDEX BaziFact_record ON BaziFact(recordId);
CREATE TABLE QimenFact (factId INTEGER NOT NULL, recordId INTEGER NOT NULL, PRIMARY KEY (factId, recordId))
  WITHOUT ROWID;
CREATE INDEX QimenFact_record ON QimenFact(recordId);
)sql";
// Version 7 → 8: records stored without their chart facts yet. An import
// commits its rows first and the facts after (drawing every chart is most of
// an import's time, and the list should not wait for it); each row here is a
// run of one kind's ids, written in the records' own transaction and taken
// away, a slice at a time, in the transaction that writes those records'
// facts, so a record is never left without facts and without a row here,
// whatever stops the program in between.
constexpr const char* kSchemaV8 = R"sql(
CREATE TABLE FactPending (kind INTEGER NOT NULL, fromId INTEGER NOT NULL, toId INTEGER NOT NULL,
  PRIMARY KEY (kind, fromId)) WITHOUT ROWID;
)sql";
/// The version whose side tables the facts are computed into when a file is
/// migrated past it (version 6's were dropped by version 7).
constexpr int kFactsVersion = 7;

// Migration steps: kMigrations[i] takes the schema from version i to i + 1.
// A later release appends its step; a file is never migrated downwards.
constexpr const char* kMigrations[] = {kSchemaV1, kSchemaV2, kSchemaV3, kSchemaV4,
                                       kSchemaV5, kSchemaV6, kSchemaV7, kSchemaV8};
static_assert(std::size(kMigrations) == Database::kSchemaVersion);

// The collections of a database of ours.
constexpr const char* kCollections[] = {"Liuyao", "Bazi", "Setting", "Qimen"};

// ---- what the schema of a version holds ----------------------------------

/// One entry of sqlite_master: a table, index, view or trigger.
struct SchemaObject {
    std::string type;
    std::string name;
    std::string sql;  ///< blanks folded, so a line break is no difference
};
using SchemaObjects = std::map<std::pair<std::string, std::string>, SchemaObject>;

std::string foldBlanks(const std::string& sql) {
    std::string out;
    bool blank = false;
    for (char c : sql) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

SchemaObjects objectsOf(SQLite::Database& db) {
    SchemaObjects out;
    SQLite::Statement st(db, "SELECT type, name, sql FROM sqlite_master");
    while (st.executeStep()) {
        SchemaObject o{st.getColumn(0).getString(), st.getColumn(1).getString(),
                       foldBlanks(st.getColumn(2).isNull() ? std::string() : st.getColumn(2).getString())};
        out[{o.type, o.name}] = std::move(o);
    }
    return out;
}

/// The schema our own migrations make at `version`, read back from an empty
/// database built by them: the one definition of what a file of that version
/// holds, so a column or index a later step adds is known by every check.
SQLite::Database referenceDatabase(int version) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (int v = 0; v < version; ++v) db.exec(kMigrations[v]);
    return db;
}

/// Column names of a table, in the table's order; `hidden` collects the
/// generated (computed) ones, whose values are expressions of the file's.
std::vector<std::string> columnsOf(SQLite::Database& db, const std::string& table, const std::string& schema = "main",
                                   std::set<std::string>* hidden = nullptr) {
    std::vector<std::string> out;
    SQLite::Statement st(db, "SELECT name, hidden FROM pragma_table_xinfo(?1, ?2)");
    st.bind(1, table);
    st.bind(2, schema);
    while (st.executeStep()) {
        out.push_back(st.getColumn(0).getString());
        if (hidden && st.getColumn(1).getInt() != 0) hidden->insert(out.back());
    }
    return out;
}

std::string describe(const SchemaObject& o) {
    if (o.type == "trigger") return "触发器“" + o.name + "”";
    if (o.type == "view") return "视图“" + o.name + "”";
    if (o.type == "index") return "索引“" + o.name + "”";
    if (o.sql.rfind("CREATE VIRTUAL", 0) == 0) return "虚拟表“" + o.name + "”";
    return "数据表“" + o.name + "”";
}

/// The first object of a file at schema `version` that our schema of that
/// version does not make exactly so, as a Chinese phrase; nothing when every
/// object is ours. An index of ours that is missing is no fault (queries only
/// run slower); a missing collection is.
std::optional<std::string> foreignObject(SQLite::Database& db, int version) {
    auto reference = referenceDatabase(version);
    const auto ours = objectsOf(reference);
    const auto theirs = objectsOf(db);
    for (const auto& [key, object] : theirs) {
        // Statistics of ANALYZE only guide the query planner.
        if (object.type == "table" && object.name.rfind("sqlite_stat", 0) == 0) continue;
        const auto it = ours.find(key);
        if (it == ours.end() || it->second.sql != object.sql) return describe(object);
    }
    for (const auto& [key, object] : ours)
        if (object.type == "table" && !theirs.count(key)) return "缺少数据表“" + object.name + "”";
    return std::nullopt;
}

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

/// A random identity for a new file: positive and never 0 (0 is "none yet").
std::int32_t newIdentity() {
    std::random_device rd;
    return static_cast<std::int32_t>(std::uniform_int_distribution<std::uint32_t>(1, 0x7FFFFFFF)(rd));
}

/// Copies a file's bytes; false when it could not.
bool copyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

/// Opens a private copy and answers whether it is sound and ours: the
/// integrity check passes and no object is foreign. CHECK constraints of the
/// file are not evaluated (they are the file's own SQL).
bool soundCopy(const fs::path& file) {
    try {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA trusted_schema = OFF; PRAGMA ignore_check_constraints = ON");
        SQLite::Statement check(db, "PRAGMA integrity_check(1)");
        if (!check.executeStep() || check.getColumn(0).getString() != "ok") return false;
        const int version = db.execAndGet("PRAGMA user_version").getInt();
        if (version < 1 || version > Database::kSchemaVersion) return false;
        return !foreignObject(db, version);
    } catch (const SQLite::Exception&) {
        return false;
    }
}

/// Before the first connection of any process opens `file`: a write-ahead
/// log beside it that does not belong to it is moved aside (kept, never
/// deleted) and the notice for the user returned. A log belongs when its
/// page size is the file's and the file with the log applied (on a private
/// copy) is still sound and ours while the file alone is; a log SQLite would
/// ignore anyway (a broken header, no committed frame) is left to SQLite.
std::optional<std::string> setAsideForeignLog(const fs::path& file) {
    const fs::path log = file.string() + "-wal";
    std::error_code ec;
    if (!fs::is_regular_file(log, ec) || fs::file_size(log, ec) == 0 || ec) return std::nullopt;
    const auto pageSize = wal::databasePageSize(file);
    if (!pageSize) return std::nullopt;  // not a database: the open says so
    const auto summary = wal::readLog(log);
    if (!summary.headerValid || summary.committedFrames == 0) return std::nullopt;
    bool foreign = summary.pageSize != *pageSize;
    const auto identity = wal::databaseIdentity(file);
    if (!foreign && summary.identity && identity && *identity != 0) {
        // Each commit of ours carries the file's header: a log whose commits
        // carry another identity was written on another file.
        foreign = *summary.identity != *identity;
    } else if (!foreign) {
        // A log without our headers (an older release wrote none): it belongs
        // when the file with it applied is still sound and ours while the
        // file alone is.
        const fs::path dir = file.parent_path() / (".log-check-" + randomSuffix());
        fs::create_directory(dir, ec);
        if (ec) return std::nullopt;
        const fs::path withLog = dir / "with.sqlite", alone = dir / "alone.sqlite";
        if (copyFile(file, withLog) && copyFile(log, withLog.string() + "-wal") && copyFile(file, alone))
            foreign = !soundCopy(withLog) && soundCopy(alone);
        fs::remove_all(dir, ec);
    }
    if (!foreign) return std::nullopt;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const fs::path aside = log.string() + ".set-aside-" + std::to_string(ms);
    fs::rename(log, aside, ec);
    if (ec) return "数据库" + file.filename().string() + "旁的日志文件不属于它，但无法移开：" + log.string();
    fs::remove(file.string() + "-shm", ec);  // the index of the log just moved; nobody has it open
    return "数据库" + file.filename().string() + "旁的日志文件（-wal）不属于这个数据库，已移到 " + aside.string() +
           " 保留，数据库按它自己的内容打开";
}

}  // namespace

std::string randomSuffix() {
    std::random_device rd;
    std::uniform_int_distribution<unsigned> dist(0, 0xFFFFFF);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06x", dist(rd));
    return buf;
}

std::string sqliteMessage(int code, std::string_view detail) {
    // The primary code: the low byte of an extended one (SQLITE_IOERR_WRITE …).
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "数据库正被另一个程序写入（例如另一个窗口正在导入），请等它完成后再试，或先关闭那个程序";
    case SQLITE_FULL: return "磁盘已满，无法写入数据库；请腾出磁盘空间后再试";
    case SQLITE_IOERR: return "读写数据库文件时出错（磁盘可能已满、已移除或损坏）；请检查磁盘，然后重新打开程序";
    case SQLITE_READONLY:
    case SQLITE_PERM: return "数据库文件不可写入；请检查该文件和所在文件夹的写入权限";
    case SQLITE_CORRUPT: return "数据库文件已损坏；可在“我的”页面导入备份，或恢复到某次操作之前的快照";
    case SQLITE_NOTADB: return "该文件不是数据库文件";
    case SQLITE_CANTOPEN: return "无法打开数据库文件：文件无法打开或所在文件夹不可写";
    case SQLITE_TOOBIG: return "要保存的内容过大";
    case SQLITE_NOMEM: return "内存不足，无法完成数据库操作；请关闭其他程序后再试";
    case SQLITE_ERROR:
        if (detail.find("no such table") != std::string_view::npos ||
            detail.find("no such column") != std::string_view::npos)
            return "数据库缺少本程序需要的数据表或字段，文件可能不是本程序的数据库或已损坏";
        if (detail.find("already exists") != std::string_view::npos)
            return "数据库的结构与本程序不符（数据表已存在），文件可能由其他程序改动过";
        break;
    default: break;
    }
    return "数据库操作失败（SQLite 错误码 " + std::to_string(code) + "）";
}

namespace {

std::string openErrorMessage(const SQLite::Exception& e) {
    return "无法打开数据库：" + sqliteMessage(e.getExtendedErrorCode(), e.what());
}

// ---- value conversion --------------------------------------------------

// Parameters are bound by position: by name, SQLite looks the name up among
// the statement's parameters one by one, for every value of every row, which
// an import of 30,000 rows notices. Text the record holds is bound without a
// copy: it outlives the statement's run.

void bindOptText(SQLite::Statement& st, int index, const std::optional<std::string>& v) {
    if (v)
        st.bindNoCopy(index, *v);
    else
        st.bind(index);
}

void bindOptText(SQLite::Statement& st, const char* name, const std::optional<std::string>& v) {
    if (v)
        st.bind(name, *v);
    else
        st.bind(name);
}

void bindDate(SQLite::Statement& st, int index, const std::optional<CivilDateTime>& v) {
    if (v)
        st.bind(index, v->toIso());
    else
        st.bind(index);
}

void bindTags(SQLite::Statement& st, int index, const Tags& tags) {
    if (tags)
        st.bind(index, json(*tags).dump());
    else
        st.bind(index);
}

void bindId(SQLite::Statement& st, std::int64_t id) {
    if (id == kAutoIncrement)
        st.bind(1);
    else
        st.bind(1, static_cast<std::int64_t>(id));
}

std::optional<std::string> optText(const SQLite::Column& c) {
    if (c.isNull()) return std::nullopt;
    return c.getString();
}

std::optional<CivilDateTime> optDate(const SQLite::Column& c) {
    if (c.isNull()) return std::nullopt;
    return CivilDateTime::parse(c.getString());
}

Tags readTags(const SQLite::Column& c) {
    if (c.isNull()) return std::nullopt;
    const json j = json::parse(c.getString(), nullptr, false);
    if (!j.is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(j.size());
    for (const auto& e : j) {
        if (e.is_string()) out.push_back(e.get<std::string>());
    }
    return out;
}

Instant readInstant(const SQLite::Column& c) { return c.isNull() ? 0 : c.getInt64(); }

// The school column: an empty or missing text is the house convention.
std::string readSchool(const SQLite::Column& c) {
    if (c.isNull()) return "{}";
    std::string text = c.getString();
    return text.empty() ? "{}" : text;
}

void bindSchool(SQLite::Statement& st, int index, const std::string& text) {
    if (text.empty())
        st.bind(index, "{}");
    else
        st.bindNoCopy(index, text);
}

// The outcome columns: an empty or unknown verdict (a foreign writer's) reads
// as not settled; the day keeps only its date part.
Outcome readOutcome(SQLite::Statement& st, int first) {
    Outcome o;
    if (const auto verdict = optText(st.getColumn(first)); verdict && isVerdict(*verdict)) o.verdict = *verdict;
    if (const auto day = optDate(st.getColumn(first + 1))) o.settledOn = CivilDateTime{day->year, day->month, day->day};
    o.note = optText(st.getColumn(first + 2));
    return o;
}

void bindOutcome(SQLite::Statement& st, int first, const Outcome& o) {
    st.bindNoCopy(first, o.verdict);
    if (o.settledOn)
        st.bind(first + 1, o.settledOn->toIso().substr(0, 10));
    else
        st.bind(first + 1);
    bindOptText(st, first + 2, o.note);
}

// Column order of every SELECT below follows these lists.
constexpr const char* kLiuyaoColumns =
    "id, bianGua, createdAt, date, ganZhiDate, question, summary, tags, yaoList, zhuaGua, school, zone, "
    "outcome, settledOn, outcomeNote";
constexpr const char* kBaziColumns =
    "id, createdAt, date, gender, isLunar, isSolar, longitude, name, region, siZhu, summary, tags, school, zone, "
    "outcome, settledOn, outcomeNote, hourUnknown, uncertainty";
constexpr const char* kQimenColumns =
    "id, createdAt, date, question, summary, tags, school, zone, outcome, settledOn, outcomeNote, isSolar, longitude, "
    "region";

Liuyao readLiuyao(SQLite::Statement& st) {
    Liuyao::Fields r;
    r.id = st.getColumn(0).getInt64();
    r.bianGua = optText(st.getColumn(1));
    r.createdAt = readInstant(st.getColumn(2));
    r.date = optDate(st.getColumn(3));
    r.ganZhiDate = optText(st.getColumn(4));
    r.question = optText(st.getColumn(5)).value_or("");
    r.summary = optText(st.getColumn(6));
    r.tags = readTags(st.getColumn(7));
    if (!st.getColumn(8).isNull()) {
        const json j = json::parse(st.getColumn(8).getString(), nullptr, false);
        if (j.is_array()) {
            for (const auto& e : j) {
                // A name this program does not know reads as young yin.
                r.yaoList.push_back(e.is_string() ? yaoTypeFromName(e.get<std::string>()).value_or(YaoType::shaoyin)
                                                  : YaoType::shaoyin);
            }
        }
    }
    r.zhuaGua = optText(st.getColumn(9)).value_or("");
    r.school = readSchool(st.getColumn(10));
    r.zone = optText(st.getColumn(11));
    r.outcome = readOutcome(st, 12);
    return Liuyao(std::move(r));
}

Bazi readBazi(SQLite::Statement& st) {
    Bazi::Fields f;
    f.id = st.getColumn(0).getInt64();
    f.createdAt = readInstant(st.getColumn(1));
    f.date = optDate(st.getColumn(2));
    f.gender = st.getColumn(3).isNull() ? std::numeric_limits<std::int64_t>::min() : st.getColumn(3).getInt64();
    f.isLunar = !st.getColumn(4).isNull() && st.getColumn(4).getInt() != 0;
    f.isSolar = !st.getColumn(5).isNull() && st.getColumn(5).getInt() != 0;
    if (!st.getColumn(6).isNull()) {
        const double v = st.getColumn(6).getDouble();
        if (!std::isnan(v)) f.longitude = v;
    }
    f.name = optText(st.getColumn(7));
    f.region = optText(st.getColumn(8));
    f.siZhu = optText(st.getColumn(9));
    f.summary = optText(st.getColumn(10));
    f.tags = readTags(st.getColumn(11));
    f.school = readSchool(st.getColumn(12));
    f.zone = optText(st.getColumn(13));
    f.outcome = readOutcome(st, 14);
    f.hourUnknown = !st.getColumn(17).isNull() && st.getColumn(17).getInt() != 0;
    if (!st.getColumn(18).isNull()) f.uncertainty = st.getColumn(18).getInt();
    return Bazi(std::move(f));
}

Qimen readQimen(SQLite::Statement& st) {
    Qimen::Fields f;
    f.id = st.getColumn(0).getInt64();
    f.createdAt = readInstant(st.getColumn(1));
    f.date = optDate(st.getColumn(2));
    f.question = optText(st.getColumn(3));
    f.summary = optText(st.getColumn(4));
    f.tags = readTags(st.getColumn(5));
    f.school = readSchool(st.getColumn(6));
    f.zone = optText(st.getColumn(7));
    f.outcome = readOutcome(st, 8);
    f.isSolar = !st.getColumn(11).isNull() && st.getColumn(11).getInt() != 0;
    if (!st.getColumn(12).isNull()) {
        const double v = st.getColumn(12).getDouble();
        if (!std::isnan(v)) f.longitude = v;
    }
    f.region = optText(st.getColumn(13));
    return Qimen(std::move(f));
}

// Where each kind's row goes: the INSERT after its verb.
constexpr const char* kIntoLiuyao =
    " INTO Liuyao (id, bianGua, createdAt, date, ganZhiDate, question, summary, tags, yaoList, zhuaGua, school, zone, "
    "outcome, settledOn, outcomeNote) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";
constexpr const char* kIntoBazi =
    " INTO Bazi (id, createdAt, date, gender, isLunar, isSolar, longitude, name, region, siZhu, summary, tags, school, "
    "zone, outcome, settledOn, outcomeNote, hourUnknown, uncertainty) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)";
constexpr const char* kIntoQimen =
    " INTO Qimen (id, createdAt, date, question, summary, tags, school, zone, outcome, settledOn, outcomeNote, "
    "isSolar, longitude, region) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";

/// The statements of one call of store, each prepared on first use and run
/// for every record of the call: an imported sheet of 10,000 rows has its SQL
/// parsed and planned once, not 10,000 times.
///
/// A record with the marker id is new and takes a plain INSERT; only a stored
/// record takes INSERT OR REPLACE. Inside a transaction SQLite keeps a
/// statement journal for every statement that may delete rows, as a REPLACE
/// may: a copy of each page it touches, written to a temporary file, row after
/// row (about four page writes per imported row). A new record replaces
/// nothing, so it needs none of that.
/// The side table of a kind's chart facts.
std::string factTable(ChartKind kind) { return std::string(collectionName(kind)) + "Fact"; }

/// The chart facts of a batch of records (an imported sheet), worked out
/// before the batch's transaction writes its rows. Drawing each record's chart
/// is most of an import's work and every record is drawn on its own, so the
/// batch is shared among the processors; the calculators keep no unguarded
/// state. A small batch, or a machine that gives no thread, is done here.
template <typename Record>
std::vector<std::vector<std::string>> factsInParallel(const std::vector<Record>& records, const FactSource& source) {
    constexpr std::size_t kChunk = 128;  // records a worker takes at a time
    std::vector<std::vector<std::string>> out(records.size());
    std::atomic<std::size_t> next{0};
    std::mutex failedMutex;
    std::exception_ptr failed;
    auto work = [&] {
        try {
            for (;;) {
                const std::size_t begin = next.fetch_add(kChunk);
                if (begin >= records.size()) return;
                const std::size_t end = std::min(begin + kChunk, records.size());
                for (std::size_t i = begin; i < end; ++i) out[i] = source.factsOf(records[i]);
            }
        } catch (...) {
            const std::lock_guard lock(failedMutex);
            if (!failed) failed = std::current_exception();
            next = records.size();  // the others stop after their chunk
        }
    };
    const std::size_t chunks = (records.size() + kChunk - 1) / kChunk;
    const std::size_t workers = std::min<std::size_t>(std::max(1U, std::thread::hardware_concurrency()), chunks);
    std::vector<std::thread> helpers;
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers: this thread does the rest
        }
    }
    work();
    for (auto& helper : helpers) helper.join();
    if (failed) std::rethrow_exception(failed);
    return out;
}

/// Keeps the chart facts of the records one call writes: a stored record's
/// old facts go and its new ones come, in the record's own transaction, so
/// the side table never disagrees with the record.
class FactWriter {
public:
    FactWriter(SQLite::Database& db, ChartKind kind) : db_(db), table_(factTable(kind)) {}

    void keep(std::int64_t id, bool isNew, const std::vector<std::string>& facts) {
        // A new id was never used (ids are AUTOINCREMENT): nothing to remove.
        if (!isNew) {
            if (!remove_) remove_.emplace(db_, "DELETE FROM " + table_ + " WHERE recordId = ?1");
            remove_->reset();
            remove_->bind(1, id);
            remove_->exec();
        }
        if (facts.empty()) return;
        if (!insert_) insert_.emplace(db_, "INSERT OR IGNORE INTO " + table_ + " (factId, recordId) VALUES (?1, ?2)");
        for (const auto& fact : facts) {
            insert_->reset();
            insert_->bind(1, textId(fact));
            insert_->bind(2, id);
            insert_->exec();
        }
    }

    /// The facts of records that hold none yet (`ids[i]` has `facts[i]`),
    /// inserted in the side table's key order (fact, then record), so each
    /// fact's run grows at its end instead of rows landing all over the tree.
    void keepNew(const std::vector<std::int64_t>& ids, const std::vector<std::vector<std::string>>& facts) {
        std::vector<std::pair<std::int64_t, std::int64_t>> rows;
        for (std::size_t i = 0; i < ids.size(); ++i)
            for (const auto& fact : facts[i]) rows.emplace_back(textId(fact), ids[i]);
        std::sort(rows.begin(), rows.end());
        // Many rows a statement: each run of the statement costs about as
        // much as the rows it inserts, so a catch-up of a few hundred
        // thousand rows spends a fraction of the time in the calls.
        constexpr std::size_t kRowsPerStatement = 64;
        std::size_t at = 0;
        if (rows.size() >= kRowsPerStatement && !insertMany_) {
            std::string sql = "INSERT OR IGNORE INTO " + table_ + " (factId, recordId) VALUES (?, ?)";
            for (std::size_t i = 1; i < kRowsPerStatement; ++i) sql += ", (?, ?)";
            insertMany_.emplace(db_, sql);
        }
        for (; at + kRowsPerStatement <= rows.size(); at += kRowsPerStatement) {
            insertMany_->reset();
            for (std::size_t i = 0; i < kRowsPerStatement; ++i) {
                insertMany_->bind(static_cast<int>(2 * i + 1), rows[at + i].first);
                insertMany_->bind(static_cast<int>(2 * i + 2), rows[at + i].second);
            }
            insertMany_->exec();
        }
        if (at == rows.size()) return;
        if (!insert_) insert_.emplace(db_, "INSERT OR IGNORE INTO " + table_ + " (factId, recordId) VALUES (?1, ?2)");
        for (; at < rows.size(); ++at) {
            insert_->reset();
            insert_->bind(1, rows[at].first);
            insert_->bind(2, rows[at].second);
            insert_->exec();
        }
    }

private:
    /// The id of a fact's text, kept once for every kind; known ones from memory.
    std::int64_t textId(const std::string& fact) {
        if (const auto it = ids_.find(fact); it != ids_.end()) return it->second;
        if (!findText_) findText_.emplace(db_, "SELECT id FROM FactText WHERE text = ?1");
        findText_->reset();
        findText_->bind(1, fact);
        std::int64_t id = 0;
        if (findText_->executeStep()) {
            id = findText_->getColumn(0).getInt64();
        } else {
            if (!addText_) addText_.emplace(db_, "INSERT INTO FactText (text) VALUES (?1)");
            addText_->reset();
            addText_->bind(1, fact);
            addText_->exec();
            id = db_.getLastInsertRowid();
        }
        ids_.emplace(fact, id);
        return id;
    }

    SQLite::Database& db_;
    std::string table_;
    std::optional<SQLite::Statement> remove_;
    std::optional<SQLite::Statement> insert_;
    std::optional<SQLite::Statement> insertMany_;
    std::optional<SQLite::Statement> findText_;
    std::optional<SQLite::Statement> addText_;
    std::unordered_map<std::string, std::int64_t> ids_;
};

class RecordWriter {
public:
    RecordWriter(SQLite::Database& db, const char* into, ChartKind kind, const FactSource& facts)
        : db_(db), into_(into), facts_(facts), factWriter_(db, kind) {}

    /// After a record's row is written under `id`: its chart facts, worked out
    /// here unless the batch has them already (`known`).
    template <typename Record>
    void keepFacts(std::int64_t id, bool isNew, const Record& record, const std::vector<std::string>* known) {
        if (known)
            factWriter_.keep(id, isNew, *known);
        else
            factWriter_.keep(id, isNew, facts_.factsOf(record));
    }

    /// The facts of a batch's records, one entry per record in its order.
    template <typename Record>
    [[nodiscard]] std::vector<std::vector<std::string>> factsOf(const std::vector<Record>& records) const {
        return factsInParallel(records, facts_);
    }

    /// The statement for a record with this id, reset and ready to be bound.
    SQLite::Statement& statementFor(std::int64_t id) {
        const bool isNew = id == kAutoIncrement;
        auto& slot = isNew ? insert_ : replace_;
        if (!slot) slot.emplace(db_, std::string(isNew ? "INSERT" : "INSERT OR REPLACE") + into_);
        slot->reset();
        return *slot;
    }
    [[nodiscard]] std::int64_t lastId() const { return db_.getLastInsertRowid(); }

private:
    SQLite::Database& db_;
    const char* into_;
    std::optional<SQLite::Statement> insert_;
    std::optional<SQLite::Statement> replace_;
    const FactSource& facts_;
    FactWriter factWriter_;
};

/// Stores one six-line record; every parameter is bound anew, so nothing of
/// the previous record is left in the statement.
/// Refuses a record the store may not hold (see record_limits.h), before
/// anything of it is written; the transaction then rolls back whole.
template <typename Record>
void checkRecord(const Record& r) {
    if (auto problem = recordProblem(r)) throw StoreError("无法保存：" + *problem);
}

std::int64_t writeLiuyao(RecordWriter& writer, const Liuyao& r, const std::vector<std::string>* facts = nullptr) {
    checkRecord(r);
    auto& st = writer.statementFor(r.id());
    bindId(st, r.id());
    bindOptText(st, 2, r.bianGua());
    st.bind(3, static_cast<std::int64_t>(r.createdAt()));
    bindDate(st, 4, r.date());
    bindOptText(st, 5, r.ganZhiDate());
    st.bindNoCopy(6, r.question());
    bindOptText(st, 7, r.summary());
    bindTags(st, 8, r.tags());
    // The six names are plain ASCII words: the JSON array is written directly.
    std::string lines = "[";
    for (std::size_t i = 0; i < r.yaoList().size(); ++i) {
        if (i) lines += ',';
        lines += '"';
        lines += yaoTypeName(r.yaoList()[i]);
        lines += '"';
    }
    lines += ']';
    st.bindNoCopy(9, lines);
    st.bindNoCopy(10, r.zhuaGua());
    bindSchool(st, 11, r.school());
    bindOptText(st, 12, r.zone());
    bindOutcome(st, 13, r.outcome());
    st.exec();
    const std::int64_t id = writer.lastId();
    writer.keepFacts(id, r.id() == kAutoIncrement, r, facts);
    return id;
}

/// Stores one birth chart; returns its id.
std::int64_t writeBazi(RecordWriter& writer, const Bazi& r, const std::vector<std::string>* facts = nullptr) {
    checkRecord(r);
    auto& st = writer.statementFor(r.id());
    bindId(st, r.id());
    st.bind(2, static_cast<std::int64_t>(r.createdAt()));
    bindDate(st, 3, r.date());
    st.bind(4, static_cast<std::int64_t>(r.gender()));
    st.bind(5, r.isLunar() ? 1 : 0);
    st.bind(6, r.isSolar() ? 1 : 0);
    if (r.longitude() && !std::isnan(*r.longitude()))
        st.bind(7, *r.longitude());
    else
        st.bind(7);
    bindOptText(st, 8, r.name());
    bindOptText(st, 9, r.region());
    bindOptText(st, 10, r.siZhu());
    bindOptText(st, 11, r.summary());
    bindTags(st, 12, r.tags());
    bindSchool(st, 13, r.school());
    bindOptText(st, 14, r.zone());
    bindOutcome(st, 15, r.outcome());
    st.bind(18, r.hourUnknown() ? 1 : 0);
    if (r.uncertainty())
        st.bind(19, *r.uncertainty());
    else
        st.bind(19);
    st.exec();
    const std::int64_t id = writer.lastId();
    writer.keepFacts(id, r.id() == kAutoIncrement, r, facts);
    return id;
}

/// Stores one Qimen chart; returns its id.
std::int64_t writeQimen(RecordWriter& writer, const Qimen& r, const std::vector<std::string>* facts = nullptr) {
    checkRecord(r);
    auto& st = writer.statementFor(r.id());
    bindId(st, r.id());
    st.bind(2, static_cast<std::int64_t>(r.createdAt()));
    bindDate(st, 3, r.date());
    bindOptText(st, 4, r.question());
    bindOptText(st, 5, r.summary());
    bindTags(st, 6, r.tags());
    bindSchool(st, 7, r.school());
    bindOptText(st, 8, r.zone());
    bindOutcome(st, 9, r.outcome());
    st.bind(12, r.isSolar() ? 1 : 0);
    if (r.longitude() && !std::isnan(*r.longitude()))
        st.bind(13, *r.longitude());
    else
        st.bind(13);
    bindOptText(st, 14, r.region());
    st.exec();
    const std::int64_t id = writer.lastId();
    writer.keepFacts(id, r.id() == kAutoIncrement, r, facts);
    return id;
}

/// Around a batch at least as large as the table it goes into, the table's
/// indexes are dropped and built again after the last row, inside the same
/// transaction. Keeping six indexes up to date row by row (a question, a tag
/// list, a hexagram name: keys that land all over their B-trees) costs most of
/// an import; sorting the finished column once costs a fraction of that. A
/// small batch into a large table is cheaper the usual way, so the indexes stay.
/// The statements rebuilt are the table's own, read back from the schema, so
/// whatever the schema version made is what comes back; if anything fails the
/// transaction rolls back and the old indexes return with it.
class BulkIndexes {
public:
    /// `sizedBy` names the table whose rows the batch is counted in, when it
    /// is not `table` itself (a kind's facts go with its records).
    BulkIndexes(SQLite::Database& db, const std::string& table, std::size_t batch, const char* sizedBy = nullptr)
        : db_(db) {
        if (batch < kMinBatch) return;
        const auto existing =
            db.execAndGet(std::string("SELECT COUNT(*) FROM ") + (sizedBy ? std::string(sizedBy) : table)).getInt64();
        if (static_cast<std::int64_t>(batch) < existing) return;
        SQLite::Statement list(db,
                               "SELECT name, sql FROM sqlite_master "
                               "WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
        list.bind(1, table);
        std::vector<std::string> names;
        while (list.executeStep()) {
            names.push_back(list.getColumn(0).getString());
            definitions_.push_back(list.getColumn(1).getString());
        }
        for (const auto& name : names) db.exec("DROP INDEX " + quotedName(name));
    }
    /// Builds the dropped indexes again; call before the commit.
    void rebuild() {
        for (const auto& sql : definitions_) db_.exec(sql);
        definitions_.clear();
    }

private:
    // Below this a rebuild saves too little to be worth the schema change.
    static constexpr std::size_t kMinBatch = 1000;

    static std::string quotedName(const std::string& name) {
        std::string out = "\"";
        for (char c : name) {
            if (c == '"') out += '"';
            out += c;
        }
        return out + '"';
    }

    SQLite::Database& db_;
    std::vector<std::string> definitions_;
};

// The fields a kind's text search looks at, in the order they are tested.
std::vector<std::string> searchColumns(ChartKind kind) {
    switch (kind) {
    case ChartKind::liuyao: return {"zhuaGua", "bianGua", "question", "tags"};
    case ChartKind::bazi: return {"siZhu", "tags", "name"};
    case ChartKind::qimen: return {"question", "tags"};
    }
    return {};
}

// Builds "WHERE … ORDER BY …" with numbered parameters; values bound by bindQuery.
std::string whereAndOrder(ChartKind kind, const RecordQuery& q) {
    std::vector<std::string> conds;
    if (q.dateRange) conds.emplace_back("date IS NOT NULL AND date BETWEEN :dateFrom AND :dateTo");
    if (q.createdAtRange) conds.emplace_back("createdAt BETWEEN :createdFrom AND :createdTo");
    if (!q.search.empty()) {
        // instr() is a plain, case-sensitive substring test: no wildcards, no
        // case folding (LIKE would treat % and _ as wildcards and fold ASCII case).
        std::string any;
        const std::string table = collectionName(kind);
        for (const auto& col : searchColumns(kind)) {
            if (!any.empty()) any += " OR ";
            if (col == "tags")
                any += "EXISTS (SELECT 1 FROM json_each(" + table + ".tags) WHERE instr(json_each.value, :search) > 0)";
            else
                any += "instr(" + col + ", :search) > 0";
        }
        conds.push_back("(" + any + ")");
    }
    // Each fact narrows the list (AND): an id look-up in the side table's
    // (fact, recordId) index per fact.
    for (std::size_t i = 0; i < q.facts.size(); ++i)
        conds.push_back("id IN (SELECT recordId FROM " + factTable(kind) +
                        " WHERE factId = (SELECT id FROM FactText WHERE text = :fact" + std::to_string(i) + "))");
    if (!q.verdicts.empty()) {
        std::string in;
        for (std::size_t i = 0; i < q.verdicts.size(); ++i) in += (i ? ", :verdict" : ":verdict") + std::to_string(i);
        conds.push_back("outcome IN (" + in + ")");
    }
    std::string sql;
    for (std::size_t i = 0; i < conds.size(); ++i) sql += (i ? " AND " : " WHERE ") + conds[i];
    std::string order;
    for (const auto& k : q.order) {
        if (!order.empty()) order += ", ";
        if (k.field == SortField::date)
            order += std::string("date IS NULL, date ") + (k.descending ? "DESC" : "ASC");
        else if (k.field == SortField::settledOn)
            order += std::string("settledOn IS NULL, settledOn ") + (k.descending ? "DESC" : "ASC");
        else
            order += std::string("createdAt ") + (k.descending ? "DESC" : "ASC");
    }
    if (!order.empty()) order += ", ";
    const bool newestIdFirst = q.order.empty() || q.order.back().descending;
    order += newestIdFirst ? "id DESC" : "id ASC";
    return sql + " ORDER BY " + order;
}

void bindQuery(SQLite::Statement& st, const RecordQuery& q) {
    if (q.dateRange) {
        st.bind(":dateFrom", q.dateRange->first.toIso());
        st.bind(":dateTo", q.dateRange->second.toIso());
    }
    if (q.createdAtRange) {
        st.bind(":createdFrom", static_cast<std::int64_t>(q.createdAtRange->first));
        st.bind(":createdTo", static_cast<std::int64_t>(q.createdAtRange->second));
    }
    if (!q.search.empty()) st.bind(":search", q.search);
    for (std::size_t i = 0; i < q.verdicts.size(); ++i) st.bind(":verdict" + std::to_string(i), q.verdicts[i]);
    for (std::size_t i = 0; i < q.facts.size(); ++i) st.bind(":fact" + std::to_string(i), q.facts[i]);
}

template <typename Record, typename Reader>
std::vector<Record> selectAll(SQLite::Database& db, ChartKind kind, const char* columns, const RecordQuery& q,
                              Reader read) {
    SQLite::Statement st(db,
                         std::string("SELECT ") + columns + " FROM " + collectionName(kind) + whereAndOrder(kind, q));
    bindQuery(st, q);
    std::vector<Record> out;
    while (st.executeStep()) out.push_back(read(st));
    return out;
}

template <typename Record, typename Reader>
std::vector<Record> selectByIds(SQLite::Database& db, ChartKind kind, const char* columns,
                                const std::vector<std::int64_t>& ids, Reader read) {
    SQLite::Statement st(db, std::string("SELECT ") + columns + " FROM " + collectionName(kind) + " WHERE id = ?");
    std::vector<Record> out;
    out.reserve(ids.size());
    for (auto id : ids) {
        st.reset();
        st.bind(1, static_cast<std::int64_t>(id));
        if (st.executeStep()) out.push_back(read(st));
    }
    return out;
}

/// Computes the chart facts of every record of a kind into its side table,
/// which holds none yet (a migration, a fresh copy): one pass in id order.
template <typename Reader>
void fillFactsOf(SQLite::Database& db, ChartKind kind, const char* columns, Reader read, const FactSource& source,
                 const std::function<void()>& step) {
    const auto rows = db.execAndGet(std::string("SELECT COUNT(*) FROM ") + collectionName(kind)).getInt64();
    BulkIndexes indexes(db, factTable(kind), static_cast<std::size_t>(rows), collectionName(kind));
    FactWriter writer(db, kind);
    SQLite::Statement st(db, std::string("SELECT ") + columns + " FROM " + collectionName(kind) + " ORDER BY id");
    while (st.executeStep()) {
        writer.keep(st.getColumn(0).getInt64(), true, source.factsOf(read(st)));
        step();
    }
    indexes.rebuild();
}

/// The facts of every record of every kind; `progress` hears records done
/// and records in all.
void fillFacts(SQLite::Database& db, const FactSource& source,
               const std::function<void(std::int64_t done, std::int64_t total)>& progress) {
    std::int64_t total = 0, done = 0;
    for (auto kind : {ChartKind::liuyao, ChartKind::bazi, ChartKind::qimen})
        total += db.execAndGet(std::string("SELECT COUNT(*) FROM ") + collectionName(kind)).getInt64();
    const std::function<void()> step = [&] {
        ++done;
        // Every 256 records: often enough for a bar, rarely enough to cost nothing.
        if (progress && (done % 256 == 0 || done == total)) progress(done, total);
    };
    fillFactsOf(db, ChartKind::liuyao, kLiuyaoColumns, readLiuyao, source, step);
    fillFactsOf(db, ChartKind::bazi, kBaziColumns, readBazi, source, step);
    fillFactsOf(db, ChartKind::qimen, kQimenColumns, readQimen, source, step);
}

/// A batch of records in the caller's transaction. With `facts` now, every
/// record's facts go in with it (worked out in parallel first). With later,
/// a new record's facts are left to catchUpFacts: the run of new ids is
/// noted in FactPending in this same transaction; a stored record (an edit)
/// still gets its facts now, as its old ones must not stay.
template <typename Record, typename Write>
void storeBatch(SQLite::Database& db, ChartKind kind, const char* into, const FactSource& source,
                const std::vector<Record>& records, Database::Facts facts, Write write) {
    const std::string table = collectionName(kind);
    BulkIndexes indexes(db, table, records.size());
    BulkIndexes factIndexes(db, factTable(kind), records.size(), table.c_str());
    RecordWriter writer(db, into, kind, source);
    if (facts == Database::Facts::now) {
        const auto known = writer.factsOf(records);
        for (std::size_t i = 0; i < records.size(); ++i) write(writer, records[i], &known[i]);
    } else {
        static const std::vector<std::string> kNone;
        std::optional<std::pair<std::int64_t, std::int64_t>> fresh;
        for (const auto& record : records) {
            const bool isNew = record.id() == kAutoIncrement;
            const auto id = write(writer, record, isNew ? &kNone : nullptr);
            if (!isNew) continue;
            if (!fresh) fresh.emplace(id, id);
            fresh->first = std::min(fresh->first, id);
            fresh->second = std::max(fresh->second, id);
        }
        if (fresh) {
            SQLite::Statement pending(db,
                                      "INSERT OR REPLACE INTO FactPending (kind, fromId, toId) VALUES (?1, ?2, ?3)");
            pending.bind(1, static_cast<int>(kind));
            pending.bind(2, fresh->first);
            pending.bind(3, fresh->second);
            pending.exec();
        }
    }
    indexes.rebuild();
    factIndexes.rebuild();
}

/// Records a slice of the catch-up takes in one transaction: enough that its
/// fact rows are most of the side table after an import into an empty list
/// (and the record index is built once after them, see BulkIndexes) and that
/// every processor draws a few hundred charts; few enough that another
/// writer (a record saved meanwhile) waits a fraction of a second.
constexpr std::int64_t kCatchUpSlice = 8192;

/// One slice of the catch-up, in the caller's write transaction: the first
/// pending run of `kind` (any kind when none is given) loses the ids of up to
/// a slice of records from its front, and those records get their facts,
/// worked out from their rows as they stand now. A record removed meanwhile
/// is simply not there; one edited meanwhile got its facts with the edit, and
/// the same facts again are ignored. Records done; nothing when nothing is
/// pending.
std::optional<std::int64_t> catchUpSlice(SQLite::Database& db, const FactSource& source,
                                         std::optional<ChartKind> kind) {
    SQLite::Statement first(db, kind ? "SELECT kind, fromId, toId FROM FactPending WHERE kind = ?1 "
                                       "ORDER BY kind, fromId LIMIT 1"
                                     : "SELECT kind, fromId, toId FROM FactPending ORDER BY kind, fromId LIMIT 1");
    if (kind) first.bind(1, static_cast<int>(*kind));
    if (!first.executeStep()) return std::nullopt;
    const int ofNumber = first.getColumn(0).getInt();
    const auto of = static_cast<ChartKind>(ofNumber);
    const auto from = first.getColumn(1).getInt64();
    const auto to = first.getColumn(2).getInt64();
    first.reset();

    // The slice is the run's next records, not its next ids: ids of records
    // removed meanwhile cost nothing, and however wide a run a file claims,
    // the catch-up ends once it has read the records there are.
    std::vector<std::int64_t> ids;
    const auto work = [&](const char* columns, auto read) {
        SQLite::Statement st(db, std::string("SELECT ") + columns + " FROM " + collectionName(of) +
                                     " WHERE id BETWEEN ?1 AND ?2 ORDER BY id LIMIT ?3");
        st.bind(1, from);
        st.bind(2, to);
        st.bind(3, kCatchUpSlice);
        using Record = decltype(read(st));
        std::vector<Record> records;
        while (st.executeStep()) {
            ids.push_back(st.getColumn(0).getInt64());
            records.push_back(read(st));
        }
        auto facts = factsInParallel(records, source);
        // A slice at least as large as what the side table holds already (the
        // first catch-up after an import into an empty list) builds the
        // record index once after its rows, as a large batch does.
        std::size_t rows = 0;
        for (const auto& f : facts) rows += f.size();
        BulkIndexes indexes(db, factTable(of), rows);
        FactWriter(db, of).keepNew(ids, facts);
        indexes.rebuild();
    };
    switch (of) {
    case ChartKind::liuyao: work(kLiuyaoColumns, readLiuyao); break;
    case ChartKind::bazi: work(kBaziColumns, readBazi); break;
    case ChartKind::qimen: work(kQimenColumns, readQimen); break;
    }  // a kind of no collection (a damaged row): nothing to do, the run goes
    if (static_cast<std::int64_t>(ids.size()) < kCatchUpSlice || ids.back() >= to) {
        SQLite::Statement done(db, "DELETE FROM FactPending WHERE kind = ?1 AND fromId = ?2");
        done.bind(1, ofNumber);
        done.bind(2, from);
        done.exec();
    } else {
        SQLite::Statement rest(db, "UPDATE FactPending SET fromId = ?3 WHERE kind = ?1 AND fromId = ?2");
        rest.bind(1, ofNumber);
        rest.bind(2, from);
        rest.bind(3, ids.back() + 1);
        rest.exec();
    }
    return static_cast<std::int64_t>(ids.size());
}

/// Ids still waiting for their facts: of one kind, or of all.
std::int64_t pendingIds(SQLite::Database& db, std::optional<ChartKind> kind) {
    SQLite::Statement st(db, kind ? "SELECT COALESCE(SUM(toId - fromId + 1), 0) FROM FactPending WHERE kind = ?1"
                                  : "SELECT COALESCE(SUM(toId - fromId + 1), 0) FROM FactPending");
    if (kind) st.bind(1, static_cast<int>(*kind));
    st.executeStep();
    return st.getColumn(0).getInt64();
}

template <typename Fn>
auto guarded(Fn&& fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (const SQLite::Exception& e) {
        throw StoreError(sqliteMessage(e.getExtendedErrorCode(), e.what()));
    }
}

/// Runs `fn` in one write transaction: committed when it returns, rolled back
/// when it throws (the transaction's destructor), SQLite's failures turned
/// into StoreError.
///
/// The write lock is taken when the transaction begins (IMMEDIATE), so while
/// another connection writes, the busy timeout waits for it. A transaction
/// that read first and only then asked for the lock would be refused at once
/// instead: SQLite does not wait there, as two such readers could each wait
/// for the other for ever.
/// Writes the file's identity into its header again: the first page then goes
/// into the log with every commit, so a log always shows which file it was
/// written on (see setAsideForeignLog). One page more per transaction.
void stampIdentity(SQLite::Database& db) {
    const auto id = db.execAndGet("PRAGMA application_id").getInt();
    db.exec("PRAGMA application_id = " + std::to_string(id));
}

template <typename Fn>
auto inTransaction(SQLite::Database& db, Fn&& fn) -> decltype(fn()) {
    return guarded([&] {
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            stampIdentity(db);
            tx.commit();
        } else {
            auto result = fn();
            stampIdentity(db);
            tx.commit();
            return result;
        }
    });
}

}  // namespace

const char* collectionName(ChartKind kind) {
    switch (kind) {
    case ChartKind::liuyao: return "Liuyao";
    case ChartKind::bazi: return "Bazi";
    case ChartKind::qimen: return "Qimen";
    }
    return "";
}

Database::Database(const fs::path& file, const FactSource& facts, MigrationProgress migrationProgress)
    : path_(file), facts_(&facts), migrationProgress_(std::move(migrationProgress)) {
    const bool inMemory = file.empty() || file.string().front() == ':';
    if (!inMemory) {
        registered_ = wal::keyOf(file);
        // A log is judged only while no connection uses it: with one open it is live.
        if (!wal::isOpenHere(registered_) && !wal::isOpenElsewhere(file))
            if (auto notice = setAsideForeignLog(file)) notices_.push_back(std::move(*notice));
        wal::registerOpen(registered_);
    }
    try {
        // A connection is used by one thread at a time (a worker that writes
        // opens its own), so SQLite need not lock it around every call: an
        // import makes a few hundred thousand of them.
        db_ = std::make_unique<SQLite::Database>(file.string(),
                                                 SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        // Functions with side effects and virtual tables may not be used from
        // the schema's own SQL: nothing a file brings runs with our rights.
        db_->exec("PRAGMA trusted_schema = OFF");
        // While another program writes (an import in a second window can hold
        // the lock for seconds), a save waits this long before it gives up and
        // says why; two seconds were too short for a large import's commit.
        db_->setBusyTimeout(kBusyTimeoutMs);
        migrate();
    } catch (const SQLite::Exception& e) {
        db_.reset();
        if (!registered_.empty()) wal::unregisterOpen(registered_);
        const auto problem = e.getErrorCode() == SQLITE_NOTADB    ? StoreProblem::notDatabase
                             : e.getErrorCode() == SQLITE_CORRUPT ? StoreProblem::damaged
                                                                  : StoreProblem::other;
        throw StoreError(openErrorMessage(e), problem);
    } catch (const StoreError&) {
        db_.reset();
        if (!registered_.empty()) wal::unregisterOpen(registered_);
        throw;
    }
}

Database::~Database() {
    db_.reset();  // closed (and its log folded in) before another opener may judge the log
    if (!registered_.empty()) wal::unregisterOpen(registered_);
}

std::optional<int> Database::storedSchemaVersion(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    try {
        SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
        return db.execAndGet("PRAGMA user_version").getInt();
    } catch (const SQLite::Exception&) {
        return std::nullopt;
    }
}

int Database::schemaVersion() const {
    return guarded([&] { return db_->execAndGet("PRAGMA user_version").getInt(); });
}

void Database::migrate() {
    // Reading the header first: a file that is not SQLite or is damaged fails
    // here, before anything is written to it.
    const int version = db_->execAndGet("PRAGMA user_version").getInt();
    if (version > kSchemaVersion) {
        throw StoreError("无法打开数据库：该数据库由更新版本的程序创建（数据库版本 " + std::to_string(version) +
                             "，本程序支持到版本 " + std::to_string(kSchemaVersion) + "），请升级程序",
                         StoreProblem::newerSchema);
    }
    if (version == 0) {
        // Our schema was never written to this file: anything in it is another program's.
        if (db_->execAndGet("SELECT count(*) FROM sqlite_master").getInt() != 0)
            throw StoreError("无法打开数据库：该文件不是本程序的数据库", StoreProblem::foreign);
    } else if (const auto object = foreignObject(*db_, version)) {
        // A trigger, view or table of the file's own would run its SQL with
        // our writes (a trigger can empty a collection on the next save), so
        // such a file is not opened; its records can still be taken out.
        throw StoreError("无法打开数据库：文件中有不属于本程序的" + *object +
                             "，为保护记录没有打开它。可在“我的”页面把这个文件作为备份导入，程序只取出其中的记录",
                         StoreProblem::foreign);
    }
    if (version < kSchemaVersion) {
        SQLite::Transaction tx(*db_);
        for (int v = version; v < kSchemaVersion; ++v) db_->exec(kMigrations[v]);
        // The facts of the records already stored, in the same transaction:
        // a migration that fails on the way leaves the file as it was.
        if (version < kFactsVersion) fillFacts(*db_, *facts_, migrationProgress_);
        db_->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        tx.commit();
    }
    // The file's own identity, a random number given once (see stampIdentity).
    if (db_->execAndGet("PRAGMA application_id").getInt() == 0)
        db_->exec("PRAGMA application_id = " + std::to_string(newIdentity()));
    // Check the file as a whole once it is ours; a damaged page shows here.
    const std::string check = db_->execAndGet("PRAGMA quick_check").getString();
    if (check != "ok") throw StoreError("无法打开数据库：数据库文件已损坏（" + check + "）");
    db_->exec("PRAGMA journal_mode = WAL");
    db_->exec("PRAGMA synchronous = NORMAL");
}

void Database::backupTo(const fs::path& target, const std::function<void(int, int)>& progress) const {
    guarded([&] {
        SQLite::Database out(target.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The copy is a new file no one reads until it is complete: its
        // transactions (the copy, the switch to DELETE, the identity) need no
        // syncs each, which would be a dozen; the whole file is synced once
        // at the end instead.
        out.exec("PRAGMA synchronous = OFF");
        SQLite::Backup backup(out, *db_);
        // In steps of 1024 pages (4 MB at our page size), so a caller hears progress.
        constexpr int kStep = 1024;
        int rc = SQLITE_OK;
        do {
            rc = backup.executeStep(kStep);
            if (progress)
                progress(backup.getTotalPageCount() - backup.getRemainingPageCount(), backup.getTotalPageCount());
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        // The read makes the connection see the copied header (which selects
        // WAL, as the source's does); only then does switching to DELETE
        // rewrite it, so the copy can be carried alone.
        out.exec("SELECT count(*) FROM sqlite_master; PRAGMA journal_mode = DELETE");
        // A copy is a file of its own: a log of the original never fits it.
        out.exec("PRAGMA application_id = " + std::to_string(newIdentity()));
    });
    // Every page is in the file itself now (DELETE mode leaves no log).
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) throw StoreError("无法写入 " + target.string());
}

Database::CopiedRecords Database::copyRecords(const fs::path& source, const fs::path& target,
                                              const std::function<void(std::int64_t, std::int64_t)>& progress,
                                              CopyFacts facts) {
    CopiedRecords copied;
    copied.logLeftOut = setAsideForeignLog(source).has_value();
    int version = 0;
    std::int64_t total = 0;
    try {
        SQLite::Database src(source.string(), SQLite::OPEN_READWRITE);
        src.exec("PRAGMA trusted_schema = OFF; PRAGMA ignore_check_constraints = ON");
        // integrity_check reads every page and index; a damaged page, a file
        // cut short or a broken index shows here. One error row is enough.
        SQLite::Statement check(src, "PRAGMA integrity_check(1)");
        if (!check.executeStep() || check.getColumn(0).getString() != "ok")
            throw StoreError("数据库文件已损坏", StoreProblem::damaged);
        version = src.execAndGet("PRAGMA user_version").getInt();
        if (version > kSchemaVersion) throw StoreError("由更新版本的程序创建", StoreProblem::newerSchema);
        // Version 0 is a file our schema was never written to.
        if (version < 1) throw StoreError("不是本程序的数据库", StoreProblem::foreign);
        auto reference = referenceDatabase(version);
        for (const char* table : kCollections) {
            SQLite::Statement kind(src, "SELECT type, sql FROM sqlite_master WHERE name = ?1");
            kind.bind(1, table);
            if (!kind.executeStep() || kind.getColumn(0).getString() != "table" ||
                foldBlanks(kind.getColumn(1).getString()).rfind("CREATE VIRTUAL", 0) == 0)
                throw StoreError("不是本程序的数据库", StoreProblem::foreign);
            // Every column our schema of that version has, each a stored value
            // (a generated column would compute an expression of the file's).
            std::set<std::string> generated;
            const auto have = columnsOf(src, table, "main", &generated);
            for (const auto& column : columnsOf(reference, table)) {
                if (std::find(have.begin(), have.end(), column) == have.end() || generated.count(column))
                    throw StoreError("不是本程序的数据库", StoreProblem::foreign);
            }
            total += src.execAndGet(std::string("SELECT count(*) FROM ") + quoted(table)).getInt64();
        }
    } catch (const SQLite::Exception& e) {
        if (e.getErrorCode() == SQLITE_NOTADB) throw StoreError("不是有效的数据库文件", StoreProblem::notDatabase);
        throw StoreError("数据库文件已损坏", StoreProblem::damaged);
    }

    std::error_code ec;
    if (fs::exists(target, ec)) throw StoreError("目标文件已存在：" + target.string());
    Database fresh(target);
    guarded([&] {
        auto& db = *fresh.db_;
        SQLite::Statement attach(db, "ATTACH DATABASE ?1 AS src");
        attach.bind(1, source.string());
        attach.exec();
        std::int64_t done = 0;
        try {
            auto reference = referenceDatabase(version);
            SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
            for (const char* table : kCollections) {
                std::string columns;
                for (const auto& column : columnsOf(reference, table))
                    columns += (columns.empty() ? "" : ", ") + quoted(column);
                // In slices of ids, so that a large file reports progress.
                SQLite::Statement slice(db, std::string("INSERT INTO main.") + quoted(table) + " (" + columns +
                                                ") SELECT " + columns + " FROM src." + quoted(table) +
                                                " WHERE id > ?1 ORDER BY id LIMIT 5000");
                std::int64_t last = std::numeric_limits<std::int64_t>::min();
                for (;;) {
                    slice.reset();
                    slice.bind(1, last);
                    const int rows = slice.exec();
                    if (rows == 0) break;
                    done += rows;
                    last = db.execAndGet(std::string("SELECT max(id) FROM main.") + quoted(table)).getInt64();
                    if (progress) progress(done, total);
                }
            }
            // The facts are computed here, never copied: the source's rows
            // (if it has any) are its own writer's word.
            if (facts == CopyFacts::compute) fillFacts(db, *fresh.facts_, {});
            tx.commit();
        } catch (...) {
            db.exec("DETACH DATABASE src");
            throw;
        }
        db.exec("DETACH DATABASE src");
        if (progress) progress(total, total);
    });
    copied.rows = total;
    return copied;
}

std::vector<std::int64_t> Database::idsOldestFirst(ChartKind kind) const {
    return guarded([&] {
        // The table name comes from the fixed enum, never from outside input.
        SQLite::Statement st(*db_,
                             std::string("SELECT id FROM ") + collectionName(kind) + " ORDER BY createdAt ASC, id ASC");
        std::vector<std::int64_t> ids;
        while (st.executeStep()) ids.push_back(st.getColumn(0).getInt64());
        return ids;
    });
}

std::int64_t Database::store(const Liuyao& record) {
    return inTransaction(*db_, [&] {
        RecordWriter writer(*db_, kIntoLiuyao, ChartKind::liuyao, *facts_);
        return writeLiuyao(writer, record);
    });
}

void Database::store(const std::vector<Liuyao>& records, Facts facts) {
    inTransaction(*db_, [&] {
        storeBatch(
            *db_, ChartKind::liuyao, kIntoLiuyao, *facts_, records, facts,
            [](RecordWriter& w, const Liuyao& r, const std::vector<std::string>* f) { return writeLiuyao(w, r, f); });
    });
}

std::int64_t Database::store(const Bazi& record) {
    return inTransaction(*db_, [&] {
        RecordWriter writer(*db_, kIntoBazi, ChartKind::bazi, *facts_);
        return writeBazi(writer, record);
    });
}

void Database::store(const std::vector<Bazi>& records, Facts facts) {
    inTransaction(*db_, [&] {
        storeBatch(
            *db_, ChartKind::bazi, kIntoBazi, *facts_, records, facts,
            [](RecordWriter& w, const Bazi& r, const std::vector<std::string>* f) { return writeBazi(w, r, f); });
    });
}

std::int64_t Database::store(const Qimen& record) {
    return inTransaction(*db_, [&] {
        RecordWriter writer(*db_, kIntoQimen, ChartKind::qimen, *facts_);
        return writeQimen(writer, record);
    });
}

void Database::store(const std::vector<Qimen>& records, Facts facts) {
    inTransaction(*db_, [&] {
        storeBatch(
            *db_, ChartKind::qimen, kIntoQimen, *facts_, records, facts,
            [](RecordWriter& w, const Qimen& r, const std::vector<std::string>* f) { return writeQimen(w, r, f); });
    });
}

namespace {

/// One kind's part of a batch written together: the rows and their facts in
/// slices, so that a caller hears progress while the costly facts are worked
/// out (in parallel, a slice at a time).
template <typename Record, typename Write>
void writeSliced(SQLite::Database& db, const char* table, const char* factTableName, const char* into, ChartKind kind,
                 const FactSource& source, const std::vector<Record>& records, Write write,
                 const std::function<void(std::size_t written)>& sliceDone) {
    if (records.empty()) return;
    constexpr std::size_t kSlice = 512;
    BulkIndexes indexes(db, table, records.size());
    BulkIndexes factIndexes(db, factTableName, records.size(), table);
    RecordWriter writer(db, into, kind, source);
    for (std::size_t begin = 0; begin < records.size(); begin += kSlice) {
        const std::size_t end = std::min(begin + kSlice, records.size());
        const std::vector<Record> slice(records.begin() + static_cast<std::ptrdiff_t>(begin),
                                        records.begin() + static_cast<std::ptrdiff_t>(end));
        const auto facts = writer.factsOf(slice);
        for (std::size_t i = 0; i < slice.size(); ++i) write(writer, slice[i], &facts[i]);
        sliceDone(slice.size());
    }
    indexes.rebuild();
    factIndexes.rebuild();
}

}  // namespace

void Database::storeTogether(const std::vector<Liuyao>& liuyao, const std::vector<Bazi>& bazi,
                             const std::vector<Qimen>& qimen, const BatchProgress& progress) {
    const auto total = static_cast<std::int64_t>(liuyao.size() + bazi.size() + qimen.size());
    if (total == 0) return;
    std::int64_t done = 0;
    const std::function<void(std::size_t)> sliceDone = [&](std::size_t written) {
        done += static_cast<std::int64_t>(written);
        if (progress) progress(done, total);
    };
    inTransaction(*db_, [&] {
        if (progress) progress(0, total);
        writeSliced(
            *db_, "Liuyao", "LiuyaoFact", kIntoLiuyao, ChartKind::liuyao, *facts_, liuyao,
            [](RecordWriter& w, const Liuyao& r, const std::vector<std::string>* f) { writeLiuyao(w, r, f); },
            sliceDone);
        writeSliced(
            *db_, "Bazi", "BaziFact", kIntoBazi, ChartKind::bazi, *facts_, bazi,
            [](RecordWriter& w, const Bazi& r, const std::vector<std::string>* f) { writeBazi(w, r, f); }, sliceDone);
        writeSliced(
            *db_, "Qimen", "QimenFact", kIntoQimen, ChartKind::qimen, *facts_, qimen,
            [](RecordWriter& w, const Qimen& r, const std::vector<std::string>* f) { writeQimen(w, r, f); }, sliceDone);
    });
}

void Database::store(Setting& s) {
    inTransaction(*db_, [&] {
        SQLite::Statement st(*db_,
                             "INSERT OR REPLACE INTO Setting (id, boolValue, intValue, key, stringValue) "
                             "VALUES (:id, :boolValue, :intValue, :key, :stringValue)");
        bindId(st, s.id);
        if (s.boolValue)
            st.bind(":boolValue", *s.boolValue ? 1 : 0);
        else
            st.bind(":boolValue");
        if (s.intValue)
            st.bind(":intValue", static_cast<std::int64_t>(*s.intValue));
        else
            st.bind(":intValue");
        st.bind(":key", s.key);
        bindOptText(st, ":stringValue", s.stringValue);
        st.exec();
        s.id = db_->getLastInsertRowid();
    });
}

void Database::remove(ChartKind kind, std::int64_t id) {
    inTransaction(*db_, [&] {
        SQLite::Statement st(*db_, std::string("DELETE FROM ") + collectionName(kind) + " WHERE id = ?");
        st.bind(1, static_cast<std::int64_t>(id));
        st.exec();
        SQLite::Statement facts(*db_, "DELETE FROM " + factTable(kind) + " WHERE recordId = ?");
        facts.bind(1, static_cast<std::int64_t>(id));
        facts.exec();
    });
}

void Database::clear(ChartKind kind) {
    inTransaction(*db_, [&] {
        db_->exec(std::string("DELETE FROM ") + collectionName(kind));
        db_->exec("DELETE FROM " + factTable(kind));
        SQLite::Statement pending(*db_, "DELETE FROM FactPending WHERE kind = ?1");
        pending.bind(1, static_cast<int>(kind));
        pending.exec();
    });
}

std::int64_t Database::count(ChartKind kind) const {
    return guarded(
        [&] { return db_->execAndGet(std::string("SELECT COUNT(*) FROM ") + collectionName(kind)).getInt64(); });
}

std::int64_t Database::pendingFacts(std::optional<ChartKind> kind) const {
    return guarded([&] { return pendingIds(*db_, kind); });
}

std::int64_t Database::catchUpFacts(std::optional<ChartKind> kind, const CatchUpProgress& progress) {
    return settleFacts(kind, progress);
}

std::int64_t Database::settleFacts(std::optional<ChartKind> kind, const CatchUpProgress& progress) const {
    std::int64_t done = 0;
    const std::int64_t total = pendingFacts(kind);
    if (total == 0) return 0;
    if (progress) progress(0, total);
    for (;;) {
        const auto slice = inTransaction(*db_, [&] { return catchUpSlice(*db_, *facts_, kind); });
        if (!slice) break;
        done += *slice;
        if (progress) progress(std::min(done, total), total);
    }
    return done;
}

std::string Database::queryIdsSql(ChartKind kind, const RecordQuery& q) {
    return std::string("SELECT id FROM ") + collectionName(kind) + whereAndOrder(kind, q);
}

std::vector<std::int64_t> Database::queryIds(ChartKind kind, const RecordQuery& q) const {
    if (!q.facts.empty()) settleFacts(kind);
    return guarded([&] {
        // With chart facts, the facts' ids come from the side table's index
        // (a few milliseconds for tens of thousands) and narrow the ordered
        // ids of the rest of the query in memory. In SQL the same filter
        // looks every hit up in the record table and sorts them there: twice
        // as slow for a common fact, and the list's budget is one frame.
        RecordQuery rest = q;
        rest.facts.clear();
        std::optional<std::vector<std::int64_t>> holding;
        if (!q.facts.empty()) {
            SQLite::Statement byFact(*db_, "SELECT recordId FROM " + factTable(kind) +
                                               " WHERE factId = (SELECT id FROM FactText WHERE text = ?1) "
                                               "ORDER BY recordId");
            for (const auto& fact : q.facts) {
                byFact.reset();
                byFact.bind(1, fact);
                std::vector<std::int64_t> found;
                while (byFact.executeStep()) found.push_back(byFact.getColumn(0).getInt64());
                if (holding) {
                    std::vector<std::int64_t> both;
                    std::set_intersection(holding->begin(), holding->end(), found.begin(), found.end(),
                                          std::back_inserter(both));
                    found = std::move(both);
                }
                holding = std::move(found);
                if (holding->empty()) return std::vector<std::int64_t>{};
            }
        }
        SQLite::Statement st(*db_, queryIdsSql(kind, rest));
        bindQuery(st, rest);
        std::vector<std::int64_t> ids;
        while (st.executeStep()) {
            const auto id = st.getColumn(0).getInt64();
            if (!holding || std::binary_search(holding->begin(), holding->end(), id)) ids.push_back(id);
        }
        return ids;
    });
}

void Database::forEachSearchText(ChartKind kind,
                                 const std::function<void(std::int64_t, const std::string&)>& visit) const {
    guarded([&] {
        const auto cols = searchColumns(kind);
        std::string sql = "SELECT id";
        for (const auto& c : cols) sql += ", " + c;
        sql += std::string(" FROM ") + collectionName(kind) + " ORDER BY id";
        SQLite::Statement st(*db_, sql);
        std::string text;
        while (st.executeStep()) {
            text.clear();
            for (std::size_t i = 0; i < cols.size(); ++i) {
                const auto& col = st.getColumn(static_cast<int>(i + 1));
                if (col.isNull()) continue;
                if (cols[i] == "tags") {
                    if (const auto tags = readTags(col)) {
                        for (const auto& t : *tags) (text += t) += '\x1f';
                    }
                } else {
                    (text += col.getString()) += '\x1f';
                }
            }
            visit(st.getColumn(0).getInt64(), text);
        }
    });
}

void Database::forEachOutcome(ChartKind kind, const std::function<void(const OutcomeRow&)>& visit) const {
    guarded([&] {
        SQLite::Statement st(*db_,
                             std::string("SELECT school, tags, outcome FROM ") + collectionName(kind) + " ORDER BY id");
        OutcomeRow row;
        while (st.executeStep()) {
            row.school = readSchool(st.getColumn(0));
            row.tags = readTags(st.getColumn(1)).value_or(std::vector<std::string>{});
            const auto verdict = optText(st.getColumn(2));
            row.verdict = verdict && isVerdict(*verdict) ? *verdict : kVerdictOpen;
            visit(row);
        }
    });
}

std::int64_t Database::dataVersion() const {
    return guarded([&] { return db_->execAndGet("PRAGMA data_version").getInt64(); });
}

std::vector<Liuyao> Database::queryLiuyao(const RecordQuery& q) const {
    if (!q.facts.empty()) settleFacts(ChartKind::liuyao);
    return guarded([&] { return selectAll<Liuyao>(*db_, ChartKind::liuyao, kLiuyaoColumns, q, readLiuyao); });
}

std::vector<Bazi> Database::queryBazi(const RecordQuery& q) const {
    if (!q.facts.empty()) settleFacts(ChartKind::bazi);
    return guarded([&] { return selectAll<Bazi>(*db_, ChartKind::bazi, kBaziColumns, q, readBazi); });
}

std::vector<Qimen> Database::queryQimen(const RecordQuery& q) const {
    if (!q.facts.empty()) settleFacts(ChartKind::qimen);
    return guarded([&] { return selectAll<Qimen>(*db_, ChartKind::qimen, kQimenColumns, q, readQimen); });
}

std::vector<Liuyao> Database::liuyaoByIds(const std::vector<std::int64_t>& ids) const {
    return guarded([&] { return selectByIds<Liuyao>(*db_, ChartKind::liuyao, kLiuyaoColumns, ids, readLiuyao); });
}

std::vector<Bazi> Database::baziByIds(const std::vector<std::int64_t>& ids) const {
    return guarded([&] { return selectByIds<Bazi>(*db_, ChartKind::bazi, kBaziColumns, ids, readBazi); });
}

std::vector<Qimen> Database::qimenByIds(const std::vector<std::int64_t>& ids) const {
    return guarded([&] { return selectByIds<Qimen>(*db_, ChartKind::qimen, kQimenColumns, ids, readQimen); });
}

std::vector<std::string> Database::factsOf(ChartKind kind, std::int64_t id) const {
    settleFacts(kind);
    return guarded([&] {
        SQLite::Statement st(*db_, "SELECT t.text FROM " + factTable(kind) +
                                       " f JOIN FactText t ON t.id = f.factId WHERE f.recordId = ?1 ORDER BY t.text");
        st.bind(1, id);
        std::vector<std::string> out;
        while (st.executeStep()) out.push_back(st.getColumn(0).getString());
        return out;
    });
}

std::vector<Database::FactCount> Database::knownFacts(ChartKind kind) const {
    settleFacts(kind);
    return guarded([&] {
        // The side table's key runs by fact: one pass over its integers,
        // grouped as they lie, then the few hundred texts looked up.
        SQLite::Statement st(*db_, "SELECT t.text, g.n FROM (SELECT factId, COUNT(*) AS n FROM " + factTable(kind) +
                                       " GROUP BY factId) g JOIN FactText t ON t.id = g.factId ORDER BY t.text");
        std::vector<FactCount> out;
        while (st.executeStep()) out.push_back({st.getColumn(0).getString(), st.getColumn(1).getInt64()});
        return out;
    });
}

std::optional<Setting> Database::findSetting(const std::string& key) const {
    return guarded([&]() -> std::optional<Setting> {
        SQLite::Statement st(*db_,
                             "SELECT id, boolValue, intValue, key, stringValue FROM Setting WHERE key = ? "
                             "ORDER BY id LIMIT 1");
        st.bind(1, key);
        if (!st.executeStep()) return std::nullopt;
        Setting s;
        s.id = st.getColumn(0).getInt64();
        if (!st.getColumn(1).isNull()) s.boolValue = st.getColumn(1).getInt() != 0;
        if (!st.getColumn(2).isNull()) s.intValue = st.getColumn(2).getInt64();
        s.key = optText(st.getColumn(3)).value_or("");
        s.stringValue = optText(st.getColumn(4));
        return s;
    });
}

}  // namespace tarnel::store
