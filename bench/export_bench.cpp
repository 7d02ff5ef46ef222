// Exporting 100,000 records (a third of each kind) to a workbook: records per
// second and the peak resident memory of the whole process.
//   build/bench/bench_export_bench

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "io/spreadsheet_export.h"
#include "store/database.h"

namespace {

using namespace tarnel;

constexpr int kPerKind = 33'334;

std::filesystem::path makeDatabase(const std::filesystem::path& dir) {
    const auto file = dir / "export-bench.sqlite";
    std::filesystem::remove(file);
    store::Database db(file.string());
    std::vector<store::Liuyao> six;
    std::vector<store::Bazi> births;
    std::vector<store::Qimen> boards;
    for (int i = 0; i < kPerKind; ++i) {
        const CivilDateTime when{1950 + i % 70, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, 0};
        store::Liuyao::Fields r;
        r.date = when;
        r.question = "问事第" + std::to_string(i) + "条，关于财运与事业的走向";
        r.zhuaGua = "乾";
        r.bianGua = "姤";
        r.yaoList = std::vector<liuyao::YaoType>(6, liuyao::YaoType::shaoyang);
        r.yaoList[5] = liuyao::YaoType::laoyang;
        r.tags = std::vector<std::string>{"财运", "事业"};
        r.summary = "断语：" + std::string(60, 'x');
        r.createdAt = i;
        six.emplace_back(std::move(r));
        store::Bazi::Fields b;
        b.name = "命主" + std::to_string(i);
        b.date = when;
        b.isSolar = i % 2 == 0;
        if (b.isSolar) b.longitude = 116.4;
        b.siZhu = "甲子 丙寅 戊辰 庚申";
        b.createdAt = i;
        births.emplace_back(b);
        store::Qimen::Fields q;
        q.date = when;
        q.question = "奇门第" + std::to_string(i) + "问";
        q.createdAt = i;
        boards.emplace_back(q);
    }
    db.store(six);
    db.store(births);
    db.store(boards);
    return file;
}

long peakResidentKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_Export100k(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto dbFile = makeDatabase(dir);
    const long before = peakResidentKb();
    store::Database db(dbFile.string());
    const auto out = dir / "export-bench.xlsx";
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto result = io::exportWorkbook(db, out);
        if (!result) {
            state.SkipWithError(result.error().message.c_str());
            break;
        }
        const auto& r = result.value();
        rows = r.liuyao + r.bazi + r.qimen;
    }
    state.counters["records"] = static_cast<double>(rows);
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = static_cast<double>(peakResidentKb()) / 1024.0;
    state.counters["peak_rss_before_MB"] = static_cast<double>(before) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(out)) / (1024.0 * 1024.0);
    std::filesystem::remove(out);
    std::filesystem::remove(dbFile);
}
BENCHMARK(BM_Export100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
