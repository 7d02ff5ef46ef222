// The record lists at archive size: 100,000 records of each kind in a
// temporary database, listed by the three list pages in an offscreen window.
// Measured: the base query (ids in order, model reset), one search keystroke
// (from the debounce timer firing to the model reset, with and without the
// page's ListView redrawing its delegates), a jump of the view to the end,
// and a walk through every row's texts (headings from the calendar engine).
// At the end: the process's resident memory with all three lists holding
// 100,000 records, and the same id queries timed in the sqlite3 shell on the
// same file for comparison.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "bazi_list.h"
#include "database_client.h"
#include "filter_options.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "record_count.h"
#include "record_maps.h"
#include "record_texts.h"
#include "store/database.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

using namespace tarnel;
using namespace tarnel::store;

namespace {

constexpr int kRecords = 100'000;

struct World {
    QTemporaryDir dir;
    /// Lists of their own, shown by no view: the model's own cost. (A shown
    /// list's every reset also makes its ListView rebuild on the next turn
    /// of the event loop, measured apart.)
    std::vector<std::unique_ptr<RecordCount>> counts;
    std::vector<std::unique_ptr<RecordListModel>> loose;
    QQmlApplicationEngine* engine = nullptr;
    QObject* window = nullptr;
};
World* world = nullptr;

const char* const kWords[] = {"问",   "事业", "婚姻", "财运", "考试", "出行", "合作", "官司", "疾病", "寻物",
                              "房产", "投资", "感情", "升职", "搬家", "签约", "父母", "子女", "朋友", "Career"};
const char* const kTags[] = {"客户", "自占", "应验", "未验", "重要", "复盘", "朋友", "家人", "工作", "学业"};
const char* const kStems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const char* const kBranches[] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
const char* const kGua[] = {"乾为天", "天风姤", "天山遁", "天地否",   "风地观", "山地剥", "火地晋",   "火天大有",
                            "坎为水", "水泽节", "水雷屯", "水火既济", "泽火革", "雷火丰", "地火明夷", "地水师"};

struct Gen {
    std::mt19937_64 rng{20240501};
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    std::string question() {
        std::string q;
        const int words = 2 + pick(5);
        for (int i = 0; i < words; ++i) q += kWords[pick(20)];
        return q;
    }
    Tags tags() {
        const int n = pick(4);  // a quarter without tags
        if (n == 0) return pick(2) ? Tags(std::nullopt) : Tags(std::vector<std::string>{});
        std::vector<std::string> t;
        for (int i = 0; i < n; ++i) t.emplace_back(kTags[pick(10)]);
        return t;
    }
    CivilDateTime date() {
        const auto base = CivilDateTime{1950, 1, 1, 0, 0, 0}.secondsSinceEpoch();
        return CivilDateTime::fromSecondsSinceEpoch(base + static_cast<std::int64_t>(rng() % (75ULL * 365 * 86400)));
    }
    std::string pillar() {
        const int k = pick(60);
        return std::string(kStems[k % 10]) + kBranches[k % 12];
    }
};

void fill(Database& db) {
    Gen g;
    std::mt19937_64 lineRng{6};
    const Instant start = 1'714'521'600'000;  // 2024-05-01 UTC
    std::vector<Liuyao> ls;
    std::vector<Bazi> bs;
    std::vector<Qimen> qs;
    for (int i = 0; i < kRecords; ++i) {
        const Instant created = start + static_cast<Instant>(i) * 60'000;
        Liuyao::Fields l;
        l.question = g.question();
        l.zhuaGua = kGua[g.pick(16)];
        if (g.pick(2)) l.bianGua = kGua[g.pick(16)];
        if (g.pick(20) == 0)
            l.ganZhiDate = std::string(kBranches[g.pick(12)]) + "-" + g.pillar();
        else
            l.date = g.date();
        // Lines of all four kinds, so the chart facts (the hexagrams, 世 and
        // 应, the moving lines) spread as a real archive's do; drawn apart, so
        // the other fields are those of every earlier run.
        for (int k = 0; k < 6; ++k) l.yaoList.push_back(static_cast<YaoType>(lineRng() % 4));
        l.tags = g.tags();
        l.createdAt = created;
        ls.emplace_back(std::move(l));
        bs.push_back(Bazi(created)
                         .withName(std::string(kWords[g.pick(20)]) + kTags[g.pick(10)])
                         .withDate(g.date())
                         .withIsLunar(g.pick(3) == 0)
                         .withSiZhu(g.pillar() + " " + g.pillar() + " " + g.pillar() + " " + g.pillar())
                         .withTags(g.tags()));
        qs.push_back(Qimen(created).withQuestion(g.question()).withDate(g.date()).withTags(g.tags()));
    }
    db.store(ls);
    db.store(bs);
    db.store(qs);
}

RecordListModel* looseOf(int kind) { return world->loose[static_cast<std::size_t>(kind)].get(); }

RecordListModel* listOf(int kind) {
    switch (kind) {
    case 0: return LiuyaoList::instance();
    case 1: return BaziList::instance();
    default: return QimenList::instance();
    }
}

QQuickItem* viewOf(int kind) {
    auto* page = world->window->property(kind == 0   ? "liuyaoPage"
                                         : kind == 1 ? "baziPage"
                                                     : "qimenPage")
                     .value<QQuickItem*>();
    return page ? page->findChild<QQuickItem*>("recordList") : nullptr;
}

// One turn of an event loop: events, polish (delegates made), and the
// deletion of delegates let go (a running loop does that on its own; these
// benchmarks run outside one).
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

const char* const kKindNames[] = {"liuyao", "bazi", "qimen"};

void BM_BaseQuery(benchmark::State& state) {
    auto* list = looseOf(static_cast<int>(state.range(0)));
    for (auto _ : state) list->invalidate();
    state.SetLabel(kKindNames[state.range(0)]);
    state.counters["rows"] = list->count();
}
BENCHMARK(BM_BaseQuery)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One keystroke: the pause has passed, the search runs and the model resets.
// Texts: a common word (many hits), a rare one, and one that finds nothing.
// With the view, the keystrokes alternate between two words of about as
// many hits (财运, 事业), so that each result replaces the other and every
// card on screen shows another record: the page redraws in full each time.
void searchBench(benchmark::State& state, bool withView) {
    const int kind = static_cast<int>(state.range(0));
    const char* const texts[] = {"财运", "升职搬家签约", "无此内容"};
    const QString text = QString::fromUtf8(texts[state.range(1)]);
    const QString other = withView ? QStringLiteral("事业") : text;
    auto* list = withView ? listOf(kind) : looseOf(kind);
    list->search(text);  // the first search of a session builds the search index
    list->flushSearch();
    if (withView) settle();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        list->search(flip ? other : text);
        list->flushSearch();
        if (withView) settle();  // the ListView builds or updates the delegates now on screen
    }
    state.SetLabel(std::string(kKindNames[kind]) + " \"" + texts[state.range(1)] + "\"");
    state.counters["hits"] = list->count();
    list->invalidate();
    settle();
}
void BM_SearchKeystroke(benchmark::State& state) { searchBench(state, false); }

// The first search after start or after a save: reads every record's search
// fields into the in-memory index, then searches.
void BM_FirstSearchAfterSave(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    auto* list = looseOf(kind);
    for (auto _ : state) {
        state.PauseTiming();
        list->remove(-1);  // a change that stores nothing: drops the index like a save
        state.ResumeTiming();
        list->search(QStringLiteral("财运"));
        list->flushSearch();
    }
    state.SetLabel(kKindNames[kind]);
}
BENCHMARK(BM_FirstSearchAfterSave)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// "按盘面": the base query narrowed to the records holding the chart facts
// (one common fact, then two together), from the options' change to the
// model reset; then one search keystroke within them. The facts are looked
// up in the side table's index, the texts searched in memory as without.
const std::vector<std::vector<std::string>> kFactCases[] = {
    {{"世爻=妻财"}, {"世爻=妻财", "动爻数=1"}},
    {{"日主=甲"}, {"日主=甲", "月令=寅"}},
    {{"值符=天蓬"}, {"值符=天蓬", "阳遁三局"}},
};

std::string joined(const std::vector<std::string>& facts) {
    std::string out;
    for (const auto& f : facts) out += (out.empty() ? "" : " ") + f;
    return out;
}

void factBench(benchmark::State& state, bool withSearch) {
    const int kind = static_cast<int>(state.range(0));
    const auto& facts = kFactCases[kind][static_cast<std::size_t>(state.range(1))];
    auto* list = looseOf(kind);
    auto* options = FilterOptions::instance();
    const auto type = static_cast<ChartKind>(kind);
    const auto before = options->value(type);
    options->set(before.with([&](FilterOptionModel::Fields& f) { f.facts = facts; }));
    list->invalidate();
    if (withSearch) {
        list->search(QStringLiteral("财运"));  // the search index is built here, not timed
        list->flushSearch();
    }
    for (auto _ : state) {
        if (withSearch) {
            list->search(QStringLiteral("财运"));
            list->flushSearch();
        } else {
            list->invalidate();
        }
    }
    state.SetLabel(std::string(kKindNames[kind]) + " " + joined(facts) + (withSearch ? " + \"财运\"" : ""));
    state.counters["hits"] = list->count();
    options->set(before);
    settle();
}
void BM_FactQuery(benchmark::State& state) { factBench(state, false); }
void BM_FactQueryWithSearch(benchmark::State& state) { factBench(state, true); }
BENCHMARK(BM_FactQuery)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactQueryWithSearch)->ArgsProduct({{0, 1, 2}, {0}})->Unit(benchmark::kMillisecond);

// The drawer's suggestions read every fact of the kind with its count, once
// per opening.
void BM_KnownFacts(benchmark::State& state) {
    const auto kind = static_cast<ChartKind>(state.range(0));
    auto* db = DatabaseClient::instance()->database();
    std::size_t facts = 0;
    for (auto _ : state) facts = db->knownFacts(kind).size();
    state.SetLabel(kKindNames[state.range(0)]);
    state.counters["facts"] = static_cast<double>(facts);
}
BENCHMARK(BM_KnownFacts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
void BM_SearchKeystrokeWithView(benchmark::State& state) { searchBench(state, true); }
BENCHMARK(BM_SearchKeystroke)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystrokeWithView)->ArgsProduct({{0, 1, 2}, {0}})->Unit(benchmark::kMillisecond);

// The view jumps to the last record and back: only the rows on screen are fetched.
void BM_ScrollViewToEnd(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    auto* view = viewOf(kind);
    if (!view) {
        state.SkipWithError("no list view");
        return;
    }
    for (auto _ : state) {
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        settle();
        QMetaObject::invokeMethod(view, "positionViewAtBeginning");
        settle();
    }
    state.SetLabel(kKindNames[kind]);
}
BENCHMARK(BM_ScrollViewToEnd)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every row's texts once, top to bottom (a fling through the whole archive),
// after the heading caches are dropped by a fresh query of new windows.
void BM_WalkAllRows(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    auto* list = looseOf(kind);
    const int role = list->roleNames().key("dateText");
    for (auto _ : state) {
        list->invalidate();
        std::size_t chars = 0;
        for (int i = 0; i < list->rowCount(); ++i) chars += list->data(list->index(i), role).toString().size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetLabel(kKindNames[kind]);
    state.counters["rows"] = list->rowCount();
}
BENCHMARK(BM_WalkAllRows)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// The sqlite3 shell on the same file and statements, for comparison.
void sqliteShell(const std::string& file) {
    const std::string search = "财运";
    for (int kind = 0; kind < 3; ++kind) {
        const auto k = static_cast<ChartKind>(kind);
        const auto base = FilterOptionModel(static_cast<ChartKind>(kind)).toQuery(app::localToInstant);
        auto withSearch = base;
        withSearch.search = search;
        const std::string script = "/tmp/tarnel_bench_" + std::to_string(kind) + ".sql";
        {
            std::ofstream s(script);
            s << ".parameter init\n.parameter set :search '" << search << "'\n.timer on\n";
            // count(*) over the statement keeps 100,000 ids off the terminal.
            s << "SELECT count(*) FROM (" << Database::queryIdsSql(k, base) << ");\n";
            s << "SELECT count(*) FROM (" << Database::queryIdsSql(k, withSearch) << ");\n";
        }
        const std::string cmd = "sqlite3 '" + file + "' < " + script + " 2>&1";
        std::printf("sqlite3 shell, %s (base query, then search \"%s\"):\n", kKindNames[kind], search.c_str());
        std::fflush(stdout);
        if (std::system(cmd.c_str()) != 0) std::printf("  (sqlite3 shell not available)\n");
        std::remove(script.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    World w;
    world = &w;
    // TARNEL_BENCH_DIR keeps the filled database for a look in the sqlite3 shell.
    const QString dirPath =
        qEnvironmentVariableIsSet("TARNEL_BENCH_DIR") ? qEnvironmentVariable("TARNEL_BENCH_DIR") : w.dir.path();
    qputenv("TARNEL_HOME", dirPath.toUtf8());
    const std::string file = (dirPath + "/default.sqlite").toStdString();
    std::remove(file.c_str());
    std::printf("filling %d records of each kind into %s ...\n", kRecords, file.c_str());
    std::fflush(stdout);
    // Filled by a child process, so the records made for the fill do not
    // count in this process's resident memory.
    if (const pid_t child = fork(); child == 0) {
        Database db(file);
        fill(db);
        std::_Exit(0);
    } else {
        int status = 0;
        waitpid(child, &status, 0);
    }
    std::printf("resident before the app: %ld kB\n", statusKb("VmRSS:"));

    QGuiApplication app(argc, argv);
    DatabaseClient::instance()->database();
    std::printf("resident with the database open: %ld kB\n", statusKb("VmRSS:"));
    for (int kind = 0; kind < 3; ++kind) listOf(kind);
    std::printf("resident with the three lists queried: %ld kB\n", statusKb("VmRSS:"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import Tarnel
ApplicationWindow {
    width: 1200; height: 800; visible: true
    property alias liuyaoPage: l
    property alias baziPage: b
    property alias qimenPage: q
    Row {
        anchors.fill: parent
        LiuyaoListPage { id: l; width: 400; height: 800 }
        BaziListPage { id: b; width: 400; height: 800 }
        QimenListPage { id: q; width: 400; height: 800 }
    }
}
)");
    if (engine.rootObjects().isEmpty()) return 1;
    w.engine = &engine;
    w.window = engine.rootObjects().first();
    settle();
    std::printf("listed: liuyao %d, bazi %d, qimen %d rows; resident %ld kB\n", LiuyaoList::instance()->count(),
                BaziList::instance()->count(), QimenList::instance()->count(), statusKb("VmRSS:"));

    // Resident memory with the three lists showing 100,000 records each, after
    // a search and a jump to the end in each (what a session of browsing holds).
    for (int kind = 0; kind < 3; ++kind) {
        listOf(kind)->search(QStringLiteral("财运"));
        listOf(kind)->flushSearch();
        if (qEnvironmentVariableIsSet("TARNEL_BENCH_STEPS"))
            std::printf("  searched %d: %ld kB\n", kind, statusKb("VmRSS:"));
        settle();
        if (qEnvironmentVariableIsSet("TARNEL_BENCH_STEPS"))
            std::printf("  settled %d: %ld kB\n", kind, statusKb("VmRSS:"));
        listOf(kind)->invalidate();
        settle();
        QMetaObject::invokeMethod(viewOf(kind), "positionViewAtEnd");
        settle();
        if (qEnvironmentVariableIsSet("TARNEL_BENCH_STEPS"))
            std::printf("  scrolled %d: %ld kB\n", kind, statusKb("VmRSS:"));
    }
    std::printf("resident with all three lists of %d shown, searched once and scrolled to the end: %ld kB\n", kRecords,
                statusKb("VmRSS:"));

    w.counts.push_back(std::make_unique<RecordCount>(ChartKind::liuyao, DatabaseClient::instance()));
    w.counts.push_back(std::make_unique<RecordCount>(ChartKind::bazi, DatabaseClient::instance()));
    w.counts.push_back(std::make_unique<RecordCount>(ChartKind::qimen, DatabaseClient::instance()));
    w.loose.push_back(
        std::make_unique<LiuyaoList>(DatabaseClient::instance(), FilterOptions::instance(), w.counts[0].get()));
    w.loose.push_back(
        std::make_unique<BaziList>(DatabaseClient::instance(), FilterOptions::instance(), w.counts[1].get()));
    w.loose.push_back(
        std::make_unique<QimenList>(DatabaseClient::instance(), FilterOptions::instance(), w.counts[2].get()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    settle();
    std::printf(
        "resident after the benchmarks (six lists, every row's texts read once, heading caches full): %ld kB "
        "(peak %ld kB)\n",
        statusKb("VmRSS:"), statusKb("VmHWM:"));
    {
        const struct mallinfo2 heap = mallinfo2();
        std::printf("  of the heap: %zu kB in use, %zu kB freed but kept by malloc, %zu kB in large blocks\n",
                    heap.uordblks / 1024, heap.fordblks / 1024, heap.hblkhd / 1024);
    }
    sqliteShell(file);
    benchmark::Shutdown();
    return 0;
}
