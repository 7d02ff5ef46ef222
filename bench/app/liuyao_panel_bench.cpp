// The six-line page's two hot paths, timed headless:
//   - one rebuild of the chart panel, done whenever the lines or the time
//     change: the core content alone, the panel's view model, the whole panel
//     on screen (model, every binding of the table, the positioners' layout)
//     and the same followed by one rendered frame (an upper bound);
//   - one coin throw, from the "停止" press to the redrawn line on the casting
//     screen: the throw, the line's kind reaching its YaoWidget and the
//     layout, then with one rendered frame;
// and a keystroke in the question field, which does not rebuild the chart.
// Figures are printed; one frame at 60 Hz is 16.7 ms.

#include "panel_bench_support.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

#include "app_setup.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/liuyao_panel_content.h"
#include "viewmodels/liuyao_create.h"
#include "viewmodels/liuyao_panel_model.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

using tarnel::liuyao::YaoList;
using tarnel::liuyao::YaoType;

namespace {

/// The i-th of the 4096 line lists (every kind at every position), so every rebuild computes a new chart.
YaoList linesAt(std::int64_t i) {
    YaoList lines{};
    auto n = static_cast<std::uint64_t>(i) % 4096;
    for (auto& line : lines) {
        line = static_cast<YaoType>(n % 4);
        n /= 4;
    }
    return lines;
}

void collectItems(QQuickItem* item, QList<QQuickItem*>& items) {
    items.append(item);
    for (auto* child : item->childItems()) collectItems(child, items);
}

struct Scene {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    LiuyaoCreate* chartState = nullptr;
    LiuyaoCreate* castState = nullptr;
    QQuickItem* panel = nullptr;
    QQuickItem* input = nullptr;
};
Scene* scene = nullptr;

/// Lays out what changed: every item's pending polish (the positioners of the table).
void polish(QQuickItem* root) {
    QList<QQuickItem*> items;
    collectItems(root, items);
    for (auto* item : items) item->ensurePolished();
}

void BM_Content(benchmark::State& state) {
    const tarnel::liuyao::LiuyaoTimeInput time{tarnel::CivilDateTime{2024, 5, 6, 9, 30, 0}, "", ""};
    const auto& catalogue = tarnel::liuyao::GuaRepository::instance();
    const auto& calendar = tarnel::calendar::ChineseCalendar::instance();
    std::int64_t i = 0;
    for (auto _ : state) {
        auto content = tarnel::liuyao::buildLiuyaoPanelContent(linesAt(i++), time, catalogue, calendar);
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_Content)->Unit(benchmark::kMicrosecond);

void BM_PanelModel(benchmark::State& state) {
    LiuyaoCreate create;
    LiuyaoPanelModel model;
    model.setSource(&create);
    std::int64_t i = 0;
    for (auto _ : state) create.setYaoList(linesAt(++i));  // rebuilds through linesChanged
    benchmark::DoNotOptimize(model.rows());
}
BENCHMARK(BM_PanelModel)->Unit(benchmark::kMicrosecond);

void BM_PanelOnScreen(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        scene->chartState->setYaoList(linesAt(++i));  // model rebuild and every binding of the table
        polish(scene->panel);
    }
}
BENCHMARK(BM_PanelOnScreen)->Unit(benchmark::kMicrosecond);

void BM_PanelWithFrame(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        scene->chartState->setYaoList(linesAt(++i));
        const QImage frame = scene->window->grabWindow();  // sync and render one frame
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_PanelWithFrame)->Unit(benchmark::kMillisecond);

/// One throw: "停止" while spinning, the new line drawn. The spin press and the
/// restart after the sixth throw happen outside the timed part.
void throwOnce(benchmark::State& state, bool render) {
    auto* cast = scene->castState;
    for (auto _ : state) {
        state.PauseTiming();
        if (cast->coinPhase() == LiuyaoCreate::Initial) cast->pressCoinButton();
        cast->pressCoinButton();  // spinning
        state.ResumeTiming();
        cast->pressCoinButton();  // the throw lands
        if (render) {
            const QImage frame = scene->window->grabWindow();
            benchmark::DoNotOptimize(frame);
        } else {
            polish(scene->input);
        }
    }
}
void BM_CoinThrowToLine(benchmark::State& state) { throwOnce(state, false); }
BENCHMARK(BM_CoinThrowToLine)->Unit(benchmark::kMicrosecond);
void BM_CoinThrowWithFrame(benchmark::State& state) { throwOnce(state, true); }
BENCHMARK(BM_CoinThrowWithFrame)->Unit(benchmark::kMillisecond);

void BM_QuestionKeystroke(benchmark::State& state) {
    QString text;
    for (auto _ : state) {
        text += QChar(0x95EE);  // 问
        if (text.size() > 40) text.clear();
        scene->chartState->setQuestion(text);
    }
}
BENCHMARK(BM_QuestionKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    tarnel::bench::useHeadlessEnvironment(home);
    QGuiApplication app(argc, argv);
    tarnel::app::setUpApplication(app);

    Scene s;
    scene = &s;
    s.window = tarnel::bench::loadBenchWindow(s.engine, R"(
        import QtQuick
        import QtQuick.Controls
        import Tarnel
        ApplicationWindow {
            width: 800; height: 1600; visible: true
            property alias chartState: chartState
            property alias castState: castState
            property alias panel: panel
            property alias input: input
            LiuyaoCreate { id: chartState; monthText: "寅"; dayText: "甲子" }
            LiuyaoCreate { id: castState; qiGuaType: LiuyaoCreate.Random }
            Column {
                width: 760
                LiuyaoPanel { id: panel; width: 760; divination: chartState }
                LiuyaoInputWidget { id: input; width: 760; divination: castState }
            }
        })");
    if (!s.window) return 1;
    s.chartState = s.window->property("chartState").value<LiuyaoCreate*>();
    s.castState = s.window->property("castState").value<LiuyaoCreate*>();
    s.panel = s.window->property("panel").value<QQuickItem*>();
    s.input = s.window->property("input").value<QQuickItem*>();

    const int code = tarnel::bench::runBenchmarks(argc, argv);
    scene = nullptr;
    return code;
}
