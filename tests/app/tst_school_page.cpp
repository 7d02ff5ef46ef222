// The school choices for new charts: SchoolSettings over a preferences file
// (what it reads, what it refuses, that a choice survives a restart and leaves
// the file's other entries alone), and the page "排盘流派" through its QML
// items in the real window — every key with its two choices and what it
// changes, a tap saving the choice at once, "恢复默认" asking first.

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "app_setup.h"
#include "school_settings.h"
#include "store/data_paths.h"
#include "store/preferences.h"
#include "ui_test_support.h"

using tarnel::test::findItem;
namespace school = tarnel::school;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

QJsonObject readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

}  // namespace

class SchoolPageTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QString prefsFile_;
    QTemporaryDir scratch_;

    QQuickItem* page() const { return findItem(window_->contentItem(), "schoolPage"); }
    QObject* messages() const { return page()->property("messages").value<QObject*>(); }
    QObject* resetDialog() const { return page()->property("resetDialog").value<QObject*>(); }
    QQuickItem* keyRow(const QString& key) const { return findItem(page(), "schoolKey_" + key); }
    QQuickItem* segment(const QString& key, int index) const {
        auto* choices = findItem(keyRow(key), "choices");
        return choices ? findItem(choices, "segment" + QString::number(index)) : nullptr;
    }
    bool segmentSelected(const QString& key, int index) const {
        return segment(key, index)->property("selected").toBool();
    }
    QString storedSchool() const { return readJson(prefsFile_).value("school").toString(); }

    void pushPage() {
        QQmlExpression push(engine_->rootContext(), window_,
                            "stackView.push(\"qrc:/Tarnel/qml/pages/SchoolPage.qml\")");
        push.evaluate();
        QVERIFY2(!push.hasError(), qPrintable(push.error().toString()));
        QTRY_VERIFY(page() != nullptr);
        QTRY_COMPARE(stack()->property("busy").toBool(), false);
    }

private slots:
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        const QString home = qEnvironmentVariable("TARNEL_HOME");
        QVERIFY(!home.isEmpty());
        prefsFile_ = QString::fromStdString(tarnel::store::dataPathsIn(home.toStdString()).preferencesFile.string());
        QVERIFY(loadWindow());
        pushPage();
    }

    // ---- SchoolSettings over a file of its own ----------------------------

    void readsWhatIsStored_data() {
        QTest::addColumn<QByteArray>("file");  // the preferences file's text; empty: no file
        QTest::addColumn<QString>("shishen");
        QTest::addColumn<QString>("gods");
        QTest::newRow("no file") << QByteArray() << "table"
                                 << "baihu";
        QTest::newRow("no entry") << QByteArray("{\"dbname\":\"default\"}") << "table"
                                  << "baihu";
        QTest::newRow("empty object") << QByteArray("{\"school\":\"{}\"}") << "table"
                                      << "baihu";
        QTest::newRow("two choices")
            << QByteArray("{\"school\":\"{\\\"bazi.shishen\\\":\\\"derived\\\",\\\"qimen.gods\\\":\\\"gouchen\\\"}\"}")
            << "derived"
            << "gouchen";
        // A key or value this release does not know is passed over; the rest still count.
        QTest::newRow("unknown key kept apart")
            << QByteArray("{\"school\":\"{\\\"bazi.later\\\":\\\"x\\\",\\\"qimen.gods\\\":\\\"gouchen\\\"}\"}")
            << "table"
            << "gouchen";
        QTest::newRow("unknown value kept apart")
            << QByteArray("{\"school\":\"{\\\"bazi.shishen\\\":\\\"other\\\",\\\"qimen.gods\\\":\\\"gouchen\\\"}\"}")
            << "table"
            << "gouchen";
        QTest::newRow("not an object") << QByteArray("{\"school\":\"bazi.shishen=derived\"}") << "table"
                                       << "baihu";
        QTest::newRow("not JSON at all") << QByteArray("\x01garbage") << "table"
                                         << "baihu";
    }
    void readsWhatIsStored() {
        QFETCH(QByteArray, file);
        QFETCH(QString, shishen);
        QFETCH(QString, gods);
        const QString path = scratch_.filePath(QString("read-%1.json").arg(QTest::currentDataTag()));
        if (!file.isEmpty()) writeText(path, file);
        SchoolSettings settings(path.toStdString());
        QCOMPARE(QString::fromUtf8(school::choiceOf(settings.school(), "bazi.shishen")), shishen);
        QCOMPARE(QString::fromUtf8(school::choiceOf(settings.school(), "qimen.gods")), gods);
        QCOMPARE(settings.isDefault(), shishen == "table" && gods == "baihu");
        // Reading never writes: a missing file stays missing.
        QCOMPARE(QFile::exists(path), !file.isEmpty());
    }

    void choicesSurviveARestartAndLeaveOtherEntries() {
        const QString path = scratch_.filePath("restart.json");
        writeText(path, "{\"dbname\":\"1718000000000\",\"window\":\"x\"}");
        {
            SchoolSettings settings(path.toStdString());
            QSignalSpy changed(&settings, &SchoolSettings::choicesChanged);
            QVERIFY(settings.setChoice("bazi.zishi", "0000"));
            QVERIFY(settings.setChoiceIndex("liuyao.fushen", 1));
            QVERIFY(settings.setChoice("liuyao.fushen", "missing"));  // already so: nothing to do
            QCOMPARE(changed.count(), 2);
            QCOMPARE(settings.summary(), QString("已自定义 2 项：子时换日：0:00换日，伏神：缺六亲才列"));
            // Only the keys of a kind decide a chart of that kind.
            QCOMPARE(settings.schoolFor(school::ChartKind::qimen), school::School{});
            QCOMPARE(settings.schoolFor(school::ChartKind::liuyao).fushen, school::FuShenRule::missing);
            QCOMPARE(settings.schoolFor(school::ChartKind::liuyao).zishi, school::DayBoundary::at2300);
        }
        const QJsonObject stored = readJson(path);
        QCOMPARE(stored.value("dbname").toString(), QString("1718000000000"));
        QCOMPARE(stored.value("window").toString(), QString("x"));

        SchoolSettings again(path.toStdString());
        QCOMPARE(again.school().zishi, school::DayBoundary::at0000);
        QCOMPARE(again.school().fushen, school::FuShenRule::missing);
        QCOMPARE(again.currentIndexes().value("bazi.zishi").toInt(), 1);
        QCOMPARE(again.currentIndexes().value("bazi.shishen").toInt(), 0);

        QVERIFY(again.resetAll());
        QVERIFY(again.isDefault());
        QCOMPARE(again.summary(), QString("全部为默认流派"));
        QCOMPARE(readJson(path).value("school").toString(), QString("{}"));
        QCOMPARE(readJson(path).value("dbname").toString(), QString("1718000000000"));
        QVERIFY(SchoolSettings(path.toStdString()).isDefault());
    }

    void refusedChoicesChangeNothing_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("index");  // -2: set by value
        QTest::newRow("unknown key") << "bazi.nosuch"
                                     << "derived" << -2;
        QTest::newRow("unknown value") << "bazi.shishen"
                                       << "nosuch" << -2;
        QTest::newRow("index past the end") << "bazi.shishen"
                                            << "" << 2;
        QTest::newRow("negative index") << "bazi.shishen"
                                        << "" << -1;
        QTest::newRow("index of unknown key") << "bazi.nosuch"
                                              << "" << 1;
    }
    void refusedChoicesChangeNothing() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, index);
        const QString path = scratch_.filePath(QString("refuse-%1.json").arg(QTest::currentDataTag()));
        SchoolSettings settings(path.toStdString());
        QSignalSpy message(&settings, &SchoolSettings::messageRequested);
        QSignalSpy changed(&settings, &SchoolSettings::choicesChanged);
        QVERIFY(!(index == -2 ? settings.setChoice(key, value) : settings.setChoiceIndex(key, index)));
        QCOMPARE(message.count(), 1);
        QVERIFY2(!message.first().first().toString().isEmpty(), "no message");
        QCOMPARE(changed.count(), 0);
        QVERIFY(settings.isDefault());
        QVERIFY(!QFile::exists(path));
    }

    void aFileThatCannotBeWrittenKeepsTheSavedChoice() {
        // The preferences folder is a plain file: nothing can be written below it.
        const QString blocker = scratch_.filePath("blocker");
        writeText(blocker, "x");
        SchoolSettings settings((blocker + "/preferences.json").toStdString());
        QSignalSpy message(&settings, &SchoolSettings::messageRequested);
        QVERIFY(!settings.setChoice("qimen.ju", "zhirun"));
        QCOMPARE(message.count(), 1);
        QVERIFY2(message.first().first().toString().startsWith("无法保存设置"),
                 qPrintable(message.first().first().toString()));
        QCOMPARE(settings.school().ju, school::QimenJu::chaibu);
    }

    void everyKeyIsListedWithItsChoices() {
        const QVariantList keys = SchoolSettings(scratch_.filePath("keys.json").toStdString()).keys();
        QCOMPARE(keys.size(), static_cast<qsizetype>(school::schoolKeys().size()));
        for (std::size_t i = 0; i < school::schoolKeys().size(); ++i) {
            const auto& k = school::schoolKeys()[i];
            const QVariantMap m = keys[static_cast<qsizetype>(i)].toMap();
            QCOMPARE(m.value("key").toString(), QString::fromUtf8(k.key));
            QCOMPARE(m.value("title").toString(), QString::fromUtf8(k.title));
            QCOMPARE(m.value("changes").toString(), QString::fromUtf8(k.changes));
            QCOMPARE(m.value("labels").toStringList(), QStringList({QString::fromUtf8(k.choices[0].name) + "（默认）",
                                                                    QString::fromUtf8(k.choices[1].name)}));
            const QVariantList choices = m.value("choices").toList();
            QCOMPARE(choices.size(), 2);
            QCOMPARE(choices[0].toMap().value("isDefault").toBool(), true);
            QCOMPARE(choices[1].toMap().value("isDefault").toBool(), false);
            QCOMPARE(m.value("current").toString(), QString::fromUtf8(k.choices[0].value));
            QCOMPARE(m.value("currentIndex").toInt(), 0);
        }
    }

    // ---- the page, on the program's own SchoolSettings --------------------

    void pageShowsEveryKeyInOrder() {
        QVERIFY(SchoolSettings::instance()->isDefault());
        QCOMPARE(findItem(page(), "schoolSummary")->property("text").toString(), QString("全部为默认流派"));
        QVERIFY(!findItem(window_->contentItem(), "resetButton")->isEnabled());
        qreal lastY = -1;
        for (const auto& k : school::schoolKeys()) {
            const QString key = QString::fromUtf8(k.key);
            auto* row = keyRow(key);
            QVERIFY2(row, qPrintable(key));
            const qreal y = row->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(y > lastY, qPrintable(key + " is out of order"));
            lastY = y;
            QCOMPARE(findItem(row, "keyTitle")->property("text").toString(), QString::fromUtf8(k.title));
            QCOMPARE(findItem(row, "keyChanges")->property("text").toString(), QString::fromUtf8(k.changes));
            QCOMPARE(segment(key, 0)->property("text").toString(), QString::fromUtf8(k.choices[0].name) + "（默认）");
            QCOMPARE(segment(key, 1)->property("text").toString(), QString::fromUtf8(k.choices[1].name));
            QVERIFY(segmentSelected(key, 0));
            QVERIFY(!segmentSelected(key, 1));
        }
        QVERIFY(tarnel::test::unnamedControls(window_).isEmpty());
    }

    void tappingAChoiceSavesItAtOnce() {
        QVERIFY(tarnel::test::pressAccessibly(segment("bazi.shishen", 1)));
        QTRY_VERIFY(segmentSelected("bazi.shishen", 1));
        QVERIFY(!segmentSelected("bazi.shishen", 0));
        QCOMPARE(SchoolSettings::instance()->school().shishen, school::ShiShenRule::derived);
        QCOMPARE(storedSchool(), QString("{\"bazi.shishen\":\"derived\"}"));
        QCOMPARE(findItem(page(), "schoolSummary")->property("text").toString(),
                 QString("已自定义 1 项：八字十神：生克推算"));
        QVERIFY(findItem(window_->contentItem(), "resetButton")->isEnabled());

        // From the keyboard: the focused segment takes the choice, and keeps the
        // focus (the controls are not rebuilt under it).
        QQuickItem* classical = segment("bazi.minggong", 1);
        classical->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(classical->hasActiveFocus());
        QTest::keyClick(window_, Qt::Key_Space);
        QTRY_VERIFY(segmentSelected("bazi.minggong", 1));
        QCOMPARE(segment("bazi.minggong", 1), classical);
        QVERIFY(classical->hasActiveFocus());
        QCOMPARE(storedSchool(), QString("{\"bazi.shishen\":\"derived\",\"bazi.minggong\":\"classical\"}"));

        // Back to the default by its own segment.
        QVERIFY(tarnel::test::pressAccessibly(segment("bazi.minggong", 0)));
        QTRY_VERIFY(segmentSelected("bazi.minggong", 0));
        QCOMPARE(storedSchool(), QString("{\"bazi.shishen\":\"derived\"}"));
    }

    void resetAsksFirst() {
        QVERIFY(tarnel::test::pressAccessibly(segment("qimen.ju", 1)));
        QTRY_COMPARE(SchoolSettings::instance()->school().ju, school::QimenJu::zhirun);
        const school::School before = SchoolSettings::instance()->school();
        QVERIFY(!before.isDefault());
        auto* dialog = resetDialog();
        auto* overlay = window_->contentItem();  // the dialog lives in the window's overlay

        // "取消" closes and changes nothing.
        QVERIFY(tarnel::test::pressAccessibly(findItem(window_->contentItem(), "resetButton")));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QString("恢复默认"));
        QVERIFY(tarnel::test::pressAccessibly(findItem(overlay, "cancelButton")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(SchoolSettings::instance()->school(), before);
        QCOMPARE(storedSchool(), QString::fromStdString(school::toJsonText(before)));
        QVERIFY(segmentSelected("qimen.ju", 1));

        // "确定" puts every key back, on the page and in the file.
        QVERIFY(tarnel::test::pressAccessibly(findItem(window_->contentItem(), "resetButton")));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(tarnel::test::pressAccessibly(findItem(overlay, "confirmButton")));
        QTRY_VERIFY(SchoolSettings::instance()->isDefault());
        QCOMPARE(storedSchool(), QString("{}"));
        QTRY_VERIFY(segmentSelected("qimen.ju", 0));
        QVERIFY(segmentSelected("bazi.shishen", 0));
        QTRY_VERIFY(!findItem(window_->contentItem(), "resetButton")->isEnabled());
        QCOMPARE(findItem(page(), "schoolSummary")->property("text").toString(), QString("全部为默认流派"));
    }

    void aFailedSaveIsShownAndTheChoiceStays() {
        // The preferences file replaced by a folder: the rename over it fails.
        QVERIFY(QFile::remove(prefsFile_));
        QVERIFY(QDir().mkpath(prefsFile_ + "/blocked"));
        QVERIFY(tarnel::test::pressAccessibly(segment("liuyao.fushen", 1)));
        QTRY_VERIFY(messages()->property("showing").toBool());
        QVERIFY(messages()->property("text").toString().startsWith("无法保存设置"));
        QCOMPARE(SchoolSettings::instance()->school().fushen, school::FuShenRule::all);
        QVERIFY(segmentSelected("liuyao.fushen", 0));
        QVERIFY(QDir(prefsFile_).removeRecursively());
        QMetaObject::invokeMethod(messages(), "clear");
    }

    void backArrowCloses() {
        QCOMPARE(stack()->property("depth").toInt(), 2);
        QVERIFY(tarnel::test::pressAccessibly(findItem(page(), "pageBack")));
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(SchoolPageTest)

#include "tst_school_page.moc"
