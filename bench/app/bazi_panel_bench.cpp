// One rebuild of the Four Pillars chart panel after a date change, the work
// repeated at every turn of the date-time picker's wheels (and the dice, and a
// double tap back):
//   - the chart content alone: the chart, its table, stars and luck card;
//   - the panel's view model: the same plus the rows as QML values;
//   - the whole panel on screen: the model, every binding of the table, stars
//     and luck card, laid out in an offscreen window (software renderer),
//     without painting;
//   - the same followed by one rendered frame (an upper bound).
// And the region picker: its first opening in a run (reading and decoding
// region_codes.json) against a later one, and one turn of its province wheel.
// Figures are printed; one frame at 60 Hz is 16.7 ms.

#include "panel_bench_support.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app_setup.h"
#include "bazi_create.h"
#include "bazi_panel_model.h"
#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/region/region_codes.h"
#include "region_picker_model.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

using tarnel::CivilDateTime;

namespace {

/// Moves through the years a day and some minutes at a time, so every rebuild
/// draws a new chart (and now and then a new year's calendar tables).
CivilDateTime momentAt(std::int64_t step) {
    return CivilDateTime{1990, 6, 1, 0, 0, 0}.addSeconds(step * (86400 + 60 * 7));
}

struct Scene {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* panel = nullptr;
    BaziCreate* session = nullptr;
};
Scene* scene = nullptr;

void polishAll(QQuickItem* item) {
    item->ensurePolished();
    for (auto* child : item->childItems()) polishAll(child);
}

void BM_ChartContent(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        const tarnel::bazi::BirthInput input{momentAt(i++), 1, true, 116.4};
        auto content = tarnel::bazi::buildBaziChart(input, CivilDateTime{2025, 1, 1, 0, 0, 0}, 2025,
                                                    tarnel::calendar::ChineseCalendar::instance());
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_ChartContent)->Unit(benchmark::kMicrosecond);

void BM_PanelModel(benchmark::State& state) {
    BaziCreate create(BaziCreate::Clock{});
    BaziPanelModel model;
    model.setSource(&create);
    std::int64_t i = 0;
    for (auto _ : state) create.setDate(momentAt(i++));  // rebuilds through chartInputChanged
    benchmark::DoNotOptimize(model.tableRows());
}
BENCHMARK(BM_PanelModel)->Unit(benchmark::kMicrosecond);

void BM_PanelOnScreen(benchmark::State& state) {
    auto* create = scene->session;
    std::int64_t i = 0;
    for (auto _ : state) {
        create->setDate(momentAt(i++));  // model rebuild and every binding of the panel
        polishAll(scene->panel);  // layouts place the rows and columns
    }
}
BENCHMARK(BM_PanelOnScreen)->Unit(benchmark::kMicrosecond);

void BM_PanelWithFrame(benchmark::State& state) {
    auto* create = scene->session;
    std::int64_t i = 0;
    for (auto _ : state) {
        create->setDate(momentAt(i++));
        const QImage frame = scene->window->grabWindow();  // sync and render one frame
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_PanelWithFrame)->Unit(benchmark::kMillisecond);

void BM_SummaryKeystroke(benchmark::State& state) {
    auto* create = scene->session;
    QString text;
    for (auto _ : state) {
        text += QChar(0x65AD);  // 断
        if (text.size() > 40) text.clear();
        create->setSummary(text);
    }
}
BENCHMARK(BM_SummaryKeystroke)->Unit(benchmark::kMicrosecond);

void BM_RegionPickerOpenWarm(benchmark::State& state) {
    RegionPickerModel picker;
    int i = 0;
    for (auto _ : state) picker.openAt((i++ % 2) ? QStringLiteral("650102") : QStringLiteral("110000"));
}
BENCHMARK(BM_RegionPickerOpenWarm)->Unit(benchmark::kMicrosecond);

void BM_RegionProvinceTurn(benchmark::State& state) {
    RegionPickerModel picker;
    picker.openAt("110000");
    int i = 0;
    for (auto _ : state) picker.setProvinceIndex(++i % 34);
}
BENCHMARK(BM_RegionProvinceTurn)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    tarnel::bench::useHeadlessEnvironment(home);
    if (qEnvironmentVariableIsEmpty("TARNEL_ASSET_DIR")) qputenv("TARNEL_ASSET_DIR", TARNEL_ASSET_DIR);
    QGuiApplication app(argc, argv);
    tarnel::app::setUpApplication(app);

    // The cold opening happens once per run, so it is timed once, here, before
    // anything else has read the region codes.
    {
        RegionPickerModel picker;
        const auto start = std::chrono::steady_clock::now();
        picker.openAt("110000");
        const auto cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
        std::printf("Region picker, first opening in a run (read and decode region_codes.json): %.2f ms\n",
                    cold.count());
    }

    Scene s;
    scene = &s;
    s.window = tarnel::bench::loadBenchWindow(s.engine, R"(
        import QtQuick
        import QtQuick.Controls
        import Tarnel
        ApplicationWindow {
            width: 800; height: 1800; visible: true
            property alias panel: panel
            property alias session: session
            BaziCreate { id: session }
            BaziPanel { id: panel; session: session; width: 720 }
        })");
    if (!s.window) return 1;
    s.panel = s.window->property("panel").value<QQuickItem*>();
    s.session = s.window->property("session").value<BaziCreate*>();
    s.session->setDate(momentAt(0));

    const int code = tarnel::bench::runBenchmarks(argc, argv);
    scene = nullptr;
    return code;
}
