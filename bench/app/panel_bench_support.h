#pragma once
// What the chart panel benchmarks share: a headless application over a
// throwaway data folder, and a window made from a few lines of QML holding the
// panel under test, drawn once so that the first measured rebuild does not pay
// for the scene graph's first frame.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app_setup.h"

namespace tarnel::bench {

/// The offscreen platform with the software renderer, and a data folder of
/// the benchmark's own (kept for the run). Call before the application is made.
inline void useHeadlessEnvironment(const QTemporaryDir& home) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("TARNEL_HOME", home.path().toUtf8());
}

/// The window described by `qml` (an ApplicationWindow importing Tarnel),
/// drawn once; null, with the reason on stderr, when it cannot be made.
inline std::unique_ptr<QQuickWindow> loadBenchWindow(QQmlEngine& engine, const char* qml) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(root.release()));
    if (window) window->grabWindow();
    return window;
}

/// Runs the registered benchmarks with the program's arguments.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tarnel::bench
