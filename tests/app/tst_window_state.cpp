// The main window's size, position and maximised state kept in the
// preferences store between runs (offscreen platform).

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "store/preferences.h"
#include "window_state.h"

class WindowStateTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::filesystem::path prefs() const { return (dir_.path() + "/preferences.json").toStdString(); }

    /// A window shown at `rect`, followed by a state over the test's preferences.
    std::unique_ptr<QWindow> shownAt(const QRect& rect) {
        auto window = std::make_unique<QWindow>();
        window->setGeometry(rect);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return window;
    }

private slots:
    void init() { std::filesystem::remove(prefs()); }

    void parseGeometry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("expected");  // null rect: refused
        QTest::newRow("plain") << "10,20,800,600" << QRect(10, 20, 800, 600);
        QTest::newRow("spaces") << " 10, 20 ,800, 600" << QRect(10, 20, 800, 600);
        QTest::newRow("left of the primary screen") << "-1200,0,800,600" << QRect(-1200, 0, 800, 600);
        QTest::newRow("empty") << "" << QRect();
        QTest::newRow("three numbers") << "10,20,800" << QRect();
        QTest::newRow("five numbers") << "10,20,800,600,1" << QRect();
        QTest::newRow("words") << "a,b,c,d" << QRect();
        QTest::newRow("no width") << "10,20,0,600" << QRect();
        QTest::newRow("negative height") << "10,20,800,-600" << QRect();
    }
    void parseGeometry() {
        QFETCH(QString, text);
        QFETCH(QRect, expected);
        const auto parsed = WindowState::parseGeometry(text);
        QCOMPARE(parsed.value_or(QRect()), expected);
        if (parsed) QCOMPARE(WindowState::parseGeometry(WindowState::formatGeometry(*parsed)), parsed);
    }

    void nothingStoredGivesNothing() {
        WindowState state(prefs());
        QVERIFY(!state.load().geometry);
        QVERIFY(!state.load().maximized);
        QVERIFY(state.initialProperties().isEmpty());
    }

    void normalWindowComesBackWhereItWas() {
        tarnel::store::Preferences(prefs()).setString("dbname", "mine");
        const QRect rect(40, 50, 640, 480);
        {
            auto window = shownAt(rect);
            QVERIFY(window);
            WindowState state(prefs());
            state.track(window.get());
            // Something else writes the preferences meanwhile: kept.
            tarnel::store::Preferences(prefs()).setString("dbname", "restored");
            window->setGeometry(rect.translated(30, 20).adjusted(0, 0, 100, 50));
            QTRY_COMPARE(window->geometry(), rect.translated(30, 20).adjusted(0, 0, 100, 50));
            state.save();
        }
        WindowState next(prefs());
        const auto stored = next.load();
        QCOMPARE(stored.geometry.value_or(QRect()), rect.translated(30, 20).adjusted(0, 0, 100, 50));
        QVERIFY(!stored.maximized);
        const QVariantMap props = next.initialProperties();
        QCOMPARE(props.value("x").toInt(), 70);
        QCOMPARE(props.value("y").toInt(), 70);
        QCOMPARE(props.value("width").toInt(), 740);
        QCOMPARE(props.value("height").toInt(), 530);
        QVERIFY(!props.contains("visibility"));
        QCOMPARE(tarnel::store::Preferences(prefs()).getString("dbname").value_or(""), "restored");
    }

    void maximisedKeepsTheNormalGeometry() {
        const QRect rect(60, 40, 500, 400);
        auto window = shownAt(rect);
        QVERIFY(window);
        WindowState state(prefs());
        state.track(window.get());
        window->showMaximized();
        QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowMaximized));
        QTRY_VERIFY(window->geometry() != rect);
        QTRY_VERIFY(!state.settling());  // past the moment a geometry counts as the normal one
        state.save();

        const auto stored = WindowState(prefs()).load();
        QVERIFY(stored.maximized);
        QCOMPARE(stored.geometry.value_or(QRect()), rect);
        QCOMPARE(WindowState(prefs()).initialProperties().value("visibility").toInt(), int(QWindow::Maximized));

        // Restored again: the normal geometry follows the window once more.
        window->showNormal();
        window->setGeometry(rect.adjusted(0, 0, 20, 20));
        QTRY_COMPARE(window->windowStates(), Qt::WindowNoState);
        state.save();
        const auto again = WindowState(prefs()).load();
        QVERIFY(!again.maximized);
        QCOMPARE(again.geometry.value_or(QRect()), rect.adjusted(0, 0, 20, 20));
    }

    void positionNoScreenShowsIsDropped() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        tarnel::store::Preferences(prefs()).setString(
            "windowGeometry", WindowState::formatGeometry(QRect(screen.right() + 5000, 0, 800, 600)).toStdString());
        const QVariantMap props = WindowState(prefs()).initialProperties();
        QVERIFY(!props.contains("x"));
        QVERIFY(!props.contains("y"));
        QCOMPARE(props.value("width").toInt(), std::min(800, screen.width()));
    }

    void sizeBeyondTheScreenIsReduced() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        tarnel::store::Preferences(prefs()).setString(
            "windowGeometry", WindowState::formatGeometry(QRect(screen.topLeft(), screen.size() * 3)).toStdString());
        const QVariantMap props = WindowState(prefs()).initialProperties();
        QCOMPARE(props.value("width").toInt(), screen.width());
        QCOMPARE(props.value("height").toInt(), screen.height());
    }

    void brokenValuesAreIgnored() {
        tarnel::store::Preferences p(prefs());
        p.setString("windowGeometry", "wide");
        p.setString("windowMaximized", "perhaps");
        const auto stored = WindowState(prefs()).load();
        QVERIFY(!stored.geometry);
        QVERIFY(!stored.maximized);
    }
};

QTEST_MAIN(WindowStateTest)
#include "tst_window_state.moc"
