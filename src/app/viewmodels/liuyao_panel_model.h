#pragma once
// What the six-line chart panel shows, read from a page's LiuyaoCreate: the
// date line, the thirteen stars, the table's first two rows and one row per
// line (line 6 first). The texts come from the core's panel content, the same
// object `tarnel-cli liuyao` prints. The chart is rebuilt when the lines or the
// time change; question, summary and tags do not touch it.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/liuyao/liuyao_panel_content.h"

#include "viewmodels/liuyao_create.h"

class LiuyaoPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiuyaoCreate* source READ source WRITE setSource NOTIFY sourceChanged)
    /// "2024-05-06 09:30  星期一  甲辰年 己巳时" or "寅月甲子日".
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY contentChanged)
    /// The thirteen star items, "禄神-寅" …
    Q_PROPERTY(QStringList starItems READ starItems NOTIFY contentChanged)
    /// First table row: "[寅月  甲子日]" and "[旬空：戌亥]" (or "日干支无效").
    Q_PROPERTY(QString monthDayCell READ monthDayCell NOTIFY contentChanged)
    Q_PROPERTY(QString voidCell READ voidCell NOTIFY contentChanged)
    Q_PROPERTY(bool dayValid READ dayValid NOTIFY contentChanged)
    /// Name lines "震宫:雷水解" (+ "(remark)"); "" when unknown or no line moves.
    Q_PROPERTY(QString mainName READ mainName NOTIFY contentChanged)
    Q_PROPERTY(QString changedName READ changedName NOTIFY contentChanged)
    /// The name lines in two parts (palace and full name, then "(remark)"), for cells that wrap.
    Q_PROPERTY(QStringList mainNameParts READ mainNameParts NOTIFY contentChanged)
    Q_PROPERTY(QStringList changedNameParts READ changedNameParts NOTIFY contentChanged)
    /// Some line moves: the changed column is drawn.
    Q_PROPERTY(bool hasChanged READ hasChanged NOTIFY contentChanged)
    /// Six rows, line 6 first: line, yao (kind index), spirit, hidden, main,
    /// mark ("世"/"应"/""), movingMark ("○"/"×"/""), changedYao (kind index or
    /// −1), changed, readingMark ("旺", "死破" or ""), readingWords (the words a
    /// tap on the mark shows).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY contentChanged)
    /// Whether the marks of 旺衰 and 动变 are drawn beside the lines ("显示旺衰动变"),
    /// remembered between runs; on unless turned off.
    Q_PROPERTY(bool showReadings READ showReadings WRITE setShowReadings NOTIFY showReadingsChanged)
    /// The hexagram's own line: "卦身：丑（不上卦）  反吟：…"; "" while unknown.
    Q_PROPERTY(QString guaLine READ guaLine NOTIFY contentChanged)
    /// How the marks read, shown under the table.
    Q_PROPERTY(QString readingLegend READ readingLegend CONSTANT)
    /// Why the calendar could not read the time; "" normally.
    Q_PROPERTY(QString errorText READ errorText NOTIFY contentChanged)
    /// The chart's school choices: whether some differs from the house
    /// conventions, and those that do ("title：choice"), for the school chip.
    Q_PROPERTY(bool schoolCustom READ schoolCustom NOTIFY contentChanged)
    Q_PROPERTY(QStringList schoolDifferences READ schoolDifferences NOTIFY contentChanged)

public:
    explicit LiuyaoPanelModel(QObject* parent = nullptr);

    [[nodiscard]] LiuyaoCreate* source() const { return source_; }
    void setSource(LiuyaoCreate* source);

    [[nodiscard]] QString dateLine() const { return dateLine_; }
    [[nodiscard]] QStringList starItems() const { return starItems_; }
    [[nodiscard]] QString monthDayCell() const { return monthDayCell_; }
    [[nodiscard]] QString voidCell() const { return voidCell_; }
    [[nodiscard]] bool dayValid() const { return content_.dayValid; }
    [[nodiscard]] QString mainName() const { return mainName_; }
    [[nodiscard]] QString changedName() const { return changedName_; }
    [[nodiscard]] QStringList mainNameParts() const { return mainNameParts_; }
    [[nodiscard]] QStringList changedNameParts() const { return changedNameParts_; }
    [[nodiscard]] bool hasChanged() const { return content_.hasChanged; }
    [[nodiscard]] QVariantList rows() const { return rows_; }
    [[nodiscard]] QString errorText() const { return errorText_; }
    [[nodiscard]] bool showReadings() const { return showReadings_; }
    void setShowReadings(bool on);
    [[nodiscard]] QString guaLine() const { return guaLine_; }
    [[nodiscard]] static QString readingLegend();
    [[nodiscard]] bool schoolCustom() const { return !schoolDifferences_.isEmpty(); }
    [[nodiscard]] QStringList schoolDifferences() const { return schoolDifferences_; }
    [[nodiscard]] const tarnel::liuyao::LiuyaoPanelContent& content() const { return content_; }

    /// Width of a drawn line in the chart: (window width − 40) / 13, at most 100.
    Q_INVOKABLE static double yaoWidth(double windowWidth);

    /// Computes the chart again from the source's lines and time.
    Q_INVOKABLE void rebuild();

signals:
    void sourceChanged();
    void contentChanged();
    void showReadingsChanged();

private:
    QPointer<LiuyaoCreate> source_;
    tarnel::liuyao::LiuyaoPanelContent content_;
    QString dateLine_, monthDayCell_, voidCell_, mainName_, changedName_, errorText_, guaLine_;
    bool showReadings_ = true;
    QStringList starItems_, mainNameParts_, changedNameParts_, schoolDifferences_;
    QVariantList rows_;
};
