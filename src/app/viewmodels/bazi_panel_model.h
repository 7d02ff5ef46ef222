#pragma once
// What the Four Pillars chart panel shows, computed from the creation state:
// the birthday line, the chart table (rows of four columns: year, month, day,
// hour), the five rows of symbolic stars and the luck card with its tabs. It is
// rebuilt when a field the chart is drawn from changes (date, gender, true
// solar time, longitude), not when the summary or the tags are typed.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "core/bazi/bazi_chart.h"
#include "core/common/civil_time.h"

class BaziCreate;

class BaziPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The creation state read by the panel; the app's one state unless set.
    Q_PROPERTY(BaziCreate* source READ source WRITE setSource NOTIFY sourceChanged)
    /// "生日：2024-03-01 08:00 龙 " (+ the corrected moment with true solar time).
    Q_PROPERTY(QString birthday READ birthday NOTIFY chartChanged)
    /// The eight text rows of the table, each a list of four texts: stem gods,
    /// stems, branches, branch gods, palaces, sounds, hidden stems, hidden gods.
    Q_PROPERTY(QVariantList tableRows READ tableRows NOTIFY chartChanged)
    /// Which columns of the stem-god row are red (all but the day's).
    Q_PROPERTY(QVariantList stemGodRed READ stemGodRed CONSTANT)
    /// Five rows of star texts: 4, 4, 4, 4 and 2.
    Q_PROPERTY(QVariantList starRows READ starRows NOTIFY chartChanged)
    /// "大运", then "<age>岁" per cycle that has years.
    Q_PROPERTY(QStringList luckTabs READ luckTabs NOTIFY chartChanged)
    /// The selected tab; kept across rebuilds while it exists.
    Q_PROPERTY(int luckTab READ luckTab WRITE setLuckTab NOTIFY luckTabChanged)
    /// Rows of the selected tab: [{texts: [4 texts], red: bool}]. Tab 0 holds
    /// the ten cycles (columns 5 : 4 : 4 : 2), the others a cycle's years.
    Q_PROPERTY(QVariantList luckRows READ luckRows NOTIFY luckTabChanged)
    /// A note under the birthday line: true solar time asked for without a
    /// longitude; "" normally.
    Q_PROPERTY(QString note READ note NOTIFY chartChanged)
    /// How the clock time was read in its zone: "夏令时：按北京时间 22:30 排盘",
    /// a skipped or repeated hour, a zone abroad; "" for a plain UTC+8 clock.
    Q_PROPERTY(QString zoneNote READ zoneNote NOTIFY chartChanged)
    /// "距立春 3分12秒 · 2024-02-04 16:26:53": the nearest boundary that changes
    /// the chart, within 30 minutes (10 for a 时辰 or day change); "" when none.
    Q_PROPERTY(QString boundaryChip READ boundaryChip NOTIFY chartChanged)
    /// Why no chart could be drawn (a moment outside the calendar); "" normally.
    Q_PROPERTY(QString errorText READ errorText NOTIFY chartChanged)
    /// The chart's school choices: whether some differs from the house
    /// conventions, and those that do ("title：choice"), for the school chip.
    Q_PROPERTY(bool schoolCustom READ schoolCustom NOTIFY chartChanged)
    Q_PROPERTY(QStringList schoolDifferences READ schoolDifferences NOTIFY chartChanged)
    /// The moment the panel was first shown with, "yyyy-MM-dd HH:mm".
    Q_PROPERTY(QString initDateText READ initDateText NOTIFY sourceChanged)

public:
    explicit BaziPanelModel(QObject* parent = nullptr);

    [[nodiscard]] BaziCreate* source() const { return source_; }
    void setSource(BaziCreate* source);

    [[nodiscard]] QString birthday() const { return birthday_; }
    [[nodiscard]] QVariantList tableRows() const { return tableRows_; }
    [[nodiscard]] QVariantList stemGodRed() const;
    [[nodiscard]] QVariantList starRows() const { return starRows_; }
    [[nodiscard]] QStringList luckTabs() const { return luckTabs_; }
    [[nodiscard]] int luckTab() const { return luckTab_; }
    void setLuckTab(int tab);
    [[nodiscard]] QVariantList luckRows() const;
    [[nodiscard]] QString note() const { return note_; }
    [[nodiscard]] QString zoneNote() const { return zoneNote_; }
    [[nodiscard]] QString boundaryChip() const { return boundaryChip_; }
    [[nodiscard]] QString errorText() const { return errorText_; }
    [[nodiscard]] bool schoolCustom() const { return !schoolDifferences_.isEmpty(); }
    [[nodiscard]] QStringList schoolDifferences() const { return schoolDifferences_; }
    [[nodiscard]] QString initDateText() const { return QString::fromStdString(initDate_.toMinuteString()); }
    [[nodiscard]] const std::optional<tarnel::bazi::BaziChartContent>& content() const { return content_; }

    /// Double tap on the birthday line: back to the moment the panel opened with.
    Q_INVOKABLE void restoreInitDate();
    /// Computes the chart again from the creation state.
    Q_INVOKABLE void rebuild();

signals:
    void sourceChanged();
    void chartChanged();
    void luckTabChanged();

private:
    QPointer<BaziCreate> source_;
    tarnel::CivilDateTime initDate_;
    std::optional<tarnel::bazi::BaziChartContent> content_;
    QString birthday_, note_, errorText_, zoneNote_, boundaryChip_;
    QVariantList tableRows_, starRows_;
    QStringList luckTabs_;
    QStringList schoolDifferences_;
    int luckTab_ = 0;
};
