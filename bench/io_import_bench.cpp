// Speed and memory of the spreadsheet import.
//
// 1. A workbook of 10,000 rows in each of hs1, hs2 and hs3 (written with
//    libxlsxwriter): rows per second for reading (both passes of every
//    sheet) and for the whole import into a fresh store (pillars, catalogue,
//    one transaction per sheet).
// 2. The same file merely read by python3-openpyxl in read-only mode, for
//    comparison (Debian's /usr/bin/python3, where the package installs it).
// 3. A realistic workbook of 10,000 rows in each sheet, as archives kept by
//    hand look: dates spread over a century, birthplaces in hs2 (area and
//    city names, longitudes as text and as numbers), half the hs1 rows given
//    by pillars instead of dates. Imported by `tarnel-cli import` and read by
//    openpyxl, both as whole processes (start-up included), in turn, five
//    runs each; the medians and their ratio. Then the second pass the import
//    leaves, the records' chart facts, timed in this process.
// 4. A 1,000,000-row hs1 sheet: the import in a child process, its peak
//    resident memory, and what it answered (it is refused up front by the
//    per-sheet row limit); then the reader alone streaming every row.
//
// Run: bench_io_import_bench [--no-million] [--only-processes] [--write-realistic FILE] [benchmark flags]
// (--only-processes: part 3 alone, for scripts/bench.sh; --write-realistic:
// only write part 3's workbook to FILE, for timing it by other means)

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/common/asset_path.h"
#include "core/liuyao/gua_repository.h"
#include "core/region/region_search.h"
#include "io/spreadsheet_import.h"
#include "io/xlsx/xlsx_reader.h"
#include "store/database.h"

namespace fs = std::filesystem;
using namespace tarnel;

namespace {

constexpr int kRows = 10000;
constexpr int kCompareRuns = 5;

fs::path workDir() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("tarnel-import-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

const liuyao::GuaRepository& catalogue() {
    static const auto gua = liuyao::GuaRepository::fromFile(fs::path(TARNEL_ASSET_DIR) / "gua.json");
    return gua;
}

/// hs1, hs2 and hs3 with `rows` data rows each (or hs1 alone), written row by
/// row in the writer's constant-memory mode.
void writeWorkbook(const fs::path& file, int rows, bool onlyLiuyao) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* timeFormat = workbook_add_format(wb);
    format_set_num_format(timeFormat, "h:mm");
    const auto& guaList = catalogue().guaList();
    const auto text = [](lxw_worksheet* ws, int r, int c, const std::string& s) {
        worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), s.c_str(), nullptr);
    };

    lxw_worksheet* hs1 = workbook_add_worksheet(wb, "hs1");
    const char* header1[] = {"序号", "日期", "时间", "主卦", "变卦", "问题", "备注", "标签"};
    for (int c = 0; c < 8; ++c) text(hs1, 0, c, header1[c]);
    for (int r = 1; r <= rows; ++r) {
        lxw_datetime date{1950 + r % 70, 1 + r % 12, 1 + r % 28, 0, 0, 0};
        lxw_datetime time{0, 0, 0, r % 24, r % 60, 0};
        worksheet_write_number(hs1, static_cast<lxw_row_t>(r), 0, r, nullptr);
        worksheet_write_datetime(hs1, static_cast<lxw_row_t>(r), 1, &date, dateFormat);
        worksheet_write_datetime(hs1, static_cast<lxw_row_t>(r), 2, &time, timeFormat);
        text(hs1, r, 3, guaList[static_cast<std::size_t>(r) % guaList.size()].n);
        text(hs1, r, 4, guaList[static_cast<std::size_t>(r * 7) % guaList.size()].n);
        text(hs1, r, 5, "问事业第" + std::to_string(r) + "次");
        text(hs1, r, 6, "备注" + std::to_string(r));
        text(hs1, r, 7, "工作，财运");
    }
    if (!onlyLiuyao) {
        lxw_worksheet* hs2 = workbook_add_worksheet(wb, "hs2");
        const char* header2[] = {"序号", "姓名", "性别", "日期", "时间", "出生地", "备注", "标签"};
        for (int c = 0; c < 8; ++c) text(hs2, 0, c, header2[c]);
        for (int r = 1; r <= rows; ++r) {
            lxw_datetime date{1950 + r % 70, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            worksheet_write_number(hs2, static_cast<lxw_row_t>(r), 0, r, nullptr);
            text(hs2, r, 1, "姓名" + std::to_string(r));
            text(hs2, r, 2, r % 2 == 0 ? "女" : "男");
            worksheet_write_datetime(hs2, static_cast<lxw_row_t>(r), 3, &date, dateFormat);
            text(hs2, r, 4, std::to_string(r % 24) + ":" + std::to_string(r % 60));
            worksheet_write_number(hs2, static_cast<lxw_row_t>(r), 5, 100.0 + (r % 300) / 10.0, nullptr);
            text(hs2, r, 6, "备注");
            text(hs2, r, 7, "家人,朋友");
        }
        lxw_worksheet* hs3 = workbook_add_worksheet(wb, "hs3");
        const char* header3[] = {"序号", "日期", "时间", "问题", "备注", "标签"};
        for (int c = 0; c < 6; ++c) text(hs3, 0, c, header3[c]);
        for (int r = 1; r <= rows; ++r) {
            worksheet_write_number(hs3, static_cast<lxw_row_t>(r), 0, r, nullptr);
            text(hs3, r, 1,
                 std::to_string(1950 + r % 70) + "/" + std::to_string(1 + r % 12) + "/" + std::to_string(1 + r % 28));
            text(hs3, r, 2, "9:05");
            text(hs3, r, 3, "问出行" + std::to_string(r));
            text(hs3, r, 4, "备注");
            text(hs3, r, 5, "出行");
        }
    }
    workbook_close(wb);
}

const fs::path& tenThousandFile() {
    static const fs::path file = [] {
        auto f = workDir() / "ten-thousand.xlsx";
        writeWorkbook(f, kRows, false);
        return f;
    }();
    return file;
}

io::ImportServices services() {
    auto s = io::ImportServices::withSystemClock();
    s.gua = &catalogue();
    s.calendar = &calendar::ChineseCalendar::instance();
    s.regions = region::loadIndex(fs::path(TARNEL_ASSET_DIR) / "region.json");
    return s;
}

void BM_ReadWorkbook(benchmark::State& state) {
    const auto& file = tenThousandFile();
    std::uint64_t rows = 0;
    for (auto _ : state) {
        const auto workbook = io::xlsx::Workbook::open(file);
        for (const auto* sheet : {"hs1", "hs2", "hs3"}) {
            const auto extent = workbook.scan(sheet);
            workbook.readRows(sheet, extent,
                              [&](const io::xlsx::Row& row) { benchmark::DoNotOptimize(row.cells.data()); });
            rows += extent.rows;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond);

void BM_ImportWorkbook(benchmark::State& state) {
    const auto& file = tenThousandFile();
    const auto s = services();
    std::uint64_t rows = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto dbFile = workDir() / ("import-" + std::to_string(run++) + ".sqlite");
        auto db = std::make_unique<store::Database>(dbFile);
        state.ResumeTiming();
        const auto report = io::importWorkbook(*db, file, s);
        if (!report.ok()) state.SkipWithError(report.error.c_str());
        for (const auto& sheet : report.sheets) rows += sheet.imported + 1;  // + header, as read
        state.PauseTiming();
        db.reset();
        fs::remove(dbFile);
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
// The import writes a sheet on a second thread while it reads the next: CPU
// time is the whole process's, and rows/s are per second of wall time.
BENCHMARK(BM_ImportWorkbook)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

struct Seconds {
    double wall = -1;
    double cpu = -1;
};

/// Wall and CPU seconds openpyxl (read-only) takes to iterate every row of
/// every sheet; negative when it cannot run.
Seconds openpyxlSeconds(const fs::path& file) {
    const std::string script =
        "import sys,time,openpyxl\n"
        "t=time.perf_counter(); c=time.process_time()\n"
        "wb=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
        "n=0\n"
        "for ws in wb.worksheets:\n"
        "    for row in ws.iter_rows(values_only=True):\n"
        "        n+=1\n"
        "print(time.perf_counter()-t, time.process_time()-c, n)\n";
    const auto scriptFile = workDir() / "read.py";
    if (FILE* f = std::fopen(scriptFile.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    const std::string command = "/usr/bin/python3 '" + scriptFile.string() + "' '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    Seconds seconds;
    long rows = 0;
    if (std::fscanf(pipe, "%lf %lf %ld", &seconds.wall, &seconds.cpu, &rows) != 3) seconds = {};
    pclose(pipe);
    return seconds;
}

template <typename F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Wall and CPU seconds of f (CPU: this process, all threads).
template <typename F>
Seconds timesOf(F&& f) {
    const std::clock_t cpu = std::clock();
    Seconds s;
    s.wall = secondsOf(std::forward<F>(f));
    s.cpu = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    return s;
}

void compareWithOpenpyxl() {
    const auto& file = tenThousandFile();
    const auto s = services();
    // Best of five runs each, taken in turn: the machine may be shared, and
    // CPU time is printed beside wall time because it is what a busy machine
    // distorts least. The import writes one sheet while it reads the next, so
    // on a machine with a free processor its wall time is below its CPU time.
    Seconds import{1e9, 1e9}, read{1e9, 1e9}, python{1e9, 1e9};
    for (int run = 0; run < kCompareRuns; ++run) {
        const auto dbFile = workDir() / "compare.sqlite";
        {
            store::Database db(dbFile);
            const auto t = timesOf([&] { (void)io::importWorkbook(db, file, s); });
            import = {std::min(import.wall, t.wall), std::min(import.cpu, t.cpu)};
        }
        fs::remove(dbFile);
        const auto r = timesOf([&] {
            const auto workbook = io::xlsx::Workbook::open(file);
            for (const auto* sheet : {"hs1", "hs2", "hs3"})
                workbook.readRows(sheet, workbook.scan(sheet), [](const io::xlsx::Row&) {});
        });
        read = {std::min(read.wall, r.wall), std::min(read.cpu, r.cpu)};
        const auto p = openpyxlSeconds(file);
        if (p.wall < 0) {
            std::printf("openpyxl read-only: could not run /usr/bin/python3 with openpyxl\n");
            return;
        }
        python = {std::min(python.wall, p.wall), std::min(python.cpu, p.cpu)};
    }
    const double rows = 3.0 * (kRows + 1);
    std::printf("\n== 10,000 rows in each of hs1, hs2, hs3 (%.1f KB), best of %d ==\n",
                static_cast<double>(fs::file_size(file)) / 1024.0, kCompareRuns);
    std::printf("%-34s %8s %8s %12s %12s\n", "", "wall s", "CPU s", "rows/s wall", "rows/s CPU");
    const auto line = [&](const char* what, const Seconds& t) {
        std::printf("%-34s %8.3f %8.3f %12.0f %12.0f\n", what, t.wall, t.cpu, rows / t.wall, rows / t.cpu);
    };
    line("reader (both passes, 3 sheets)", read);
    line("whole import", import);
    line("openpyxl read-only, reading only", python);
    std::printf("whole import vs openpyxl reading: %.1fx faster (wall), %.1fx (CPU)\n", python.wall / import.wall,
                python.cpu / import.cpu);
}

/// Names of areas and cities of the shipped region data, in file order.
std::vector<std::string> placeNames() {
    std::vector<std::string> names;
    const auto tree = region::loadJson(fs::path(TARNEL_ASSET_DIR) / "region.json");
    for (const auto& province : tree->districts) {
        for (const auto& city : province.districts) {
            names.push_back(city.name);
            for (const auto& area : city.districts) names.push_back(area.name);
        }
    }
    return names;
}

/// The realistic workbook of part 3 (seeded: the same file every run).
void writeRealisticWorkbook(const fs::path& file, int rows) {
    std::mt19937 rng(32);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto places = placeNames();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* timeFormat = workbook_add_format(wb);
    format_set_num_format(timeFormat, "h:mm");
    const auto& guaList = catalogue().guaList();
    const auto text = [](lxw_worksheet* ws, int r, int c, const std::string& v) {
        worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), v.c_str(), nullptr);
    };
    const char* stems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    const char* branches[] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
    const auto pillar = [&] {
        const int k = pick(60);
        return std::string(stems[k % 10]) + branches[k % 12];
    };
    // A day of 1925..2024 (28 days a month keeps every date valid).
    const auto date = [&] { return lxw_datetime{1925 + pick(100), 1 + pick(12), 1 + pick(28), 0, 0, 0}; };

    lxw_worksheet* hs1 = workbook_add_worksheet(wb, "hs1");
    const char* header1[] = {"序号", "日期", "时间", "主卦", "变卦", "问题", "备注", "标签"};
    for (int c = 0; c < 8; ++c) text(hs1, 0, c, header1[c]);
    for (int r = 1; r <= rows; ++r) {
        worksheet_write_number(hs1, static_cast<lxw_row_t>(r), 0, r, nullptr);
        switch (r % 4) {
        case 0: {  // a date cell and a time cell
            lxw_datetime d = date();
            lxw_datetime t{0, 0, 0, pick(24), pick(60), 0};
            worksheet_write_datetime(hs1, static_cast<lxw_row_t>(r), 1, &d, dateFormat);
            worksheet_write_datetime(hs1, static_cast<lxw_row_t>(r), 2, &t, timeFormat);
            break;
        }
        case 1: {  // a date typed as text, the time too
            const auto d = date();
            text(hs1, r, 1, std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day));
            text(hs1, r, 2, std::to_string(pick(24)) + ":" + std::to_string(pick(60)));
            break;
        }
        case 2: text(hs1, r, 1, pillar() + pillar()); break;  // month and day pillars
        default: text(hs1, r, 1, std::string(branches[pick(12)]) + pillar()); break;  // month branch, day pillar
        }
        text(hs1, r, 3, guaList[static_cast<std::size_t>(pick(64))].n);
        if (pick(3) != 0) text(hs1, r, 4, guaList[static_cast<std::size_t>(pick(64))].n);
        text(hs1, r, 5, "问" + std::string(r % 3 ? "事业" : "婚姻") + "第" + std::to_string(r) + "次");
        if (pick(2)) text(hs1, r, 6, "应期在" + std::to_string(1 + pick(12)) + "月");
        text(hs1, r, 7, pick(2) ? "工作，财运" : "自占");
    }

    lxw_worksheet* hs2 = workbook_add_worksheet(wb, "hs2");
    const char* header2[] = {"序号", "姓名", "性别", "日期", "时间", "出生地", "备注", "标签"};
    for (int c = 0; c < 8; ++c) text(hs2, 0, c, header2[c]);
    for (int r = 1; r <= rows; ++r) {
        worksheet_write_number(hs2, static_cast<lxw_row_t>(r), 0, r, nullptr);
        text(hs2, r, 1, "姓名" + std::to_string(r));
        text(hs2, r, 2, pick(2) ? "女" : "男");
        lxw_datetime d = date();
        worksheet_write_datetime(hs2, static_cast<lxw_row_t>(r), 3, &d, dateFormat);
        text(hs2, r, 4, std::to_string(pick(24)) + ":" + std::to_string(pick(60)));
        const int place = pick(10);
        if (place < 6) {
            text(hs2, r, 5, places[static_cast<std::size_t>(pick(static_cast<int>(places.size())))]);
        } else if (place < 8) {
            text(hs2, r, 5, std::to_string(75 + pick(60)) + "." + std::to_string(pick(100)));
        } else {
            worksheet_write_number(hs2, static_cast<lxw_row_t>(r), 5, 75.0 + pick(6000) / 100.0 + 0.005, nullptr);
        }
        if (pick(2)) text(hs2, r, 6, "备注" + std::to_string(r));
        text(hs2, r, 7, pick(2) ? "家人,朋友" : "客户");
    }

    lxw_worksheet* hs3 = workbook_add_worksheet(wb, "hs3");
    const char* header3[] = {"序号", "日期", "时间", "问题", "备注", "标签"};
    for (int c = 0; c < 6; ++c) text(hs3, 0, c, header3[c]);
    for (int r = 1; r <= rows; ++r) {
        worksheet_write_number(hs3, static_cast<lxw_row_t>(r), 0, r, nullptr);
        const auto d = date();
        if (r % 2) {
            lxw_datetime cell = d;
            worksheet_write_datetime(hs3, static_cast<lxw_row_t>(r), 1, &cell, dateFormat);
        } else {
            text(hs3, r, 1, std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day));
        }
        text(hs3, r, 2, std::to_string(pick(24)) + ":" + std::to_string(pick(60)));
        text(hs3, r, 3, "问出行" + std::to_string(r));
        if (pick(2)) text(hs3, r, 4, "备注");
        text(hs3, r, 5, "出行");
    }
    workbook_close(wb);
}

/// Wall and CPU (user + system) seconds of a whole child process running
/// `argv`, its output thrown away; negative when it cannot run or fails.
Seconds processSeconds(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Seconds s;
    s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void realisticWholeProcesses() {
    const auto file = workDir() / "realistic.xlsx";
    writeRealisticWorkbook(file, kRows);
    const auto scriptFile = workDir() / "read.py";
    if (FILE* f = std::fopen(scriptFile.c_str(), "w")) {
        std::fputs(
            "import sys,openpyxl\n"
            "wb=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
            "n=0\n"
            "for ws in wb.worksheets:\n"
            "    for row in ws.iter_rows(values_only=True):\n"
            "        n+=1\n"
            "print(n)\n",
            f);
        std::fclose(f);
    }
    std::vector<double> importWall, importCpu, pythonWall, pythonCpu, catchUpWall, catchUpCpu;
    for (int run = 0; run < kCompareRuns; ++run) {
        // Into an empty database made beforehand, as the program's own is
        // (making one writes its schema through three synced journals, a
        // cost of the first start, not of an import).
        const auto dataDir = workDir() / ("cli-" + std::to_string(run));
        fs::create_directories(dataDir);
        { store::Database db(dataDir / "default.sqlite"); }
        const auto i = processSeconds({TARNEL_CLI, "--data-dir", dataDir.string(), "import", file.string()});
        const auto p = processSeconds({"/usr/bin/python3", scriptFile.string(), file.string()});
        // The import leaves the records' chart facts to a second pass; its
        // cost, paid by the first search by facts (or the app's worker).
        if (i.wall >= 0) {
            store::Database db(dataDir / "default.sqlite");
            const auto c = timesOf([&] { db.catchUpFacts(); });
            catchUpWall.push_back(c.wall);
            catchUpCpu.push_back(c.cpu);
        }
        fs::remove_all(dataDir);
        if (i.wall < 0) {
            std::printf("tarnel-cli import failed on the realistic workbook\n");
            return;
        }
        if (p.wall < 0) {
            std::printf("openpyxl read-only: could not run /usr/bin/python3 with openpyxl\n");
            return;
        }
        importWall.push_back(i.wall);
        importCpu.push_back(i.cpu);
        pythonWall.push_back(p.wall);
        pythonCpu.push_back(p.cpu);
    }
    std::printf(
        "\n== realistic workbook: 10,000 rows in each of hs1 (half by pillars), hs2 (birthplaces), hs3;"
        " dates 1925-2024 (%.1f KB); whole processes, median of %d ==\n",
        static_cast<double>(fs::file_size(file)) / 1024.0, kCompareRuns);
    std::printf("%-40s %8s %8s\n", "", "wall s", "CPU s");
    std::printf("%-40s %8.3f %8.3f\n", "tarnel-cli import", median(importWall), median(importCpu));
    std::printf("%-40s %8.3f %8.3f\n", "peer: openpyxl read-only, reading only", median(pythonWall), median(pythonCpu));
    std::printf("import / openpyxl read: %.3f (wall), %.3f (CPU); goal at most 0.2\n",
                median(importWall) / median(pythonWall), median(importCpu) / median(pythonCpu));
    std::printf("%-40s %8.3f %8.3f   (in-process, every processor)\n", "then the chart facts' catch-up",
                median(catchUpWall), median(catchUpCpu));
    std::printf("import and catch-up / openpyxl read: %.3f (wall)\n",
                (median(importWall) + median(catchUpWall)) / median(pythonWall));
}

/// Runs `f` in a child process; its peak resident memory in MB.
template <typename F>
double childPeakMegabytes(F&& f) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        f();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void millionRows() {
    const auto file = workDir() / "million.xlsx";
    const double writeSeconds = secondsOf([&] { writeWorkbook(file, 1'000'000, true); });
    std::printf("\n== 1,000,000 rows in hs1 (%.1f MB file, written in %.1f s) ==\n",
                static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0), writeSeconds);
    const double importPeak = childPeakMegabytes([&] {
        const auto dbFile = workDir() / "million.sqlite";
        store::Database db(dbFile);
        io::ImportReport report;
        const double seconds = secondsOf([&] { report = io::importWorkbook(db, file, services()); });
        std::printf("import: %.1f s; ", seconds);
        if (!report.decoded) std::printf("refused: %s\n", report.error.c_str());
        for (const auto& sheet : report.sheets) {
            if (sheet.ok)
                std::printf("%s imported %llu rows\n", sheet.sheet.c_str(),
                            static_cast<unsigned long long>(sheet.imported));
            else
                std::printf("refused: %s\n", sheet.error.c_str());
        }
    });
    std::printf("import peak resident memory: %.0f MB\n", importPeak);
    const double readPeak = childPeakMegabytes([&] {
        std::uint64_t rows = 0;
        const double seconds = secondsOf([&] {
            const auto workbook = io::xlsx::Workbook::open(file);
            const auto extent = workbook.scan("hs1");
            workbook.readRows("hs1", extent, [&](const io::xlsx::Row&) { ++rows; });
        });
        std::printf("reader alone, both passes: %llu rows in %.1f s, %.0f rows/s; ",
                    static_cast<unsigned long long>(rows), seconds, static_cast<double>(rows) / seconds);
    });
    std::printf("peak resident memory: %.0f MB\n", readPeak);
}

}  // namespace

int main(int argc, char** argv) {
    bool million = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-million") == 0) million = false;
        if (std::strcmp(argv[i], "--write-realistic") == 0 && i + 1 < argc) {
            writeRealisticWorkbook(argv[i + 1], kRows);
            std::error_code ec;
            fs::remove_all(workDir(), ec);
            return 0;
        }
        if (std::strcmp(argv[i], "--only-processes") == 0) {
            realisticWholeProcesses();
            std::error_code ec;
            fs::remove_all(workDir(), ec);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compareWithOpenpyxl();
    realisticWholeProcesses();
    if (million) millionRows();
    std::error_code ec;
    fs::remove_all(workDir(), ec);
    return 0;
}
