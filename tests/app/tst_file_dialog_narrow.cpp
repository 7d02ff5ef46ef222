// The fallback file dialog (Qt Quick's own, where the desktop has none) in a
// narrow window: modal, dimming the page beneath in both themes, and each
// file's size and date apart, inside the dialog.

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <functional>

#include "app_setup.h"
#include "theme.h"
#include "ui_test_support.h"

using tarnel::test::findItem;
using tarnel::test::objectProperty;
using tarnel::test::sceneRect;

// Writes three files into the TARNEL_HOME directory, then loads one 420-wide window that both
// theme rows share. Each row opens the backup dialog from page 3, finds its popup and scrim among
// the window overlay's children, and measures the colours and label rectangles there. A row ends
// by rejecting the dialog and waiting until it is hidden, so the next one starts from a closed
// dialog.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class FileDialogNarrowTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Files to list beside where the backup is suggested.
        const QDir docs(qEnvironmentVariable("TARNEL_HOME"));
        // One long name and two short ones; the test later waits for at least three detail rows,
        // one per file.
        for (const char* name : {"Tarnel排盘-备份-20261231-2359.sqlite", "笔记.txt", "a.sqlite"}) {
            QFile f(docs.filePath(QString::fromUtf8(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(123'456, 'x'));
        }
        QVERIFY(loadWindow(420, 800));
    }

    void cleanupTestCase() {
        // The engine goes first, so warnings raised while the QML is torn down are counted too.
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    void sizeAndDateStayApart_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << 1;
        QTest::newRow("dark") << 2;
    }
    void sizeAndDateStayApart() {
        QFETCH(int, theme);
        Theme::instance()->setOverride(theme);
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, 3));
        QQuickItem* mine = nullptr;
        QTRY_VERIFY((mine = findItem(root(), "page3")) != nullptr);
        QObject* dialog = objectProperty(mine, "backupDialog");
        QVERIFY(dialog);
        QMetaObject::invokeMethod(mine, "exportDatabase");
        QTRY_VERIFY(dialog->property("visible").toBool());
        // The overlay is an attached QML property, so it is read through an expression evaluated
        // in the window's own context.
        QQmlExpression find(qmlContext(window_), window_, QStringLiteral("Overlay.overlay"));
        auto* overlay = find.evaluate().value<QQuickItem*>();
        QVERIFY(overlay);
        QQuickItem* popup = nullptr;
        // Evaluated anew on each retry. Full opacity means the opening transition is over, so
        // colours and positions can be measured.
        QTRY_VERIFY([&] {
            for (QQuickItem* child : overlay->childItems())
                if (child->isVisible() && child->objectName() != "scrim" && child->property("background").isValid())
                    popup = child;
            return popup != nullptr && popup->opacity() == 1.0;
        }());
        // The window beneath is dimmed by the window's scrim, as under every
        // other modal (Material's own dim is a light grey over a dark page),
        // and the page takes no input while the dialog is open.
        QVERIFY(popup->parent()->property("modal").toBool());
        QQuickItem* dim = nullptr;
        for (QQuickItem* child : overlay->childItems())
            if (child != popup && child->isVisible() && child->objectName() == "scrim") dim = child;
        QVERIFY2(dim, "no dim under the dialog");
        QTRY_COMPARE(dim->opacity(), 1.0);
        const QColor page = Theme::instance()->background();
        const QColor over = dim->property("color").value<QColor>();
        // Blends the scrim over the page by its alpha: black at 0.4 over a white page gives 0.6 in
        // each channel.
        const double a = over.alphaF();
        const QColor dimmed = QColor::fromRgbF(float(over.redF() * a + page.redF() * (1 - a)),
                                               float(over.greenF() * a + page.greenF() * (1 - a)),
                                               float(over.blueF() * a + page.blueF() * (1 - a)));
        // A white page dimmed to 0.6 passes the 0.75 bound, while 0.8 would fail. The absolute
        // bound accepts a result that is already nearly black, where a ratio says little.
        QVERIFY2(dimmed.lightnessF() < page.lightnessF() * 0.75 || dimmed.lightnessF() < 0.1,
                 qPrintable(dimmed.name()));
        // The delegates' detail rows: a size label and a date label each.
        QList<QPair<QQuickItem*, QQuickItem*>> rows;
        // Rows are cleared on each try, so a retry neither counts a row twice nor keeps items from
        // an earlier pass. A row is an item with exactly two text children, the second containing
        // "20", as a year such as 2026 does.
        QTRY_VERIFY([&] {
            rows.clear();
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                const auto kids = item->childItems();
                if (kids.size() == 2 && kids[0]->inherits("QQuickText") && kids[1]->inherits("QQuickText") &&
                    kids[1]->property("text").toString().contains(QStringLiteral("20")))
                    rows.append(qMakePair(kids[0], kids[1]));
                for (QQuickItem* child : kids) walk(child);
            };
            walk(popup);
            return rows.size() >= 3;
        }());
        // Taken before the position checks, so a failing layout can still be looked at.
        const QString saved = tarnel::test::saveScreenshot(window_, QStringLiteral("file-dialog-420-%1").arg(theme));
        QVERIFY2(saved.isEmpty(), qPrintable(saved));
        const QRectF box = sceneRect(popup);
        for (const auto& [size, date] : rows) {
            tarnel::test::polishAll(popup);
            const QRectF s = tarnel::test::paintedRect(size);
            const QRectF d = tarnel::test::paintedRect(date);
            // At least 4 pixels must separate the two: a size ending at x = 200 needs its date to
            // start at 204 or later.
            QVERIFY2(s.right() + 4 <= d.left(),
                     qPrintable(size->property("text").toString() + " | " + date->property("text").toString() + ": " +
                                tarnel::test::describeRect(s) + " " + tarnel::test::describeRect(d)));
            QVERIFY2(d.right() <= box.right() + 0.5, qPrintable(tarnel::test::describeRect(d)));
        }
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

TARNEL_UI_TEST_MAIN(FileDialogNarrowTest)
#include "tst_file_dialog_narrow.moc"
