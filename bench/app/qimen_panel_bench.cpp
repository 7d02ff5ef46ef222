// One rebuild of the Qimen chart panel, the work repeated whenever the
// chart's moment changes (a picker, the die, a double tap back):
//   - the calculators alone: calendar look-ups, escape and ju, the plates;
//   - the panel's view model: the same plus the nine cells as QML values;
//   - the whole panel on screen: the model, every binding of the nine cells,
//     the header and pillars, and the polish of the board rows, in an
//     offscreen window (software renderer), without painting;
//   - the same followed by one rendered frame (an upper bound).
// And a keystroke in the question field, which does not rebuild the board.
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
#include "children_evenly_row.h"
#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_board.h"
#include "qimen_create.h"
#include "qimen_panel_model.h"

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

using tarnel::CivilDateTime;

namespace {

/// Walks through a day minute by minute so that every rebuild computes a new moment.
CivilDateTime momentAt(std::int64_t step) { return CivilDateTime{2024, 6, 1, 0, 0, 0}.addSeconds(step * 60 * 7); }

void collectRows(QQuickItem* item, QList<QQuickItem*>& rows) {
    if (qobject_cast<ChildrenEvenlyRow*>(item)) rows.append(item);
    for (auto* child : item->childItems()) collectRows(child, rows);
}

struct Scene {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* panel = nullptr;
    QimenCreate* session = nullptr;
};
Scene* scene = nullptr;

void BM_Calculators(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        auto board = tarnel::qimen::buildQimenBoard(momentAt(i++), tarnel::calendar::ChineseCalendar::instance());
        benchmark::DoNotOptimize(board);
    }
}
BENCHMARK(BM_Calculators)->Unit(benchmark::kMicrosecond);

void BM_PanelModel(benchmark::State& state) {
    QimenCreate create(QimenCreate::Clock{});
    QimenPanelModel model;
    model.setSource(&create);
    std::int64_t i = 0;
    for (auto _ : state) create.setDate(momentAt(i++));  // rebuilds through dateChanged
    benchmark::DoNotOptimize(model.cells());
}
BENCHMARK(BM_PanelModel)->Unit(benchmark::kMicrosecond);

void BM_PanelOnScreen(benchmark::State& state) {
    auto* create = scene->session;
    QList<QQuickItem*> rows;
    collectRows(scene->panel, rows);
    std::int64_t i = 0;
    for (auto _ : state) {
        create->setDate(momentAt(i++));  // model rebuild and every binding of the cells
        for (auto* row : rows) row->ensurePolished();  // the board rows lay out their cells
    }
    state.counters["rows"] = static_cast<double>(rows.size());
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

void BM_QuestionKeystroke(benchmark::State& state) {
    auto* create = scene->session;
    QString text;
    for (auto _ : state) {
        text += QChar(0x95EE);  // 问
        if (text.size() > 40) text.clear();
        create->setQuestion(text);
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
            width: 800; height: 1200; visible: true
            property alias panel: panel
            property alias session: session
            QimenCreate { id: session }
            QimenPanel { id: panel; session: session; width: 760 }
        })");
    if (!s.window) return 1;
    s.panel = s.window->property("panel").value<QQuickItem*>();
    s.session = s.window->property("session").value<QimenCreate*>();
    s.session->setDate(momentAt(0));

    const int code = tarnel::bench::runBenchmarks(argc, argv);
    scene = nullptr;
    return code;
}
