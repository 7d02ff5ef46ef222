#pragma once
// What the Qimen chart panel shows, computed from the creation state's moment:
// the date and time texts, the pillars, the header line and the nine palace
// cells in board order (4 9 2 / 3 5 7 / 8 1 6), plus the stem-over-stem message
// of a palace. The board is rebuilt whenever the moment changes; the other
// fields of the record (question, summary, tags) do not touch it.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "core/common/civil_time.h"
#include "core/qimen/qimen_board.h"

class QimenCreate;

class QimenPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The page's chart session the panel reads.
    Q_PROPERTY(QimenCreate* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY boardChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY boardChanged)
    /// "甲辰 丙寅 戊辰 庚申": year, month, day (from 23:00 the next day's) and hour pillars.
    Q_PROPERTY(QString pillarsText READ pillarsText NOTIFY boardChanged)
    /// "值符:天蓬  值使:休门   日空:戌亥  时空:戌亥  驿马:申".
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY boardChanged)
    /// "阳遁1局", shown in the centre palace.
    Q_PROPERTY(QString dunJuText READ dunJuText NOTIFY boardChanged)
    /// The term, its 元 and the ju: "立夏下元 阳遁七局" (", 超神5日" under the leap method).
    Q_PROPERTY(QString termLine READ termLine NOTIFY boardChanged)
    /// The board's patterns, one text each: "门迫 艮八宫：杜门（木）临艮八宫（土），门克宫"
    /// ("五不遇时：…" for one of the whole board).
    Q_PROPERTY(QStringList gejuTexts READ gejuTexts NOTIFY boardChanged)
    /// Whether each palace shows its hidden stem ("显示暗干"), remembered; off unless turned on.
    Q_PROPERTY(bool showAnGan READ showAnGan WRITE setShowAnGan NOTIFY showAnGanChanged)
    /// The rule the hidden stems follow, named under the board when they are shown.
    Q_PROPERTY(QString anGanRule READ anGanRule CONSTANT)
    /// Why no board could be drawn (a moment outside the calendar); "" normally.
    Q_PROPERTY(QString errorText READ errorText NOTIFY boardChanged)
    /// Nine cells in board order; empty when there is no board. Each cell:
    /// palace, name ("坎一宫"), centre, god, marks, centreText, stars [{text, marked}],
    /// heaven [{text, marked}], door, doorMarked, diPan, hasMeaning, anGan,
    /// geju (the names of the palace's patterns, "门迫 三奇得使"; "" when none),
    /// spoken and spokenWithAnGan (the palace as a screen reader reads it, marks
    /// in words: "坎一宫：休门（值使） 天蓬（值符） 值符 天盘丙（日干） 地盘戊").
    Q_PROPERTY(QVariantList cells READ cells NOTIFY boardChanged)
    /// The chart's school choices: whether some differs from the house
    /// conventions, and those that do ("title：choice"), for the school chip.
    Q_PROPERTY(bool schoolCustom READ schoolCustom NOTIFY boardChanged)
    Q_PROPERTY(QStringList schoolDifferences READ schoolDifferences NOTIFY boardChanged)
    /// The moment the panel was first shown with, "yyyy-MM-dd HH:mm".
    Q_PROPERTY(QString initDateText READ initDateText NOTIFY sourceChanged)

public:
    explicit QimenPanelModel(QObject* parent = nullptr);

    [[nodiscard]] QimenCreate* source() const { return source_; }
    void setSource(QimenCreate* source);

    [[nodiscard]] QString dateText() const { return dateText_; }
    [[nodiscard]] QString timeText() const { return timeText_; }
    [[nodiscard]] QString pillarsText() const { return pillarsText_; }
    [[nodiscard]] QString headerLine() const { return headerLine_; }
    [[nodiscard]] QString dunJuText() const { return dunJuText_; }
    [[nodiscard]] QString errorText() const { return errorText_; }
    [[nodiscard]] QString termLine() const { return termLine_; }
    [[nodiscard]] QStringList gejuTexts() const { return gejuTexts_; }
    [[nodiscard]] bool showAnGan() const { return showAnGan_; }
    void setShowAnGan(bool on);
    [[nodiscard]] static QString anGanRule();
    [[nodiscard]] bool schoolCustom() const { return !schoolDifferences_.isEmpty(); }
    [[nodiscard]] QStringList schoolDifferences() const { return schoolDifferences_; }
    [[nodiscard]] QVariantList cells() const { return cells_; }
    [[nodiscard]] QString initDateText() const { return QString::fromStdString(initDate_.toMinuteString()); }
    [[nodiscard]] const std::optional<tarnel::qimen::QimenBoard>& board() const { return board_; }

    /// The message of a palace's stems: one line "天+地：meaning" per heaven and
    /// earth stem; "" for the centre (no heaven stems) or an unknown palace.
    Q_INVOKABLE QString meaning(int palace) const;
    /// What a tap on a palace's pattern marks shows: its patterns, one line each
    /// "门迫：杜门（木）临艮八宫（土），门克宫"; "" for a palace without.
    Q_INVOKABLE QString gejuText(int palace) const;
    /// Double tap on the date or time: back to the moment the panel opened with.
    Q_INVOKABLE void restoreInitDate();
    /// Computes the board again from the creation state's moment.
    Q_INVOKABLE void rebuild();

signals:
    void sourceChanged();
    void boardChanged();
    void showAnGanChanged();

private:
    QPointer<QimenCreate> source_;
    tarnel::CivilDateTime initDate_;
    std::optional<tarnel::qimen::QimenBoard> board_;
    QString dateText_, timeText_, pillarsText_, headerLine_, dunJuText_, errorText_, termLine_;
    QStringList gejuTexts_;
    bool showAnGan_ = false;
    QVariantList cells_;
    QStringList schoolDifferences_;
};
