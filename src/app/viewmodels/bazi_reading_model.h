#pragma once
// What the Four Pillars panel shows beside the chart as practitioners read it:
// the choice of layout ("简洁", the paper-chart rows, or "专业", one table of
// pillars × readings), remembered in the preferences; the professional table
// with 大运 and 流年 columns once a year of a cycle is selected; the relations
// among the pillars ("寅申冲（年—月）"); the start of luck as a date; the
// headers and ages of the luck card's lists; and the months of the selected
// year (流月) and the days of the selected month (流日).
//
// It reads the chart the panel model has drawn (BaziPanelModel::content) and
// follows its rebuilds and its luck tab, so the chart is computed once.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

#include "core/bazi/bazi_flow.h"

#include "bazi_panel_model.h"

class BaziReadingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The panel model whose chart is read.
    Q_PROPERTY(BaziPanelModel* panel READ panel WRITE setPanel NOTIFY panelChanged)
    /// "专业" (true) or "简洁" (false, the default); kept in the preferences.
    Q_PROPERTY(bool professional READ professional WRITE setProfessional NOTIFY professionalChanged)
    /// The layouts' names for the switch, "简洁" then "专业".
    Q_PROPERTY(QStringList layoutNames READ layoutNames CONSTANT)
    /// Column headers of the professional table: "年柱" … "时柱"[, "大运", "流年"].
    Q_PROPERTY(QStringList columns READ columns NOTIFY readingChanged)
    /// Its rows: [{label: "主星", cells: [[line, …] per column]}].
    Q_PROPERTY(QVariantList rows READ rows NOTIFY readingChanged)
    /// Headers of the simple table's four columns.
    Q_PROPERTY(QStringList pillarHeaders READ pillarHeaders CONSTANT)
    /// Each pillar of the simple table as a screen reader reads it, down its
    /// column: "年柱：庚午 正印 伤官 路旁土-沐浴 藏干丁己 劫伤"; empty without a chart.
    Q_PROPERTY(QStringList pillarNames READ pillarNames NOTIFY readingChanged)
    /// Each column of the professional table read the same way, its rows by
    /// their labels: "年柱：庚午 主星 正印 藏干 丁劫财 己伤官 …".
    Q_PROPERTY(QStringList columnNames READ columnNames NOTIFY readingChanged)
    /// The relations, one short text each: "寅申冲（年—月）".
    Q_PROPERTY(QStringList relations READ relations NOTIFY readingChanged)
    /// "6年4个月20天起运，1996-11-27 交运"; "" without a chart.
    Q_PROPERTY(QString luckStart READ luckStart NOTIFY readingChanged)
    /// Headers of the cycle list and of a cycle's year list (its fifth column the age).
    Q_PROPERTY(QStringList cycleHeaders READ cycleHeaders CONSTANT)
    Q_PROPERTY(QStringList yearHeaders READ yearHeaders CONSTANT)
    /// The ages beside the years of the selected tab ("6岁"), one per row; empty on "大运".
    Q_PROPERTY(QStringList yearAges READ yearAges NOTIFY readingChanged)
    /// The years of the selected tab, one per row; empty on "大运".
    Q_PROPERTY(QVariantList tabYears READ tabYears NOTIFY readingChanged)
    /// The selected 流年 (a year of the selected tab), 0 when none.
    Q_PROPERTY(int selectedYear READ selectedYear NOTIFY readingChanged)
    /// "2024年流月" for the selected year; "" when none.
    Q_PROPERTY(QString monthsTitle READ monthsTitle NOTIFY readingChanged)
    Q_PROPERTY(QStringList monthHeaders READ monthHeaders CONSTANT)
    /// The twelve months of the selected year: [[节 and moment, 月, pillar, ten god, 纳音]].
    Q_PROPERTY(QVariantList months READ months NOTIFY readingChanged)
    /// The selected month, 0..11, or -1.
    Q_PROPERTY(int selectedMonth READ selectedMonth NOTIFY readingChanged)
    /// "丙寅月流日（2024-02-04 16:27 立春起）"; "" when no month is selected.
    Q_PROPERTY(QString daysTitle READ daysTitle NOTIFY readingChanged)
    Q_PROPERTY(QStringList dayHeaders READ dayHeaders CONSTANT)
    /// The days of the selected month: [[date, pillar, ten god, 纳音]].
    Q_PROPERTY(QVariantList days READ days NOTIFY readingChanged)
    /// Why the months could not be listed (the year past the calendar's end); "" normally.
    Q_PROPERTY(QString flowError READ flowError NOTIFY readingChanged)

public:
    explicit BaziReadingModel(QObject* parent = nullptr);

    [[nodiscard]] BaziPanelModel* panel() const { return panel_; }
    void setPanel(BaziPanelModel* panel);
    [[nodiscard]] bool professional() const { return professional_; }
    void setProfessional(bool on);
    [[nodiscard]] QStringList layoutNames() const { return {QStringLiteral("简洁"), QStringLiteral("专业")}; }
    [[nodiscard]] QStringList columns() const { return columns_; }
    [[nodiscard]] QVariantList rows() const { return rows_; }
    [[nodiscard]] QStringList pillarHeaders() const;
    [[nodiscard]] QStringList pillarNames() const { return pillarNames_; }
    [[nodiscard]] QStringList columnNames() const { return columnNames_; }
    [[nodiscard]] QStringList relations() const { return relations_; }
    [[nodiscard]] QString luckStart() const { return luckStart_; }
    [[nodiscard]] QStringList cycleHeaders() const;
    [[nodiscard]] QStringList yearHeaders() const;
    [[nodiscard]] QStringList yearAges() const { return yearAges_; }
    [[nodiscard]] QVariantList tabYears() const { return tabYears_; }
    [[nodiscard]] int selectedYear() const { return selectedYear_; }
    [[nodiscard]] QString monthsTitle() const;
    [[nodiscard]] QStringList monthHeaders() const;
    [[nodiscard]] QVariantList months() const { return months_; }
    [[nodiscard]] int selectedMonth() const { return selectedMonth_; }
    [[nodiscard]] QString daysTitle() const { return daysTitle_; }
    [[nodiscard]] QStringList dayHeaders() const;
    [[nodiscard]] QVariantList days() const { return days_; }
    [[nodiscard]] QString flowError() const { return flowError_; }

    /// Taps a year row of the selected tab: selects it as 流年, or clears the
    /// selection when it is already selected. A year outside the tab is ignored.
    Q_INVOKABLE void selectYear(int year);
    /// Taps a month of the selected year: lists its days, or hides them when it
    /// is already selected. An index outside 0..11 clears the selection.
    Q_INVOKABLE void selectMonth(int index);

    /// The preferences key and its two values.
    static constexpr const char* kLayoutKey = "baziLayout";

signals:
    void panelChanged();
    void professionalChanged();
    void readingChanged();

private:
    void rebuild();
    void tabChanged();

    QPointer<BaziPanelModel> panel_;
    bool professional_ = false;
    int tab_ = 0;
    QStringList columns_, relations_, yearAges_, pillarNames_, columnNames_;
    QVariantList rows_, tabYears_, months_, days_;
    QString luckStart_, daysTitle_, flowError_;
    int selectedYear_ = 0;
    int selectedMonth_ = -1;
    std::vector<tarnel::bazi::FlowMonth> flowMonths_;
};
