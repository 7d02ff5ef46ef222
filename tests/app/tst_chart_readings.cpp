// What the chart panels add for practitioners, through their view models: a
// six-line chart's reading marks and words per line, the hexagram's line and
// the remembered "显示旺衰动变"; a Qimen board's term line, its patterns by
// palace and the remembered "显示暗干".

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "liuyao_create.h"
#include "liuyao_panel_model.h"
#include "qimen_create.h"
#include "qimen_panel_model.h"
#include "ui_test_support.h"

using tarnel::CivilDateTime;

class ChartReadingsTest : public QObject {
    Q_OBJECT

    /// 雷水解 moving to 风泽中孚, cast on a 寅 month and a 甲子 day.
    static void castJie(LiuyaoCreate& state) {
        state.setYaoList(*tarnel::liuyao::yaoListFromDigits("012300"));
        state.setPillarMode(true);
        state.setMonthText("寅");
        state.setDayText("甲子");
        QVERIFY(state.start());
    }

    static QVariantMap cellOf(const QimenPanelModel& model, int palace) {
        for (const auto& cell : model.cells()) {
            if (cell.toMap().value("palace").toInt() == palace) return cell.toMap();
        }
        return {};
    }

private slots:
    void sixLineRowsCarryTheirReading() {
        LiuyaoCreate state;
        castJie(state);
        LiuyaoPanelModel model;
        model.setSource(&state);
        const auto rows = model.rows();
        QCOMPARE(rows.size(), 6);
        const auto line5 = rows[1].toMap();  // 官鬼申金: 囚 in 寅 and clashed by it, turning to 巳 (回头克)
        QCOMPARE(line5.value("readingMark").toString(), QStringLiteral("囚破"));
        QCOMPARE(line5.value("readingWords").toString(), QStringLiteral("五爻申金 囚，月破；回头克"));
        const auto line3 = rows[3].toMap();  // 子孙午火, still, clashed by the 子 day
        QCOMPARE(line3.value("readingMark").toString(), QStringLiteral("相"));
        QCOMPARE(line3.value("readingWords").toString(), QStringLiteral("三爻午火 相；日克、暗动"));
        QCOMPARE(model.guaLine(), QStringLiteral("卦身：丑（不上卦）"));
        QVERIFY(model.readingLegend().startsWith("爻旁标记为月建旺衰"));

        // Other lines, another reading: 乾为天 still, 巳 as its 卦身 on no line.
        QSignalSpy rebuilt(&model, &LiuyaoPanelModel::contentChanged);
        state.setYaoList(*tarnel::liuyao::yaoListFromDigits("111111"));
        QTRY_VERIFY(rebuilt.count() > 0);
        QCOMPARE(model.guaLine(), QStringLiteral("卦身：巳（不上卦）"));
        QCOMPARE(model.rows()[1].toMap().value("readingWords").toString(), QStringLiteral("五爻申金 囚，月破"));
    }

    void theReadingsSwitchIsRemembered() {
        LiuyaoPanelModel first;
        QVERIFY(first.showReadings());  // on unless turned off
        QSignalSpy changed(&first, &LiuyaoPanelModel::showReadingsChanged);
        first.setShowReadings(false);
        QCOMPARE(changed.count(), 1);
        first.setShowReadings(false);
        QCOMPARE(changed.count(), 1);  // no change, no signal
        LiuyaoPanelModel second;
        QVERIFY(!second.showReadings());
        second.setShowReadings(true);
        QVERIFY(LiuyaoPanelModel().showReadings());
    }

    void qimenBoardNamesItsTermAndPatterns() {
        QimenCreate state;
        state.setDate(CivilDateTime{2024, 6, 1, 17, 0, 0});  // 丙申 day, 丁酉 hour: nine patterns
        QimenPanelModel model;
        model.setSource(&state);
        QCOMPARE(model.termLine(), QStringLiteral("小满上元 阳遁五局"));
        const auto texts = model.gejuTexts();
        QCOMPARE(texts.size(), 9);
        QCOMPARE(texts.first(), QStringLiteral("星反吟：九星各在对冲之宫"));
        QVERIFY2(texts.contains(QStringLiteral("门迫 震三宫：惊门（金）临震三宫（木），门克宫")),
                 qPrintable(texts.join('|')));
        // The void and the horse keep their corner marks and stay out of the list.
        for (const auto& t : texts) QVERIFY2(!t.startsWith("空亡") && !t.startsWith("马星"), qPrintable(t));
        QCOMPARE(model.gejuText(3), QStringLiteral("门迫：惊门（金）临震三宫（木），门克宫"));
        QCOMPARE(model.gejuText(5), QString());
        QCOMPARE(model.gejuText(0), QString());
        QCOMPARE(cellOf(model, 3).value("geju").toString(), QStringLiteral("门迫"));
        QCOMPARE(cellOf(model, 5).value("geju").toString(), QString());
        QVERIFY(!cellOf(model, 3).value("anGan").toString().isEmpty());
        QVERIFY(model.anGanRule().startsWith("暗干："));

        // Another moment, another board: the texts follow.
        QSignalSpy rebuilt(&model, &QimenPanelModel::boardChanged);
        state.setDate(CivilDateTime{2024, 6, 1, 11, 0, 0});  // 甲午 hour: the plates stand still
        QTRY_VERIFY(rebuilt.count() > 0);
        QCOMPARE(model.gejuTexts(), (QStringList{"星伏吟：九星各在本宫", "门伏吟：九门各在本宫"}));
    }

    void theHiddenStemsSwitchIsRemembered() {
        QimenPanelModel first;
        QVERIFY(!first.showAnGan());  // an optional row: off unless turned on
        QSignalSpy changed(&first, &QimenPanelModel::showAnGanChanged);
        first.setShowAnGan(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(QimenPanelModel().showAnGan());
        first.setShowAnGan(false);
        QVERIFY(!QimenPanelModel().showAnGan());
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(ChartReadingsTest)

#include "tst_chart_readings.moc"
